/*
 * Keeps a greyscale mask of drawn outlines, so that a box can be tested against them without
 * knowing the shapes. Drawing calls paint first and are then replayed into the mask by Trace;
 * Clear looks there for marked pixels. Both rely on the origin and scale fixed at construction.
 */
#include "platform/draw/LineTrace.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

// Largest side of the traced image; a printer page is traced coarser.
constexpr int kMaxTraceSide = 2400;

} // namespace

LineTrace::LineTrace(const QRect& area) : m_area(area)
{
    const int side = std::max(area.width(), area.height());
    // Rounded up so that the longer side fits the limit: 2400 gives scale 1, 2401 gives 2.
    m_scale = std::max(1, (side + kMaxTraceSide - 1) / kMaxTraceSide);
    const QSize size((std::max(1, area.width()) + m_scale - 1) / m_scale,
                     (std::max(1, area.height()) + m_scale - 1) / m_scale);
    m_image = QImage(size, QImage::Format_Grayscale8);
    m_image.fill(0);
}

void LineTrace::Draw(QPainter& dc, const std::function<void(QPainter&)>& draw)
{
    // draw runs twice, here and in Trace, so it must be repeatable.
    draw(dc);
    Trace(dc.pen(), draw);
}

void LineTrace::Trace(const QPen& drawn, const std::function<void(QPainter&)>& draw)
{
    QPainter p(&m_image);
    QPen pen(Qt::white);
    pen.setWidthF(std::max(1.0, drawn.widthF()));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(drawn.style() == Qt::NoPen ? QPen(Qt::NoPen) : pen);
    p.setBrush(Qt::NoBrush);
    p.scale(1.0 / m_scale, 1.0 / m_scale);
    // Acts on points before the scale does: with the area's left at 100 and scale 2, x 300 lands
    // on column 100.
    p.translate(-m_area.topLeft());
    draw(p);
}

void LineTrace::Line(QPainter& dc, QPoint from, QPoint to)
{
    Draw(dc, [&](QPainter& painter) { painter.drawLine(from, to); });
}

void LineTrace::Polyline(QPainter& dc, const QPolygon& points)
{
    Draw(dc, [&](QPainter& painter) { painter.drawPolyline(points); });
}

void LineTrace::Ellipse(QPainter& dc, const QRect& box)
{
    Draw(dc, [&](QPainter& painter) { painter.drawEllipse(box); });
}

bool LineTrace::Clear(const QRect& box, int pad) const
{
    const QRect wanted = box.adjusted(-pad, -pad, pad, pad).translated(-m_area.topLeft());
    // Clipped to the mask; a box far outside the area leaves an empty range and counts as clear.
    const int x1 = std::max(0, wanted.left() / m_scale), y1 = std::max(0, wanted.top() / m_scale);
    const int x2 = std::min(m_image.width() - 1, wanted.right() / m_scale);
    const int y2 = std::min(m_image.height() - 1, wanted.bottom() / m_scale);
    for (int y = y1; y <= y2; ++y) {
        const uchar* row = m_image.constScanLine(y);
        for (int x = x1; x <= x2; ++x)
            if (row[x])
                return false;
    }
    return true;
}
