/*
 * Collects the lines, boxes, outlines and texts of a fire graph as plain records, then either
 * tests them or draws them. The Add methods append to two lists, one of shapes and one of texts,
 * without touching a painter, so the same layout can be measured by Whole before Paint draws it.
 * The order of the Add calls is the drawing order among shapes, and texts come after them, so no
 * shape can cover a letter.
 */
#include "fireanalysis/FireGraphLayout.h"

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace {

LaidShape Shape(LaidShape::Kind kind, const QPen& pen, const QBrush& brush)
{
    LaidShape shape;
    shape.kind = kind;
    shape.pen = pen;
    shape.brush = brush;
    return shape;
}

} // namespace

// Adds the drawn shape only. A line that texts must keep clear of also has to be put into lines by
// whoever builds the layout.
void FireGraphLayout::AddLine(const QPen& pen, int x1, int y1, int x2, int y2)
{
    shapes.push_back(Shape(LaidShape::Line, pen, Qt::NoBrush));
    shapes.back().points = QPolygon({QPoint(x1, y1), QPoint(x2, y2)});
}

void FireGraphLayout::AddPolyline(const QPen& pen, const QBrush& brush, const QPolygon& points)
{
    shapes.push_back(Shape(LaidShape::Polyline, pen, brush));
    shapes.back().points = points;
}

void FireGraphLayout::AddBox(const QPen& pen, const QBrush& brush, int left, int top, int right, int bottom)
{
    shapes.push_back(Shape(LaidShape::Box, pen, brush));
    // Built from two corner points, so right() and bottom() later give back exactly the numbers
    // passed in; a QRect made from a width and height would give one less than left plus width.
    shapes.back().rect = QRect(QPoint(left, top), QPoint(right, bottom));
}

void FireGraphLayout::AddFill(const QBrush& brush, const QRect& rect)
{
    // Without a pen drawRect covers just the rectangle's own size; an outline would make it larger
    // by the pen's width.
    shapes.push_back(Shape(LaidShape::Fill, QPen(Qt::NoPen), brush));
    shapes.back().rect = rect;
}

void FireGraphLayout::AddEllipse(const QPen& pen, const QBrush& brush, const QRect& box)
{
    shapes.push_back(Shape(LaidShape::Ellipse, pen, brush));
    shapes.back().rect = box;
}

void FireGraphLayout::AddStroke(const QPainterPath& path, int colour, int width, bool roundEnds)
{
    LaidShape& shape = shapes.emplace_back(Shape(LaidShape::Stroke, QPen(Qt::NoPen), Qt::NoBrush));
    shape.path = path;
    shape.colour = colour;
    shape.width = width;
    shape.roundEnds = roundEnds;
}

QRect FireGraphLayout::AddText(const QFont& font, int x, int y, const QString& text, int align, int escapement)
{
    texts.push_back(LayText(font, x, y, text, align, escapement));
    return texts.back().ink;
}

QRect FireGraphLayout::AddLeftTick(const QPen& pen, const QFont& font, int x, int y, int length, int labelY,
                                   const QString& label)
{
    AddLine(pen, x, y, x - length, y);
    const int align = TA_RIGHT | TA_BASELINE;
    // Ink reaching the anchor's own column moves left: two clear pixels.
    const int end = x - length;
    // Measured once at the usual anchor, then laid again shifted by the excess. With x 50 and
    // length 5 the tick ends at 45 and the anchor is 43; ink reaching column 43 is one past the
    // limit of 42, so the anchor becomes 42 and columns 43 and 44 stay clear. Ink that stops short
    // is not moved right.
    const int inkRight = TextInkRect(font, end - 2, labelY, label, align).right();
    return AddText(font, end - 2 - std::max(0, inkRight - (end - 3)), labelY, label, align);
}

bool FireGraphLayout::Whole(const QRect& inside) const
{
    // The cheap flag goes first, so a layout already known to lack a text skips the measuring.
    return !leftOut && LettersReadable(texts) && TextsApart(texts, inside, lines, kLineGap);
}

void PaintShapes(QPainter& dc, const std::vector<LaidShape>& shapes)
{
    for (const LaidShape& s : shapes) {
        dc.setPen(s.pen);
        dc.setBrush(s.brush);
        switch (s.kind) {
        case LaidShape::Line:
            dc.drawLine(s.points.point(0), s.points.point(1));
            break;
        case LaidShape::Polyline:
            dc.drawPolyline(s.points);
            break;
        case LaidShape::Box:
            DrawRectangle(dc, s.rect.left(), s.rect.top(), s.rect.right(), s.rect.bottom());
            break;
        case LaidShape::Fill:
            dc.drawRect(s.rect);
            break;
        case LaidShape::Ellipse:
            dc.drawEllipse(s.rect);
            break;
        case LaidShape::Stroke:
            // Takes its colour and width from the shape; the pen and brush set above are empty for
            // this kind.
            StrokePathWithPen(s.colour, dc, s.path, s.roundEnds, s.width);
            break;
        }
    }
    // Keeps the last shape's brush from filling what the caller draws next. The pen stays as the
    // last shape left it, which is why Paint sets black before the texts.
    dc.setBrush(Qt::NoBrush);
}

void FireGraphLayout::Paint(QPainter& dc) const
{
    PaintShapes(dc, shapes);
    dc.setPen(QColor(Qt::black));
    DrawLaidTexts(dc, texts);
}
