#pragma once

#include <QSize>
#include <QStringList>

#include <functional>

class QPainter;
class QRect;

// A graph drawn into a rectangle of a painter's device.
using GraphDrawing = std::function<void(QPainter&, const QRect&)>;

// The texts a drawing of the size writes, sorted. Nothing is drawn
// anywhere, nor recorded as written.
QStringList DrawnTexts(const GraphDrawing& draw, QSize size);

// The texts a graph writes with room to spare, at least as wide as width.
QStringList RoomyTexts(const GraphDrawing& draw, int width);

// The size at which a graph writes every one of its roomy texts, from the
// size shown: that size when it does; else taller, as little as will do;
// else wider at that height; else wider and then taller.
QSize RoomForEveryText(const GraphDrawing& draw, QSize shown, const QStringList& roomy);
