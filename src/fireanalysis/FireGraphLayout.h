#pragma once

#include "output/TextsApart.h"

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

// A line, box or outline a fire graph's layout placed, painted in its pen
// and brush in the order laid.
struct LaidShape
{
    enum Kind { Line, Polyline, Box, Fill, Ellipse, Stroke };
    Kind kind = Line;
    QPen pen;
    QBrush brush;
    // Line: two points; Polyline: its points; Box: a DrawRectangle of
    // rect's left, top, right, bottom; Fill: rect filled; Ellipse: in rect.
    QPolygon points;
    QRect rect;
    // Stroke: a path stroked by StrokePathWithPen.
    QPainterPath path;
    int colour = 0;
    int width = 1;
    bool roundEnds = true;
};

// Where a fire graph puts every text and shape for one rectangle, worked
// out from font metrics alone: its least size asks whether it is whole, its
// paint draws it.
struct FireGraphLayout
{
    std::vector<LaidShape> shapes;
    std::vector<LaidText> texts;
    // The lines texts keep kLineGap pixels clear of.
    std::vector<QRect> lines;
    // A text had no room and was left out, or was cut short.
    bool leftOut = false;

    static constexpr int kLineGap = 2;

    void AddLine(const QPen& pen, int x1, int y1, int x2, int y2);
    void AddPolyline(const QPen& pen, const QBrush& brush, const QPolygon& points);
    void AddBox(const QPen& pen, const QBrush& brush, int left, int top, int right, int bottom);
    void AddFill(const QBrush& brush, const QRect& rect);
    void AddEllipse(const QPen& pen, const QBrush& brush, const QRect& box);
    void AddStroke(const QPainterPath& path, int colour, int width, bool roundEnds);
    // A text in black; its ink is returned.
    QRect AddText(const QFont& font, int x, int y, const QString& text, int align, int escapement = 0);
    // A tick from x leftwards by length at y, its label right-aligned with
    // its ink 2 clear pixels off the tick's end; the label's ink.
    QRect AddLeftTick(const QPen& pen, const QFont& font, int x, int y, int length, int labelY, const QString& label);

    // Every text there, inside, apart from the others (TextsApart), clear of
    // the lines and in letters no smaller than the floor.
    bool Whole(const QRect& inside) const;
    // Paints the shapes, then the texts.
    void Paint(QPainter& dc) const;
};

// Paints the shapes in order, each in its own pen and brush.
void PaintShapes(QPainter& dc, const std::vector<LaidShape>& shapes);
