#pragma once

#include "output/GraphContext.h"

#include <QSize>
#include <QString>

class CFireStats;
class GraphCanvas;
class QPainter;

// The probability graph of a fire analysis: the three logistic curves, the
// observed frequency of each goodness-of-fit class, axes, titles, legend
// and settings, drawn from the rectangle alone so it scales to any device.
class CFireStatGraph
{
public:
    // The least size at which all its texts are drawn whole in the smallest
    // letters: a window scrolls below it, and a smaller drawing leaves out
    // what has no room.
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
    QSize LeastSize(QSize shown) const;

    // The value axis: min and max as drawn (max above min).
    void ValueRange(double& min, double& max) const;
    // Click read-outs in a client area of w x h: "NA" off the plot, empty
    // for an empty area or without statistics.
    QString ReadOutX(int x, int w, int h) const;
    QString ReadOutY(int y, int w, int h) const;

private:
    // Lays the graph out on the canvas, painting it where the canvas has a
    // painter; curves w pixels wide.
    void Lay(GraphCanvas& dc, int left, int top, int right, int bottom, int w) const;
};
