#pragma once

#include "platform/draw/DrawTools.h"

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
    // The texts the page writes in the rectangle, placed as DrawGraph
    // places them, without drawing; leftOut counts the labels left out for
    // want of room.
    std::vector<DrawnText> Layout(int left, int top, int right, int bottom, int* leftOut = nullptr) const;
    // True when a page of the size writes every text whole, inside it,
    // apart from the others and in letters no smaller than the floor.
    bool Holds(QSize size) const;
    // The size a window showing `shown` draws the page at: shown where the
    // page holds there, else larger in the page's proportions, as little as
    // will do.
    QSize LeastSize(QSize shown) const;

    // The page's proportions (its saved image).
    static constexpr int kPageWidth = 800, kPageHeight = 600;

    // A layout that paints as well when it has a painter.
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

private:
    void Lay(Page& page, int left, int top, int right, int bottom) const;
};
