#pragma once

#include <QSize>

#include <functional>

// The shape a drawing is made for, as width : height.
struct DrawingShape
{
    int width;
    int height;
};

// The shape graphs are made for (their saved images).
constexpr DrawingShape kMadeForShape{640, 480};
// Room to spare: a large screen's window.
constexpr QSize kRoomySize(1600, 1000);

// The answer found for another size shown (a window edge dragged a step
// back): empty when there is none.
struct LeastSizeGuess
{
    QSize shown;
    QSize least;
};

// The least size, no smaller than shown, at which whole(size) holds, found by
// the shape: shown itself when it holds; else taller only, as little as will
// do, while the drawing is no taller than the shape (nor the roomy height);
// else wider only, likewise; else wider and taller at once, towards the shape
// around shown, then the roomy size, then each side brought back as far as it
// keeps holding. When nothing up to the roomy size holds, the search goes on
// past it, both sides doubled each time (up to eight times the roomy size),
// until whole holds, and comes back from there the same way, so the size
// returned holds; only a whole that holds at none of those sizes gets the
// largest tried. A guess is tried first: the same growth, taller only or
// wider only, kept when whole holds there and not a search step short of it.
QSize LeastWholeSize(QSize shown, DrawingShape shape, const std::function<bool(QSize)>& whole,
                     const LeastSizeGuess& guess = {});
