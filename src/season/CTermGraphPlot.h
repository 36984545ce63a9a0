#pragma once

#include "output/TextsApart.h"
#include "platform/draw/LeastWholeSize.h"

#include <QLine>
#include <QPoint>
#include <QSize>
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

    // Works out the days on the horizontal axis, once for each term.
    void PrepareDays() const;
    // Where a drawing into the rectangle puts its plot, its ticks, the
    // legend's samples and every text, from font metrics alone.
    struct Layout
    {
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0; // the plot
        std::vector<QLine> ticks;
        QLine sampleLine;
        QPoint sampleDot;
        std::vector<LaidText> texts;
        // Every text whole, inside the frame and apart from the others and
        // the lines.
        bool whole = false;
    };
    Layout LayOut(int left, int top, int right, int bottom) const;
    // The least size at which a drawing holds every text whole and apart,
    // in a window showing `shown` of it.
    QSize LeastSize(QSize shown, const LeastSizeGuess& guess = {}) const;
    // Draws into the rectangle left, top, right, bottom.
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom);

    // The date and probability under a pointer at x in a graph drawn width
    // pixels wide: "%B %d" of the start date plus the day, and "%.2f".
    void ReadOut(int x, int width, QString& date, QString& probability);

    // Pixels per day for a plot this wide.
    double DayStep(int plotWidth) const;

    const CTermAnalysis* m_pTerm = nullptr;
    // Worked out from the term when first needed.
    mutable int m_nGraphDays = 0;
    mutable int m_nStartDayOfYear = -1;
    mutable std::vector<int> m_pGraphDays;
    mutable bool m_bPrepared = false;
};
