#pragma once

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
