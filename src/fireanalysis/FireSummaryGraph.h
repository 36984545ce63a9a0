#pragma once

#include "fireanalysis/FireGraphLayout.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"

#include <QSize>

#include <vector>

class CFireSummary;
class QPainter;

// The five bar graphs of a fire occurrence summary on one page: fires and
// acres by year, fires by month, size class, cause class, and fire-days by
// their number of fires. One drawing serves the screen, the printer and
// image files.
class FireSummaryGraph
{
public:
    // Totals, maxima and the year label step of the summary.
    void OnInitialUpdate();
    // The whole page inside the rectangle.
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const;
    // Every text, frame, bar and line of the page in the rectangle, as
    // DrawGraph paints it; leftOut counts the labels left out for want of
    // room.
    FireGraphLayout LayOut(int left, int top, int right, int bottom, int* leftOut = nullptr) const;
    // The texts of that layout.
    std::vector<LaidText> Layout(int left, int top, int right, int bottom, int* leftOut = nullptr) const;
    // True when a page of the size writes every text whole, inside it,
    // apart from the others and in letters no smaller than the floor.
    bool Holds(QSize size) const;
    // The size a window showing `shown` draws the page at: shown where the
    // page holds there, else as little larger as will do.
    QSize LeastSize(QSize shown, const LeastSizeGuess& guess = {}) const;

    // The page's proportions (its saved image).
    static constexpr int kPageWidth = 800, kPageHeight = 600;

    // The page while it is laid out.
    struct Page;

    // Tick steps of the year graph: a quarter of each maximum cut down to
    // its leading digit.
    static void ComputeAxisSteps(int maxFires, double maxAcres, int* fireStep, double* acreStep);

    const CFireSummary* m_pSummary = nullptr;
    int m_nYearLabelStep = 1;
    long m_nTotalFires = 0;
    double m_dTotalAcres = 0.0;
    int m_nMaxFires = 1;
    double m_dMaxAcres = 1.0;
};
