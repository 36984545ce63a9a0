#pragma once

#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>

#include <functional>

class QPainter;
class QPen;

// Where lines have been drawn inside a drawing's rectangle, so that labels
// written later can keep clear of them. Each call draws with the painter's
// pen and brush and traces the same shape's outline at the pen's width. A
// large page (a printer's) is traced at a coarser grid.
class LineTrace
{
public:
    explicit LineTrace(const QRect& area);

    // Runs draw on the painter, then on the trace.
    void Draw(QPainter& dc, const std::function<void(QPainter&)>& draw);
    // Traces only, as a pen of this width and style would draw (a layout
    // that paints nothing).
    void Trace(const QPen& pen, const std::function<void(QPainter&)>& draw);
    void Line(QPainter& dc, QPoint from, QPoint to);
    void Polyline(QPainter& dc, const QPolygon& points);
    // An ellipse in the box, as QPainter::drawEllipse.
    void Ellipse(QPainter& dc, const QRect& box);

    // True when nothing traced lies within pad pixels of the box.
    bool Clear(const QRect& box, int pad = 1) const;

private:
    QRect m_area;
    int m_scale = 1;
    QImage m_image;
};
