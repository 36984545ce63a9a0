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
        // The note of the unrated projected days under the graph, as high as
        // the tick font but in the face's own widths, a row a line.
        for (const QString& line : m_projection.unrated.split(QLatin1Char('\n'))) {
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
    }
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

    // Projected days widen the range (the tick step stays); the minimum
    // goes down to a multiple of the step.
    layout.maximum = m_dMax;
    layout.minimum = m_dMin;
    for (double v : m_projectedDays) {
        layout.maximum = std::max(layout.maximum, v);
        layout.minimum = std::min(layout.minimum, v);
    }
    layout.tickStep = m_dTickStep > 0 ? m_dTickStep : 1;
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

    const int n = int(m_periods.size());
    layout.periods = n;
    layout.bars = m_options.m_nGraphType == 1;
    if (!layout.HasPlot()) {
        return layout;
    }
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
    for (const Period& p : m_periods) {
        layout.observations += p.count;
    }

    // An overlay is drawn, and takes a legend row, only with a value in a
    // period of the graph: a year outside both statistics sets, or one
    // without data for this variable, has no line to show.
    for (int k = 0; k < 3; ++k) {
        const Overlay& ov = m_overlays[k];
        const int periods = std::min(n, int(ov.periods.size()));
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
    return layout;
}
