#pragma once

#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>

class QPainter;

// Where lines have been drawn inside a drawing's rectangle, so that labels
// written later can keep clear of them. Each call draws with the painter's
// pen and brush and traces the same shape at the same width. A large page
// (a printer's) is traced at a coarser grid.
class LineTrace
{
public:
    explicit LineTrace(const QRect& area);

    void Line(QPainter& dc, QPoint from, QPoint to);
    void Polyline(QPainter& dc, const QPolygon& points);
    // An ellipse in the box, as QPainter::drawEllipse.
    void Ellipse(QPainter& dc, const QRect& box);

    // True when nothing traced lies within pad pixels of the box.
    bool Clear(const QRect& box, int pad = 1) const;

private:
    template <typename Draw>
    void Trace(QPainter& dc, Draw draw);

    QRect m_area;
    int m_scale = 1;
    QImage m_image;
};
