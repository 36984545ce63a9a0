/*
 * Chooses the ring scale and dimensions of a wind rose, paints a finished layout and finds the
 * least window that shows one whole. Painting takes its positions from the layout, and the size
 * search runs the same layout code without a painter, so both agree on what fits.
 */
#include "hourly/WindRose.h"

#include "output/TextsApart.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"

#include <QBrush>
#include <QPainter>
#include <QPoint>

#include <algorithm>

// Rows ascend and each limit is step times rings, so the first match is the tightest: 13 percent
// takes the row for 15, five rings 3 apart. Above 50 the rings reach 100.
RoseRingScale RoseRingScale::For(double m)
{
    static const struct
    {
        double atMost;
        int step, rings;
    } kRows[] = {{6, 1, 6},  {8, 2, 4},  {10, 2, 5}, {12, 2, 6}, {15, 3, 5}, {18, 3, 6},
                 {20, 4, 5}, {25, 5, 5}, {30, 5, 6}, {36, 6, 6}, {50, 10, 5}};
    for (const auto& row : kRows)
        if (m <= row.atMost)
            return {row.step, row.rings};
    return {10, 10};
}

RoseGeometry RoseGeometry::For(int w, int h)
{
    RoseGeometry g;
    g.s = h <= kTallestUnscaled ? 1 : h <= 3000 ? 3 : std::min(h / 1000, 5);
    // Up to kTallestUnscaled the width plays no part: a height of 450 gives radius 175 and centre
    // 225.
    g.radius = h > kTallestUnscaled ? (std::min(h, w) - 400) / 2 : (h - 100) / 2;
    g.radius = std::max(g.radius, 150);
    if (g.s > 3)
        g.radius = std::max(g.radius - 500, 150); // never below the floor on a narrow page
    g.centre = 50 * g.s + g.radius;
    return g;
}

void PaintWindRose(QPainter& dc, const RoseLayout& lay)
{
    const int s = lay.geometry.s, c = lay.geometry.centre;
    BeginGraphPainting(dc);
    dc.save();
    dc.fillRect(0, 0, lay.width, lay.height, Qt::white);
    // The filled outer circle has to come first, or it would cover the rings.
    for (const RoseCircle& circle : lay.circles) {
        dc.setPen(MakePen(PS_SOLID, s, circle.colour));
        dc.setBrush(circle.filled ? MakeSolidBrush(RGB(255, 255, 255)) : QBrush(Qt::NoBrush));
        dc.drawEllipse(QPoint(c, c), circle.radius, circle.radius);
    }
    dc.setBrush(Qt::NoBrush);
    for (const RoseOutline& outline : lay.outlines) {
        dc.setPen(MakePen(PS_SOLID, s, outline.colour));
        dc.drawPolyline(outline.points);
    }
    dc.setPen(MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
    DrawLaidTexts(dc, lay.texts);
    dc.restore();
}

void DrawWindRose(QPainter& dc, int width, int height, const WindRoseData& d)
{
    PaintWindRose(dc, LayOutRose(width, height, d));
}

QSize WindRoseLeastSize(QSize shown, const WindRoseData& d, const LeastSizeGuess& guess)
{
    // The saved image's shape.
    const DrawingShape shape{800, 600};
    return LeastWholeSize(shown, shape, [&](QSize size) {
        // A lower window is laid out at kRoseLeastHeight regardless, so without the height test it
        // could pass as whole while it scrolls.
        return size.height() >= kRoseLeastHeight && LayOutRoseInWindow(size.width(), size.height(), d).whole;
    }, guess);
}

int WindRoseLeastHeight(const WindRoseData& d)
{
    return WindRoseLeastSize(QSize(0, 0), d).height();
}
