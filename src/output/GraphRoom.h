#pragma once

#include <QSize>
#include <QStringList>

#include <functional>

class QFont;
class QPainter;
class QRect;

// The width of a roomy window, where a graph writes every text it has.
inline constexpr int kRoomyGraphWidth = 1600;

// A graph drawn into a rectangle of a painter's device.
using GraphDrawing = std::function<void(QPainter&, const QRect&)>;

// What a drawing writes: every text, sorted, and those of them written in
// letters under the graphs' smallest, sorted.
struct WrittenTexts
{
    QStringList texts;
    QStringList small;
};

// True when the font's letters are under the graphs' smallest: digits
// lower than the floor, a lower character cell than the smallest letters of
// its weight, or narrower.
bool UnderLetterFloor(const QFont& font);

// What a drawing of the size writes. Nothing is drawn anywhere, nor
// recorded as written.
WrittenTexts DrawnTexts(const GraphDrawing& draw, QSize size);

// What a graph writes with room to spare, at least as wide as width.
WrittenTexts RoomyTexts(const GraphDrawing& draw, int width);

// True when written holds every roomy text, none in smaller letters than
// the floor unless roomy has it so too.
bool HoldsEveryText(const WrittenTexts& written, const WrittenTexts& roomy);

// The size at which a graph holds every one of its roomy texts, from the
// size shown: that size when it does; else taller, as little as will do;
// else wider at that height; else wider and then taller.
QSize RoomForEveryText(const GraphDrawing& draw, QSize shown, const WrittenTexts& roomy);

// As above, starting from the least height found for a near width at the
// same shown height: a few trials where the answer is near it, the whole
// search where the graph has to grow wider.
QSize RoomForEveryText(const GraphDrawing& draw, QSize shown, const WrittenTexts& roomy, int nearHeight);
