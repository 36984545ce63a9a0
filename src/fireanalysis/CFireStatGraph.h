#pragma once

#include "fireanalysis/FireGraphLayout.h"
#include "output/GraphContext.h"
#include "platform/draw/LeastWholeSize.h"

#include <QSize>
#include <QString>

#include <vector>

class CFireStats;
class QPainter;

// The probability graph of a fire analysis: the three logistic curves, the
// observed frequency of each goodness-of-fit class, axes, titles, legend
// and settings, drawn from the rectangle alone so it scales to any device.
class CFireStatGraph
{
public:
    // The least size a window draws the graph at: below it the window
    // scrolls, and a smaller drawing leaves out what has no room.
    static constexpr QSize kLeastSize{500, 330};

    const CFireStats* m_pStats = nullptr; // not owned

    // Draws into the rectangle; a printer page replaces it.
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context) const;
    // True when a graph of the size places every text whole, apart and in
    // letters no smaller than the floor, from the layout alone.
    bool Holds(QSize size) const;
    // The size a window showing `shown` draws the graph at: no smaller than
    // kLeastSize, and large enough to hold every text.
    QSize LeastSize(QSize shown, const LeastSizeGuess& guess = {}) const;

    // The value axis: min and max as drawn (max above min).
    void ValueRange(double& min, double& max) const;
    // Click read-outs in a client area of w x h: "NA" off the plot, empty
    // for an empty area or without statistics.
    QString ReadOutX(int x, int w, int h) const;
    QString ReadOutY(int y, int w, int h) const;

    // Where a drawing into the rectangle puts the plot, every text, line
    // and marker; the paint adds the curves across the plot.
    struct Layout
    {
        FireGraphLayout drawn;
        // The markers, painted over the curves.
        std::vector<LaidShape> markers;
        int xL = 0, xR = 0, yT = 0, yB = 0, PW = 0, PH = 0;
        double min = 0.0, R = 1.0;
    };
    Layout LayOut(int left, int top, int right, int bottom) const;
};
