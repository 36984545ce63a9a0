#pragma once

#include "output/GraphContext.h"

#include <QSize>

class DecisionPointClasses;
class QPainter;

// The three graphs of a decision points window, each drawn from its
// rectangle alone (a printer page replaces it). Each has a least size, at
// which all its texts are drawn whole in the smallest letters; a window
// scrolls below it, and a smaller drawing leaves out what has no room.

// Class percentage bar chart: "Classes and Percent Days Based on ...".
class CDPFormGraph
{
public:
    static constexpr QSize kLeastSize{420, 410};
    const DecisionPointClasses* m_pDoc = nullptr; // not owned
    // True when a chart of the size writes the site's lines whole in their
    // block, from the layout alone.
    bool Holds(QSize size) const;
    // The size a window showing `shown` draws the chart at: no smaller than
    // kLeastSize, and wide enough for the site's lines.
    QSize LeastSize(QSize shown) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context) const;
};

// Percentile curves of the four series with the class limits.
class CDPPcntGraph
{
public:
    static constexpr QSize kLeastSize{520, 280};
    const DecisionPointClasses* m_pDoc = nullptr; // not owned
    // True when a graph of the size places every text whole, apart and in
    // letters no smaller than the floor, from the layout alone.
    bool Holds(QSize size) const;
    // The size a window showing `shown` draws the graph at: no smaller than
    // kLeastSize, and large enough to hold every text.
    QSize LeastSize(QSize shown) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context) const;
};

// The three logistic curves with the observed class proportions and the
// class limits.
class CDPProbGraph
{
public:
    static constexpr QSize kLeastSize{520, 280};
    const DecisionPointClasses* m_pDoc = nullptr; // not owned
    // True when a graph of the size places every text whole, apart and in
    // letters no smaller than the floor, from the layout alone.
    bool Holds(QSize size) const;
    // The size a window showing `shown` draws the graph at: no smaller than
    // kLeastSize, and large enough to hold every text.
    QSize LeastSize(QSize shown) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context) const;
};
