#pragma once

#include <QString>

#include <vector>

class CTermAnalysis;
class QPainter;

// The waiting-time graph of a term: the fitted curve in red over the days
// from the season start, the observed waiting times as teal dots.
class CTermGraphPlot
{
public:
    // The term is not owned; it outlives the plot.
    void SetTerm(const CTermAnalysis* term);

    // Works out the days on the horizontal axis, once.
    void PrepareDays();
    // Draws into the rectangle left, top, right, bottom.
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom);

    // The date and probability under a pointer at x in a graph drawn width
    // pixels wide: "%B %d" of the start date plus the day, and "%.2f".
    void ReadOut(int x, int width, QString& date, QString& probability);

    // Pixels per day for a plot this wide.
    double DayStep(int plotWidth) const;

    const CTermAnalysis* m_pTerm = nullptr;
    int m_nGraphDays = 0;
    int m_nStartDayOfYear = -1;
    std::vector<int> m_pGraphDays;
    bool m_bPrepared = false;
};
