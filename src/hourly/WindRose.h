#pragma once

#include "climatology/FireRiskExport.h"

class QPainter;

// The rings of a rose by its largest direction total (percent).
struct RoseRingScale
{
    int step = 1;  // percent between rings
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
};

// Draws the rose of the data into the rectangle (left and top are 0 on
// every device the program draws on).
void DrawWindRose(QPainter& dc, int width, int height, const WindRoseData& data);

// The smallest height a window draws a rose at: below it the window scrolls.
inline constexpr int kRoseLeastHeight = 450;
// True when the rose's layout in the rectangle places every text whole,
// inside it, apart from the others and clear of the lines (no painting).
bool WindRoseIsWhole(int width, int height, const WindRoseData& data);
// The least height of the rose of the data, from its layout:
// kRoseLeastHeight, or taller where a text has no room there at the width
// WindRoseWidth gives.
int WindRoseLeastHeight(const WindRoseData& data);
// The width a rose drawn this high needs to show its legend and every text
// whole.
int WindRoseWidth(int height, const WindRoseData& data);
// The height to draw a rose at in a window of this size: the window's
// height, or less where the window is too narrow for the legend and texts
// of a rose that high, but not below the least height (measured when
// leastHeight is 0).
int WindRoseFittingHeight(int width, int height, const WindRoseData& data, int leastHeight = 0);
