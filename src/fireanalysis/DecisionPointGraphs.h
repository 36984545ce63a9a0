#pragma once

#include "output/GraphContext.h"

class DecisionPointClasses;
class QPainter;

// The three graphs of a decision points window, each drawn from its
// rectangle alone (a printer page replaces it).

// Class percentage bar chart: "Classes and Percent Days Based on ...".
class CDPFormGraph
{
public:
    const DecisionPointClasses* m_pDoc = nullptr; // not owned
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context) const;
};

// Percentile curves of the four series with the class limits.
class CDPPcntGraph
{
public:
    const DecisionPointClasses* m_pDoc = nullptr; // not owned
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context) const;
};

// The three logistic curves with the observed class proportions and the
// class limits.
class CDPProbGraph
{
public:
    const DecisionPointClasses* m_pDoc = nullptr; // not owned
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom, const GraphDrawContext& context) const;
};
