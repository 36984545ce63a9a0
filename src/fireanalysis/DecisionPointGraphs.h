#pragma once

#include "fireanalysis/DecisionPointDrawing.h"
#include "fireanalysis/FireGraphLayout.h"
#include "output/GraphContext.h"
#include "platform/draw/LeastWholeSize.h"

#include <QSize>

class DecisionPointClasses;
class QPainter;

// The three graphs of a decision points window, each drawn from its
// rectangle alone (a printer page replaces it). Each lays out into a value
// that its least size and its paint both use; a window scrolls below the
// least size, and a smaller drawing leaves out what has no room.

// Class percentage bar chart: "Classes and Percent Days Based on ...".
class CDPFormGraph
{
public:
    static constexpr QSize kLeastSize{420, 410};
    const DecisionPointClasses* m_pDoc = nullptr; // not owned
    // True when a chart of the size writes every text whole, apart and in
    // letters no smaller than the floor, the site's lines in their block,
    // from the layout alone.
    bool Holds(QSize size) const;
    // The size a window showing `shown` draws the chart at: no smaller than
    // kLeastSize, and large enough to hold every text.
    QSize LeastSize(QSize shown, const LeastSizeGuess& guess = {}) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context) const;
    // Every text, bar and line of a drawing into the rectangle.
    FireGraphLayout LayOut(int left, int top, int right, int bottom) const;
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
    QSize LeastSize(QSize shown, const LeastSizeGuess& guess = {}) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context) const;
    // The frame, scales and texts of a drawing into the rectangle; with
    // plot, its curves, class lines and class numbers too.
    DPLineLayout LayOut(int left, int top, int right, int bottom, bool plot) const;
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
    QSize LeastSize(QSize shown, const LeastSizeGuess& guess = {}) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context) const;
    DPLineLayout LayOut(int left, int top, int right, int bottom, bool plot) const;
};
