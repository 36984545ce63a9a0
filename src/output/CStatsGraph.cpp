/*
 * Turns a run's prepared values into a drawn statistics graph and answers clicks on it. Preparing
 * the overall values comes first. A drawing then computes and stores its layout, tries out which
 * texts must go for want of room, and paints. The same painting pass runs without a painter for
 * those trials and for the size search, so measuring and drawing follow one path. The click
 * read-outs work from the stored layout and stay empty until something has been drawn.
 */
#include "output/CStatsGraph.h"

#include "output/GraphHelpers.h"
#include "output/StatsGraphDrawing.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"

#include <QPainter>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

// The product is cut, not rounded or interpolated: 50 values at 0.97 give 48.5, so index 48. The
// clamp matters at p = 1, where n x p would be one past the end.
double CriticalValue(const std::vector<double>& sorted, double p)
{
    if (sorted.empty()) {
        return 0;
    }
    const int n = int(sorted.size());
    return sorted[size_t(std::clamp(int(n * p), 0, n - 1))];
}

// Reads m_dMin and m_dMax, so both must be set before the call. An empty list gives no overall
// value, instead of the 0 that CriticalValue returns and that could pass for a real one.
void CStatsGraph::FinishPrepare(std::vector<double> allValues)
{
    std::sort(allValues.begin(), allValues.end());
    const auto overall = [&](double p) {
        return allValues.empty() ? std::nullopt : std::optional<double>(CriticalValue(allValues, p));
    };
    m_dOverallCP1 = overall(m_options.m_dCP1);
    m_dOverallCP2 = overall(m_options.m_dCP2);
    // Keeps the range above zero when the values are all 0, before the tick step is derived from
    // it.
    if (m_dMax <= 0.1) {
        m_dMax = 0.1;
    }
    m_dTickStep = GetAxisTickStep(m_dMax - m_dMin);
}

namespace {

std::vector<int> StylePattern(int style, int dash, int dot, int gap)
{
    if (style <= 0) {
        return {};
    }
    if (style == 1 || style == 6) {
        return {dash, gap};
    }
    if (style == 2 || style == 7) {
        return {dot, gap};
    }
    // Styles 5, 10 and above fall through to three dots. OverlayPattern(4, 2) gives {4, 4, 1, 4,
    // 1, 4}; style 9 differs only in its gaps of 8.
    const int dots = style == 3 || style == 8 ? 1 : style == 4 || style == 9 ? 2 : 3;
    std::vector<int> pattern = {dash, gap};
    for (int i = 0; i < dots; ++i) {
        pattern.push_back(dot);
        pattern.push_back(gap);
    }
    return pattern;
}

} // namespace

std::vector<int> OverlayPattern(int style, int w)
{
    return StylePattern(style, 2 * w, 1, style >= 6 ? 4 * w : 2 * w);
}

std::vector<int> ProjectionPattern(int style, int w)
{
    return StylePattern(style, 3 * w, w, style >= 6 ? 2 * w : w);
}

void CStatsGraph::DrawGraph(QPainter& dc, int l, int t, int r, int b)
{
    DrawGraph(dc, l, t, r, b, GraphDrawContext::FromPainter(dc));
}

void CStatsGraph::DrawGraph(QPainter& dc, int l, int t, int r, int b, const GraphDrawContext& context)
{
    // Stored before the trials, because LeaveOutForRoom lays its texts out against m_lastLayout.
    m_lastLayout = LayOut(l, t, r, b, context);
    m_bDrawn = true;
    Drawing d(&dc, context, m_options, m_lastLayout);
    d.leaveOut = LeaveOutForRoom(context);
    Paint(d);
    m_legend = std::move(d.legend);
    m_fireLegend = std::move(d.fireLegend);
    std::copy(std::begin(m_lastLayout.markerCounts), std::end(m_lastLayout.markerCounts), std::begin(m_markerCounts));
}

unsigned CStatsGraph::LeaveOutForRoom(const GraphDrawContext& context) const
{
    // Tried as layouts alone: nothing is drawn.
    struct Trial
    {
        bool whole = false; // the period title whole, every legend entry kept written
        bool yearsWritten = false;
    };
    auto trial = [&](unsigned leaveOut) {
        Drawing d(nullptr, context, m_options, m_lastLayout);
        d.leaveOut = leaveOut;
        Paint(d);
        return Trial{d.periodTitleWhole && d.legendEntriesWithoutRoom == 0, d.yearsWritten};
    };
    // The least needed first: the stamp, the model line, the legend
    // entries from the last. None of them stays when the years or the
    // period title have to go.
    std::vector<unsigned> order = {kLeaveStamp, kLeaveModel};
    for (int k = 3; k >= 0; --k) {
        order.push_back(LeaveLegendEntry(k));
    }
    unsigned lesser = 0;
    for (const unsigned least : order) {
        lesser |= least;
    }
    const Trial first = trial(0);
    // Checked before the period title: without room for the years every lesser text goes at once,
    // with no further trials.
    if (!first.yearsWritten) {
        return lesser;
    }
    if (first.whole) {
        return 0;
    }
    // The bits add up, so each trial leaves out one text more than the last; at most six follow
    // the first.
    unsigned leaveOut = 0;
    for (const unsigned least : order) {
        leaveOut |= least;
        if (trial(leaveOut).whole) {
            return leaveOut;
        }
    }
    return lesser;
}

QStringList CStatsGraph::LeftOutAt(QSize size) const
{
    // The drawing keeps a reference to the context: it must outlive it.
    const GraphDrawContext context{};
    const Layout layout = LayOut(0, 0, size.width(), size.height(), context);
    Drawing d(nullptr, context, m_options, layout);
    Paint(d);
    d.leftOut.sort();
    return d.leftOut;
}

bool CStatsGraph::WholeAt(QSize size, QStringList mayLeaveOut) const
{
    const GraphDrawContext context{};
    const Layout layout = LayOut(0, 0, size.width(), size.height(), context);
    Drawing d(nullptr, context, m_options, layout);
    // Points at this function's own copy, so the caller's list stays unchanged from one tried size
    // to the next.
    d.mayLeaveOut = &mayLeaveOut;
    Paint(d);
    return !d.notWhole;
}

QSize CStatsGraph::RoomySize(QSize shown)
{
    return shown.expandedTo(kRoomySize);
}

QSize CStatsGraph::LeastSize(QSize shown, const LeastSizeGuess& guess) const
{
    return LeastSize(shown, LeftOutAt(RoomySize(shown)), guess);
}

QSize CStatsGraph::LeastSize(QSize shown, const QStringList& roomyLeftOut, const LeastSizeGuess& guess) const
{
    return LeastWholeSize(shown, kMadeForShape, [&](QSize size) { return WholeAt(size, roomyLeftOut); }, guess);
}

QString CStatsGraph::ReadOutX(int x, int w, int h) const
{
    if (!m_bDrawn || w <= 0 || h <= 0) {
        return {};
    }
    const int n = int(m_periods.size());
    const int plotLeft = w / 8;
    const int plotRight = w - (w / 8) / 10;
    if (x < plotLeft || x > plotRight || n == 0) {
        return "NA";
    }
    double period = 0;
    if (m_options.m_nGraphType == 1) {
        const int step = m_lastLayout.slot + m_lastLayout.gap;
        period = step > 0 ? double(x - plotLeft) / step : 0;
    } else if (n > 1) {
        // With w = 800 the plot runs from 100 to 790; 24 points lie 30 apart, so x = 175 gives 2.5
        // and reads as index 2. A single point skips this division by n - 1 and stays at period 0.
        period = double(x - plotLeft) / (double(plotRight - plotLeft) / (n - 1));
    }
    const Period& p = m_periods[size_t(std::clamp(period, 0.0, double(n - 1)))];
    return CFormat("%d/%d - %d/%d", p.startMonth, p.startDay, p.endMonth, p.endDay);
}

QString CStatsGraph::ReadOutY(int y, int w, int h) const
{
    if (!m_bDrawn || w <= 0 || h <= 0) {
        return {};
    }
    // The drawn plot's rows when it was drawn at this size (a note under
    // the graph raises its bottom).
    const bool drawnHere = m_lastLayout.right - m_lastLayout.left == w && m_lastLayout.outerBottom - m_lastLayout.top == h;
    const int plotTop = drawnHere ? m_lastLayout.plotTop - m_lastLayout.top : h / 10;
    const int plotBottom = drawnHere ? m_lastLayout.plotBottom - m_lastLayout.top : h - 2 * plotTop;
    if (y > plotBottom || y < plotTop || plotBottom == plotTop) {
        return "NA";
    }
    // Rows grow downwards, so y - plotBottom is never positive here and the minus sign adds to the
    // minimum. With a plot from 50 to 400 and values from 0 to 100, row 225 reads 50.
    const double value = m_lastLayout.minimum - m_lastLayout.Range() * (y - plotBottom) / (plotBottom - plotTop);
    return CFormat(IsRainOrGsi() ? "%.2f" : "%.0f", value);
}
