#pragma once

#include "output/CGraphOptions.h"
#include "output/GraphContext.h"
#include "platform/time/DateTime.h"

#include <QPen>
#include <QRect>
#include <QString>

#include <utility>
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

    // One period of an overlay year: its mean (or total for rain) when it
    // has data, and that period's fire tallies when the year has a row.
    struct OverlayPeriod
    {
        bool has = false;
        double mean = 0;
        bool fireRow = false;
        int lightningFires = 0, humanFires = 0;
        double maxLightningAcres = 0, maxHumanAcres = 0;
    };
    struct Overlay
    {
        int year = 0; // 0 = empty slot
        int colour = 0;
        int width = 1;
        int style = 0;
        std::vector<OverlayPeriod> periods; // empty for a year in neither set
    };
    Overlay m_overlays[3];

    // The projected periods of the graph's variable.
    struct Projection
    {
        int firstPeriod = -1;
        bool singleDay = false;
        int circleColour = 0;
        std::vector<double> values;
    };
    Projection m_projection;

    // What the last drawing wrote below the plot: legend rows and their
    // texts, and the fire-day counts of each overlay slot.
    struct LegendEntry
    {
        int row = 0;
        int column = 0;
        QString text;
    };
    std::vector<LegendEntry> m_legend;
    std::vector<QString> m_fireLegend;
    struct MarkerCounts
    {
        int fire = 0, large = 0, multi = 0;
    };
    MarkerCounts m_markerCounts[3];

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
    struct Frame;
    QString DrawTitles(Frame& f, int centre);
    void DrawPlot(Frame& f);
    void DrawValueAxis(Frame& f);
    // The lines, bars and fire markers still to be drawn in the plot, which
    // the texts there keep off.
    void CollectObstacles(Frame& f) const;
    void DrawOverallLines(Frame& f);
    void DrawPeriodTick(Frame& f, int i, int x);
    void DrawBars(Frame& f);
    // Period i's bar, left, top, right and bottom as drawn; empty without values.
    QRect BarRect(const Frame& f, int i) const;
    void DrawLines(Frame& f);
    void DrawLineLegend(Frame& f, const std::vector<std::pair<QPen, QString>>& rows);
    void DrawCornerTexts(Frame& f);
    void DrawLegendEntry(Frame& f, int k, const std::vector<int>& pattern, int colour, bool roundEnds, int w,
                         const QString& text);
    // The fire markers an overlay period gets: or-ed kMultiFire,
    // kLargeFire and kFireDay.
    int FireMarks(const OverlayPeriod& op) const;
    void DrawOverlay(Frame& f, int slot, int legendIndex);
    // Finds the fire legend a place in the plot clear of the lines.
    void PlaceFireLegend(Frame& f) const;
    void DrawFireLegend(Frame& f);
    void DrawProjection(Frame& f, int legendIndex);

    int m_PB = 0, m_H = 0;
};

// Dash patterns (dash, gap, ...) of a line style number at width w; empty
// for solid.
std::vector<int> OverlayPattern(int style, int w);
std::vector<int> ProjectionPattern(int style, int w);

// The value at fraction p of ascending values: index trunc(n x p) clamped
// to the list, 0 for an empty list.
double CriticalValue(const std::vector<double>& sorted, double p);
