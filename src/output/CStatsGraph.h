#pragma once

#include "output/CGraphOptions.h"
#include "output/GraphContext.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/time/DateTime.h"

#include <QFont>
#include <QPen>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class LabelBoxes;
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
    // The overall critical values; none when the variable has no values.
    std::optional<double> m_dOverallCP1;
    std::optional<double> m_dOverallCP2;
    double m_dMax = 0;
    double m_dMin = 0;
    double m_dTickStep = 0;
    // Values of the projected days, which widen the drawn range.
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
        // Which projected days are not rated and why, a line for each run
        // of days; empty when every day is rated.
        QString unrated;
    };
    Projection m_projection;

    struct MarkerCounts
    {
        int fire = 0, large = 0, multi = 0;
    };

    // Where a drawing puts the plot, the value axis and the periods, and
    // what it counts, worked out before anything is painted. Painting only
    // reads it; the last one stays for the click read-outs.
    struct Layout
    {
        // The drawing's rectangle and the plot inside it; the frame goes
        // down to outerBottom, past the projection's note under the graph.
        int left = 0, top = 0, right = 0, bottom = 0, outerBottom = 0;
        std::vector<QString> noteLines;
        QFont noteFont;
        int noteTop = 0, noteStep = 0;
        int leftMargin = 0;
        int plotLeft = 0, plotRight = 0, plotTop = 0, plotBottom = 0;
        int plotWidth = 0, plotHeight = 0;
        // The value axis: the range with its minimum snapped to a multiple
        // of the step, and that multiple.
        double minimum = 0, maximum = 0;
        double tickStep = 1;
        int firstTick = 0;
        // The periods across the plot: a bar's slot and the gap before it,
        // or the step between the points of a line.
        int periods = 0;
        bool bars = false;
        int slot = 0, gap = 0;
        double pointStep = 0;
        long observations = 0;
        // The overlay slots that have a value to draw, in slot order, and
        // their fire markers.
        std::vector<int> drawnOverlays;
        MarkerCounts markerCounts[3];
        bool fireMarks = false; // a drawn overlay has a fire marker

        double Range() const { return maximum - minimum; }
        // The row of value v, the bottom of the plot for an empty range.
        int YOf(double v) const
        {
            const double range = Range();
            return range <= 0 ? plotBottom : plotBottom - int((v - minimum) / range * plotHeight);
        }
        // The x of period j: a bar's middle, or the line's point.
        int PointX(int j) const;
        bool HasPlot() const { return periods > 0 && plotWidth > 0 && plotHeight > 0; }
    };

    // What the last drawing wrote: the legend rows below the plot, the fire
    // legend's texts and the fire-day counts of each overlay slot.
    struct LegendEntry
    {
        int row = 0;
        int column = 0;
        QString text;
    };
    std::vector<LegendEntry> m_legend;
    std::vector<QString> m_fireLegend;
    MarkerCounts m_markerCounts[3];

    // Fills the overall values, range and tick step from m_periods and the
    // values of all periods (unsorted).
    void FinishPrepare(std::vector<double> allValues);

    // The layout of a drawing into (l, t, r, b); a printer's page replaces
    // the rectangle.
    Layout LayOut(int l, int t, int r, int b, const GraphDrawContext& context) const;

    // The texts a drawing of the size leaves out or cuts for want of room,
    // sorted; laid out only, nothing drawn.
    QStringList LeftOutAt(QSize size) const;
    // Whether a drawing of the size leaves out or cuts only texts of
    // mayLeaveOut (each as often as it is there); laid out only, and no
    // further than the first other text left out.
    bool WholeAt(QSize size, QStringList mayLeaveOut) const;
    // The least size at which a drawing, in a window showing `shown` of
    // it, leaves out no text but those a roomy drawing leaves out too (a
    // percentile label along the lines finds room at no size).
    QSize LeastSize(QSize shown, const LeastSizeGuess& guess = {}) const;
    // The same, given what the roomy drawing for `shown` leaves out
    // (LeftOutAt(RoomySize(shown))), for a caller that keeps it.
    QSize LeastSize(QSize shown, const QStringList& roomyLeftOut, const LeastSizeGuess& guess = {}) const;
    static QSize RoomySize(QSize shown);

    // Draws the whole graph into (l, t, r, b); a printer's page replaces it.
    void DrawGraph(QPainter& dc, int l, int t, int r, int b);
    void DrawGraph(QPainter& dc, int l, int t, int r, int b, const GraphDrawContext& context);

    // Click read-outs for a client area of w x h: the period and the value
    // under (x, y), "NA" outside the plot; empty before a drawing or for an
    // empty area.
    QString ReadOutX(int x, int w, int h) const;
    QString ReadOutY(int y, int w, int h) const;

    // The layout of the last drawing, and its row of value v.
    const Layout& LastLayout() const { return m_lastLayout; }
    int YOf(double v) const { return m_lastLayout.YOf(v); }
    bool IsRainOrGsi() const { return m_options.m_nVariable == 8 || m_options.m_nVariable == 39; }

private:
    struct Drawing;
    void Paint(Drawing& d) const;
    // The texts below the plot left out (the kLeave bits) so that the
    // period title comes out whole, tried from the least needed; all of
    // them when that does not help or the years have no room.
    unsigned LeaveOutForRoom(const GraphDrawContext& context) const;
    QString DrawTitles(Drawing& d) const;
    void DrawVariableName(Drawing& d) const;
    // The rows below the plot: the period labels' and those under them.
    void PlanRowsBelowPlot(Drawing& d) const;
    // Whether period i gets a label, or only a short tick.
    bool Labelled(const Layout& layout, int i) const;
    void DrawPlot(Drawing& d) const;
    void DrawPeriodTitle(Drawing& d, const QString& text) const;
    void DrawValueAxis(Drawing& d) const;
    // The lines, bars and fire markers still to be drawn in the plot, which
    // the texts there keep off.
    void CollectObstacles(Drawing& d) const;
    void DrawOverallLines(Drawing& d) const;
    // An overall percentile line, and where its label goes.
    struct OverallLine
    {
        int colour;
        int y;
        QString label;
    };
    struct OverallLabel
    {
        int x, y;
        QRect box;
    };
    // Where the label of line fits beside it, above or under it, clear of
    // boxes; past a grid line along it when pastGrid. None when no place
    // is free short of the other line.
    std::optional<OverallLabel> PlaceOverallLabel(const Drawing& d, const OverallLine& line, bool above,
                                                  const OverallLine* other, const LabelBoxes& boxes,
                                                  bool pastGrid) const;
    void DrawPeriodTick(Drawing& d, int i, int x) const;
    void DrawBars(Drawing& d) const;
    // Period i's bar, left, top, right and bottom as drawn; empty without values.
    QRect BarRect(const Layout& layout, int i) const;
    void DrawLines(Drawing& d) const;
    void DrawLineLegend(Drawing& d, const std::vector<std::pair<QPen, QString>>& rows) const;
    void DrawCornerTexts(Drawing& d) const;
    // The texts below the plot at the right, top to bottom, but those left
    // out (kLeaveStamp, kLeaveModel).
    std::vector<QString> CornerTexts(const Drawing& d, unsigned leaveOut = 0) const;
    // The legend text of overlay slot: its year and fire-day counts.
    QString OverlayLegendText(const Layout& layout, int slot) const;
    bool HasProjection() const { return !m_projection.values.empty() && m_projection.firstPeriod >= 0; }
    void DrawLegendEntry(Drawing& d, int k, const std::vector<int>& pattern, int colour, bool roundEnds, int w,
                         const QString& text) const;
    // The fire markers an overlay period gets: or-ed kMultiFire,
    // kLargeFire and kFireDay.
    int FireMarks(const OverlayPeriod& op) const;
    // The overlays with a value in a period of the graph, and their fire
    // markers' counts.
    void LayOverlays(Layout& layout) const;
    void DrawOverlay(Drawing& d, int slot, int legendIndex) const;
    // Finds the fire legend a place in the plot clear of the lines.
    void PlaceFireLegend(Drawing& d) const;
    void DrawFireLegend(Drawing& d) const;
    void DrawProjection(Drawing& d, int legendIndex) const;
    void DrawUnratedNote(Drawing& d) const;

    Layout m_lastLayout;
    bool m_bDrawn = false;
};

// Dash patterns (dash, gap, ...) of a line style number at width w; empty
// for solid.
std::vector<int> OverlayPattern(int style, int w);
std::vector<int> ProjectionPattern(int style, int w);

// The value at fraction p of ascending values: index trunc(n x p) clamped
// to the list, 0 for an empty list.
double CriticalValue(const std::vector<double>& sorted, double p);
