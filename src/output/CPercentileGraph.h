#pragma once

#include "database/ValueFilter.h"
#include "output/GraphContext.h"
#include "output/TextsApart.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/time/DateTime.h"

#include <QPen>
#include <QPolygon>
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
    ValueFilter Filter() const { return {m_dFilterValue, m_nFilterDirection != 0}; }
    // The filter left out every value there was.
    bool EveryValueFilteredOut() const { return m_values.empty() && m_nFilteredOut > 0; }
    void Add(double value) { m_values.push_back(value); }
    // Sorts the values and sets the range and tick step.
    void Finish();

    // Fraction of values at or below v.
    double Fraction(double v) const;
    // The value at fraction p.
    double ValueAt(double p) const;

    // A line or box a layout placed: Box fills white and outlines the
    // rectangle of its two points (right and bottom exclusive), Line joins
    // its two points, Polyline all of them.
    struct Shape
    {
        enum Kind { Box, Line, Polyline };
        Kind kind = Line;
        QPen pen;
        QPolygon points;
    };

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
        // The frame, axes and ticks, and with the plot its lines and curve,
        // in painting order; the texts are painted over them.
        std::vector<Shape> shapes;
        std::vector<LaidText> texts;
        // Every text written whole, apart from the others and inside the
        // frame.
        bool whole = true;

        int PlotWidth() const { return plotRight - plotLeft; }
        int PlotHeight() const { return plotBottom - plotTop; }
    };
    // Without the plot, only what the texts need: the frame, the axes and
    // their ticks.
    Layout LayOut(int l, int t, int r, int b, const GraphDrawContext& context, bool plot = true) const;
    // The least size at which every text is whole and apart, in a window
    // that shows `shown`.
    QSize LeastSize(QSize shown, const LeastSizeGuess& guess = {}) const;

    void DrawGraph(QPainter& dc, int l, int t, int r, int b);
    void DrawGraph(QPainter& dc, int l, int t, int r, int b, const GraphDrawContext& context);

    // Click read-outs; empty for an empty client area.
    QString ReadOutX(int x, int w, int h) const;
    QString ReadOutY(int y, int w, int h) const;

    bool IsRainOrGsi() const { return m_nVariable == 8 || m_nVariable == 39; }
};
