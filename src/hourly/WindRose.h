#pragma once

#include "climatology/FireRiskExport.h"
#include "output/TextsApart.h"
#include "platform/draw/LeastWholeSize.h"

#include <QPolygon>
#include <QRect>
#include <QSize>

#include <vector>

class QPainter;

// The rings of a rose by its largest direction total (percent).
struct RoseRingScale
{
    int step = 1; // percent between rings
    int rings = 6;
    static RoseRingScale For(double maxDirectionTotal);
};

// Line scale, radius and centre (both coordinates) of a rose drawn into a
// rectangle of this size.
struct RoseGeometry
{
    int s = 1;
    int radius = 150;
    int centre = 200;
    static RoseGeometry For(int width, int height);
    // The tallest rectangle drawn with lines one pixel wide (s = 1).
    static constexpr int kTallestUnscaled = 1600;
    // The tallest rectangle up to that whose rose has this radius.
    static int TallestWithRadius(int radius) { return 2 * radius + 101; }
};

// A circle about the rose's centre, in a pen s wide; filled white or not.
struct RoseCircle
{
    int radius = 0;
    int colour = 0;
    bool filled = false;
};

// An outline (a bar, a legend box or a tick) in a pen s wide.
struct RoseOutline
{
    QPolygon points;
    int colour = 0;
};

// Where a rose drawn into a rectangle puts each line and each text, from
// the fonts' metrics alone.
struct RoseLayout
{
    int width = 0, height = 0;
    RoseGeometry geometry;
    std::vector<RoseCircle> circles; // in drawing order
    std::vector<RoseOutline> outlines;
    std::vector<LaidText> texts;
    // The width every line and every text at its own place (before one is
    // moved for room) needs, with a clear pixel at the right.
    int neededWidth = 0;
    // Every text placed whole inside the rectangle, apart from the others
    // and clear of the lines.
    bool whole = true;
};

RoseLayout LayOutRose(int width, int height, const WindRoseData& data);

// The smallest height a window draws a rose at: below it the window scrolls.
inline constexpr int kRoseLeastHeight = 450;
// The rose a window of this size shows: as high as the window (not below
// kRoseLeastHeight), or lower where a rose that high needs more width than
// the window has. Whole only when it also fits the width.
RoseLayout LayOutRoseInWindow(int width, int height, const WindRoseData& data);

// Draws what the layout placed.
void PaintWindRose(QPainter& dc, const RoseLayout& layout);
// Lays out and draws the rose of the data into the rectangle (left and top
// are 0 on every device the program draws on).
void DrawWindRose(QPainter& dc, int width, int height, const WindRoseData& data);

// The least window size, no smaller than shown, at which the rose the
// window shows is whole.
QSize WindRoseLeastSize(QSize shown, const WindRoseData& data, const LeastSizeGuess& guess = {});
// The least height of a rose window, from that search.
int WindRoseLeastHeight(const WindRoseData& data);
