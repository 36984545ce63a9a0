#include "output/CStatsGraph.h"

#include "output/StatsGraphDrawing.h"

#include "database/FireCauses.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"

#include <QFontMetrics>
#include <QLatin1Char>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

// The statistics graph's layout: the plot, the value axis and the periods,
// worked out from the prepared data before a drawing paints.

int CStatsGraph::Layout::PointX(int j) const
{
    return bars ? plotLeft + j * (slot + gap) + (slot + gap) / 2 : plotLeft + int(j * pointStep);
}

int CStatsGraph::FireMarks(const OverlayPeriod& op) const
{
    const CGraphOptions& o = m_options;
    const int cause = o.m_nCause;
    if (!op.has || !op.fireRow || cause < 0 || cause > 2) {
        return 0;
    }
    // The period's tally read for the graph's cause: under All the largest
    // of its fires, never two added.
    const ChosenFires fires = FireCauseChoice::FromStored(cause, long(kAllHumanCauseFlags))
                                  .DayFires(op.lightningFires, op.maxLightningAcres, op.humanFires, op.maxHumanAcres);
    int marks = 0;
    if (o.m_bMultiFireDays && fires.IsMultipleFireDay(o.m_nMultiFireCount)) marks |= kMultiFire;
    if (o.m_bLargeFireDays && fires.IsLargeFireDay(o.m_nLargeFireSize)) marks |= kLargeFire;
    if (o.m_bFireDays && marks == 0 && fires.IsFireDay()) marks |= kFireDay;
    return marks;
}

namespace statslayout {

using Layout = CStatsGraph::Layout;

// The note of the unrated projected days under the graph, as high as the
// tick font but in the face's own widths, a row a line; the bottom left
// to the graph above it.
int LayUnratedNote(Layout& layout, const QString& unrated, int t, int b)
{
    for (const QString& line : unrated.split(QLatin1Char('\n'))) {
        layout.noteLines.push_back(line);
    }
    layout.noteFont = StatsGraphFont((b - t) / 10 / 3, 0, 400, 0);
    QRect ink;
    for (const QString& line : layout.noteLines) {
        ink = ink.united(TextInkRect(layout.noteFont, 0, 0, line, TA_LEFT | TA_TOP));
    }
    layout.noteStep = std::max(QFontMetrics(layout.noteFont).height(), ink.height() + kStatsTextGap + 1);
    const int rows = ink.height() + (int(layout.noteLines.size()) - 1) * layout.noteStep;
    b = std::max(t, b - (kStatsTextGap + 1 + rows + kStatsTextGap + 2));
    layout.noteTop = b + kStatsTextGap + 1 - ink.top();
    return b;
}

// The frame and the plot inside it.
void LayPlotArea(Layout& layout, int l, int t, int r, int b)
{
    layout.left = l;
    layout.top = t;
    layout.right = r;
    layout.bottom = b;
    layout.leftMargin = (r - l) / 8;
    layout.plotLeft = l + layout.leftMargin;
    layout.plotRight = r - (r - l) / 80;
    layout.plotTop = t + (b - t) / 10;
    layout.plotBottom = b - 2 * ((b - t) / 10);
    layout.plotWidth = layout.plotRight - layout.plotLeft;
    layout.plotHeight = layout.plotBottom - layout.plotTop;
}

// The value range: projected days widen it (the tick step stays); the
// minimum goes down to a multiple of the step.
void ScaleValues(Layout& layout, double maximum, double minimum, const std::vector<double>& projected, double step)
{
    layout.maximum = maximum;
    layout.minimum = minimum;
    for (double v : projected) {
        layout.maximum = std::max(layout.maximum, v);
        layout.minimum = std::min(layout.minimum, v);
    }
    layout.tickStep = step > 0 ? step : 1;
    if (layout.minimum < 0) {
        int u = -1;
        while (u * layout.tickStep > layout.minimum) {
            --u;
        }
        layout.firstTick = u;
        layout.minimum = u * layout.tickStep;
    } else {
        layout.firstTick = 0;
        layout.minimum = 0;
    }
}

// The bars' slots and gaps, and the points' step, of n periods.
void LayPeriodSlots(Layout& layout, int n)
{
    int slot = layout.plotWidth / (n + 1);
    int gap = slot / n;
    if (n > 10 || gap < 0) {
        gap = 0;
        slot = layout.plotWidth / n;
    }
    if (slot == 0) {
        slot = 1;
        gap = 0;
    }
    layout.slot = slot;
    layout.gap = gap;
    layout.pointStep = n > 1 ? double(layout.plotWidth) / (n - 1) : layout.plotWidth / 2.0;
}

} // namespace statslayout

void CStatsGraph::LayOverlays(Layout& layout) const
{
    // An overlay is drawn, and takes a legend row, only with a value in a
    // period of the graph: a year outside both statistics sets, or one
    // without data for this variable, has no line to show.
    for (int k = 0; k < 3; ++k) {
        const Overlay& ov = m_overlays[k];
        const int periods = std::min(layout.periods, int(ov.periods.size()));
        if (ov.year <= 0 || std::none_of(ov.periods.begin(), ov.periods.begin() + periods,
                                         [](const OverlayPeriod& op) { return op.has; })) {
            continue;
        }
        layout.drawnOverlays.push_back(k);
        MarkerCounts& counts = layout.markerCounts[k];
        for (int j = 0; j < periods; ++j) {
            const int marks = FireMarks(ov.periods[size_t(j)]);
            layout.fireMarks = layout.fireMarks || marks != 0;
            if (marks & kMultiFire) {
                ++counts.multi;
                ++counts.fire;
            }
            if (marks & kLargeFire) {
                ++counts.large;
                if (!(marks & kMultiFire)) {
                    ++counts.fire;
                }
            }
            if (marks & kFireDay) {
                ++counts.fire;
            }
        }
    }
}

CStatsGraph::Layout CStatsGraph::LayOut(int l, int t, int r, int b, const GraphDrawContext& context) const
{
    Layout layout;
    if (context.bPrinting) {
        l = 0;
        t = 0;
        r = context.page.width();
        b = context.page.height();
    }
    layout.outerBottom = b;
    if (!m_projection.unrated.isEmpty()) {
        b = statslayout::LayUnratedNote(layout, m_projection.unrated, t, b);
    }
    statslayout::LayPlotArea(layout, l, t, r, b);
    statslayout::ScaleValues(layout, m_dMax, m_dMin, m_projectedDays, m_dTickStep);
    layout.periods = int(m_periods.size());
    layout.bars = m_options.m_nGraphType == 1;
    if (!layout.HasPlot()) {
        return layout;
    }
    statslayout::LayPeriodSlots(layout, layout.periods);
    for (const Period& p : m_periods) {
        layout.observations += p.count;
    }
    LayOverlays(layout);
    return layout;
}
