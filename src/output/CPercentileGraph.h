#pragma once

#include "output/GraphContext.h"
#include "output/LaidTexts.h"
#include "platform/time/DateTime.h"

#include <QSize>
#include <QString>

#include <vector>

class QPainter;

// The cumulative distribution of one variable over a whole run: the value
// across, the percentage of values at or below it upwards, with the two
// critical percentiles marked.
class CPercentileGraph
{
public:
    int m_nOptionType = 0;
    double m_dCP1 = 0.9;
    double m_dCP2 = 0.97;
    QString m_strVarName;
    int m_nVariable = 0;
    double m_dFilterValue = -999; // -999: no filter
    int m_nFilterDirection = 0;   // 0 leaves out values at or below, 1 at or above
    int m_nFilteredOut = 0;

    QString m_strTitle;
    QString m_strModelCode;
    int m_nFirstYear = 0;
    int m_nYears = 0;
    DateTime m_timeCreated;

    // The values, ascending after Finish.
    std::vector<double> m_values;
    double m_dMax = 0;
    double m_dMin = 0;
    double m_dTickStep = 0;

    // Adds one value unless the filter leaves it out (then it is counted).
    void AddFiltered(double value);
    void Add(double value) { m_values.push_back(value); }
    // Sorts the values and sets the range and tick step.
    void Finish();

    // Fraction of values at or below v.
    double Fraction(double v) const;
    // The value at fraction p.
    double ValueAt(double p) const;

    // Where a drawing into (l, t, r, b) puts the plot and every text, from
    // font metrics alone; the paint draws what it placed.
    struct Layout
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        int plotLeft = 0, plotRight = 0, plotTop = 0, plotBottom = 0;
        // The value axis: its snapped minimum, drawn range and step.
        double minimum = 0, range = 1, step = 1;
        // The x of each value tick, and the y of each percent tick.
        std::vector<int> valueTicks;
        std::vector<int> percentTicks;
        std::vector<LaidText> texts;
        // Every text written whole, apart from the others and inside the
        // frame.
        bool whole = true;

        int PlotWidth() const { return plotRight - plotLeft; }
        int PlotHeight() const { return plotBottom - plotTop; }
    };
    Layout LayOut(int l, int t, int r, int b, const GraphDrawContext& context) const;
    // The least size at which every text is whole and apart, in a window
    // that shows `shown`.
    QSize LeastSize(QSize shown) const;

    void DrawGraph(QPainter& dc, int l, int t, int r, int b);
    void DrawGraph(QPainter& dc, int l, int t, int r, int b, const GraphDrawContext& context);

    // Click read-outs; empty for an empty client area.
    QString ReadOutX(int x, int w, int h) const;
    QString ReadOutY(int y, int w, int h) const;

    bool IsRainOrGsi() const { return m_nVariable == 8 || m_nVariable == 39; }
};
