#pragma once

#include "output/CGraphOptions.h"
#include "output/GraphContext.h"
#include "platform/time/DateTime.h"

#include <QString>

#include <vector>

class QPainter;

// The statistics graph of one variable: per analysis period a bar of the
// mean plus and minus one standard deviation, or a line at the average with
// optional percentile and yearly-mean lines.
class CStatsGraph
{
public:
    // One analysis period, as prepared for drawing.
    struct Period
    {
        int count = 0; // values of the period
        double mean = 0;
        double sd = 0;
        int startMonth = 1, startDay = 1, endMonth = 1, endDay = 1;
        double cp1 = 0, cp2 = 0;           // the period's critical values
        double lowMean = 0, highMean = 0;  // lowest and highest yearly mean
    };

    CGraphOptions m_options;

    // Texts and facts of the run.
    QString m_strTitle;
    QString m_strModelCode;
    int m_nPeriodLength = 0;
    bool m_bDailyExtremes = false;
    bool m_bHighIsCritical = true;
    int m_nFirstYear = 0;
    int m_nYears = 0;
    DateTime m_timeCreated;

    // Prepared data.
    std::vector<Period> m_periods;
    double m_dOverallCP1 = 0;
    double m_dOverallCP2 = 0;
    double m_dMax = 0;
    double m_dMin = 0;
    double m_dTickStep = 0;
    // Values of the projected days, which widen the range when drawn.
    std::vector<double> m_projectedDays;

    // Fills the overall values, range and tick step from m_periods and the
    // values of all periods (unsorted).
    void FinishPrepare(std::vector<double> allValues);

    // Draws the whole graph into (l, t, r, b); a printer's page replaces it.
    void DrawGraph(QPainter& dc, int l, int t, int r, int b);
    void DrawGraph(QPainter& dc, int l, int t, int r, int b, const GraphDrawContext& context);

    // Click read-outs for a client area of w x h: the period and the value
    // under (x, y), "NA" outside the plot; empty before a drawing or for an
    // empty area.
    QString ReadOutX(int x, int w, int h) const;
    QString ReadOutY(int y, int w, int h) const;

    // The value axis maps v to this row of the last drawing.
    int YOf(double v) const;
    bool IsRainOrGsi() const { return m_options.m_nVariable == 8 || m_options.m_nVariable == 39; }

    // Kept from the last drawing for the read-outs.
    int m_nSlot = 0;
    int m_nGap = 0;
    bool m_bDrawn = false;
    long m_nObservations = 0;

private:
    int m_PB = 0, m_H = 0;
};

// The value at fraction p of ascending values: index trunc(n x p) clamped
// to the list, 0 for an empty list.
double CriticalValue(const std::vector<double>& sorted, double p);
