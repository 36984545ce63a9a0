/*
 * Counts days per value class and draws them as bars, with all days, fire days, large fire days
 * and multi fire days sharing the same class positions. OnInitialUpdate has to run first: it fills
 * the counts and the axis maximum, and stores the filtered count in the shared FireDayData, where
 * the layout reads it back. Drawing computes a complete Layout before painting anything, and
 * LeastSize runs the same layout without painting to learn whether a size shows everything.
 */
#include "output/CumulativeGraphs.h"

#include "database/ValueFilter.h"
#include "output/CumulativeGraphLayout.h"
#include "output/FireDayData.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"

#include <QBrush>
#include <QLine>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <algorithm>
#include <vector>

using namespace cumulative;

namespace {

// The bars' frequency ticks, class ticks and labels, legend, options,
// variable name and stamp.
struct BarsGeometry
{
    // Pixels, except maxCount, the count at the top of the plot. tick is the y where the class
    // ticks end; boxX and boxW place the legend's boxes.
    int barW = 0, gap = 0, half = 0, tick = 0, maxCount = 1, boxX = 0, boxW = 0;
};

// Depends only on the counts and the layout, so laying out and painting can each call it and get
// the same bar positions.
BarsGeometry BarsOf(const CCumulativeBars& g, const Layout& l)
{
    BarsGeometry b;
    // At least 1, because bar heights and tick positions are divided by it.
    b.maxCount = std::max(1, g.m_nMaxCount);
    const int classes = std::max(1, g.m_nClasses);
    // One slot more than there are classes keeps the last bar inside the plot. With plotW 900 and
    // 8 classes a slot is 100, barW 66 and gap 33: bars repeat every 99 pixels, and the last ends
    // 792 pixels from the axis.
    const int slot = l.plotW / (classes + 1);
    b.barW = (2 * slot) / 3;
    b.gap = slot / 3;
    b.half = b.barW / 2;
    b.tick = l.yBottom + (l.bottom - l.yBottom) / 10;
    b.boxW = std::max(3, l.W10 / 10);
    b.boxX = l.left + std::max(l.W10 / 10, 1 + kTextGap);
    return b;
}

Layout LayOutBarsWith(const CCumulativeBars& g, int left, int top, int right, int bottom,
                      const GraphDrawContext& context, int textShrink)
{
    Layout l =
        LayOutFrame(left, top, right, bottom, context, g.m_pFireStats, "Frequency", textShrink);
    const BarsGeometry b = BarsOf(g, l);

    // Days come whole: no tick between two counts.
    const double step = std::max(1.0, GetAxisTickStep(b.maxCount));
    // The maximum itself gets no tick. With maxCount 20 and plotH 400, the tick for 5 lies 100
    // pixels above the axis.
    for (double value = 0; step > 0 && value < b.maxCount; value += step) {
        const int y = l.yBottom - int(value / b.maxCount * l.plotH);
        LeftTick(l, y, y + l.labelOffset, CFormat("%.0f", value));
    }

    // Thins the labels while every class keeps its tick: 25 classes give 3, so classes 0, 3, 6 and
    // so on are labelled.
    const int every = std::max(1, g.m_nClasses) / 10 + 1;
    const FireDayData* s = g.m_pFireStats;
    const double width = s ? s->m_dBinSize : 1;
    const double low =
        s && g.m_nFirst >= 0 && g.m_nFirst < int(s->m_pAllDays.size()) ? s->m_pAllDays[size_t(g.m_nFirst)] : 0;
    // Start and step must match the loop in DrawGraph, or the ticks no longer stand under their
    // bars.
    int centre = l.xAxis + b.barW;
    for (int i = 0; i < int(g.m_pAllDayCounts.size()); ++i, centre += b.barW + b.gap) {
        l.ticks.push_back(QLine(centre, l.yBottom, centre, b.tick));
        l.boxes.Add(QRect(QPoint(centre, l.yBottom), QPoint(centre, b.tick)));
        if (i % every == 0) {
            TickLabel(l, centre, b.tick, CFormat(width >= 1 ? "%.0f" : "%.1f", low + i * width));
        }
    }

    // Under the axis labels: the legend at the left with its boxes, the
    // fire options, the variable's name and the stamp, in that order of
    // need.
    const QStringList legend = {"Multi Fire Days", "Large Fire Days", "Fire Days", "All Days"};
    QStringList options;
    if (s) {
        options = {CFormat("Multi = %d+", s->m_nMFDFires), CFormat("Large = %d+", s->m_nLFAcres), s->CauseText()};
        LayOutFilter(l, s->Filter(), s->m_nFilteredCount, int(s->m_pAllDays.size()), options);
    }
    // Only after the class labels, since the rows start below the lowest label that TickLabel has
    // recorded. The options count towards the row height because they share these rows.
    const std::vector<int> rows = LowerRows(l, RowExtent(l, legend + options));
    int legendRight = l.left;
    for (int i = 0; i < legend.size(); ++i) {
        if (i >= int(rows.size())) {
            l.whole = false;
            continue;
        }
        const int y = rows[size_t(i)];
        const int textX = std::max(l.left + 3 * (l.W10 / 10), TextAfter(l.textFont, b.boxX + b.boxW + kTextGap, legend[i]));
        // The right edge comes back even for an entry that was left out, so the options' column
        // does not depend on which entries found room.
        legendRight =
            std::max(legendRight, LayOutLegendEntry(l, i, y, QRect(b.boxX, y, b.boxW, l.textH), textX, legend[i]));
    }
    // The fire options, which say what was counted, before the variable's
    // name: the name can move to another row, or a smaller face.
    if (s) {
        LayOutColumn(l, SecondColumn(l, legendRight), rows, options);
    }
    LayOutVariableName(l, rows);
    if (s) {
        LayOutStamp(l, *s, rows);
    }
    l.whole = l.whole && LettersReadable(l.texts);
    return l;
}

Layout LayOutBars(const CCumulativeBars& g, int left, int top, int right, int bottom,
                  const GraphDrawContext& context)
{
    // Tries full-size letters first, then smaller ones until a layout is whole. If none is, the
    // full-size layout is used, with whatever it had to leave out.
    return LayOutShrinking([&](int textShrink) {
        return LayOutBarsWith(g, left, top, right, bottom, context, textShrink);
    });
}

} // namespace

void CCumulativeBars::OnInitialUpdate()
{
    m_nFirst = 0;
    // Last before first means an empty range, which is what remains when there are no statistics.
    m_nLast = -1;
    m_nClasses = 0;
    m_nMaxCount = 1;
    m_pAllDayCounts.clear();
    m_pFireDayCounts.clear();
    m_pLargeDayCounts.clear();
    m_pMultiDayCounts.clear();
    if (!m_pFireStats) {
        return;
    }
    FireDayData& s = *m_pFireStats;
    s.m_nFilteredCount = 0;
    const std::vector<double>& all = s.m_pAllDays;
    const int n = int(all.size());
    m_nLast = n - 1;
    const ValueFilter filter = s.Filter();
    // The kept values run from m_nFirst to m_nLast; with none kept there
    // are no classes and no bars.
    if (filter.IsSet() && !filter.reversed) {
        // Stops at the first kept value, so m_pAllDays has to be in ascending order; the class
        // range below relies on that too.
        while (m_nFirst < n && filter.LeavesOut(all[size_t(m_nFirst)])) {
            ++m_nFirst;
        }
        s.m_nFilteredCount = m_nFirst;
    } else if (filter.IsSet()) {
        while (m_nLast >= 0 && filter.LeavesOut(all[size_t(m_nLast)])) {
            --m_nLast;
        }
        s.m_nFilteredCount = n - 1 - m_nLast;
    }
    // Covers an empty list as well as a filter that left everything out, before the list is
    // indexed. The filtered count is already stored, so the layout can still report it.
    if (m_nFirst > m_nLast) {
        return;
    }
    const double low = all[size_t(m_nFirst)], high = all[size_t(m_nLast)];
    const double width = s.m_dBinSize;
    m_nClasses = 1;
    if (width > 0) {
        const double classes = (high - low) / width + 1;
        // The range is checked before the conversion because an out-of-range double has no defined
        // int value. Outside it, all values share one class.
        m_nClasses = classes >= 1 && classes < 1e6 ? int(classes) : 1;
    }
    m_pAllDayCounts.assign(size_t(m_nClasses), 0);
    m_pFireDayCounts.assign(size_t(m_nClasses), 0);
    m_pLargeDayCounts.assign(size_t(m_nClasses), 0);
    m_pMultiDayCounts.assign(size_t(m_nClasses), 0);
    auto classOf = [&](double v) {
        if (width <= 0) {
            return 0;
        }
        // Classes are centred on low + i * width, the value on their label. With low 10 and width
        // 10, 14 falls in class 0 and 15 in class 1. With high 47 there are 4 classes, and 47
        // gives 4.2, which is held to the last index, 3.
        const double c = (v - low + width / 2) / width;
        return c <= 0 ? 0 : int(std::min(c, double(m_nClasses - 1)));
    };
    for (int i = m_nFirst; i <= m_nLast && i < n; ++i) {
        ++m_pAllDayCounts[size_t(classOf(all[size_t(i)]))];
    }
    // These lists are tested value by value, since m_nFirst and m_nLast are positions in
    // m_pAllDays only.
    auto countSet = [&](const std::vector<double>& set, std::vector<int>& counts) {
        for (double v : set) {
            if (filter.LeavesOut(v)) {
                continue;
            }
            ++counts[size_t(classOf(v))];
        }
    };
    countSet(s.m_pFireDays, m_pFireDayCounts);
    countSet(s.m_pLargeFireDays, m_pLargeDayCounts);
    countSet(s.m_pMultiFireDays, m_pMultiDayCounts);
    const int largest = *std::max_element(m_pAllDayCounts.begin(), m_pAllDayCounts.end());
    // A tenth of headroom above the tallest bar, in whole days: 47 becomes 51, while anything
    // below 10 gains nothing.
    m_nMaxCount = largest + largest / 10;
    if (m_nMaxCount == 0) {
        m_nMaxCount = 1;
    }
}

void CCumulativeBars::DrawGraph(QPainter& dc, int left, int top, int right, int bottom)
{
    DrawGraph(dc, left, top, right, bottom, GraphDrawContext::FromPainter(dc));
}

void CCumulativeBars::DrawGraph(QPainter& dc, int left, int top, int right, int bottom,
                                const GraphDrawContext& context)
{
    // When printing, the layout takes the page's size instead of the given rectangle, so
    // everything below is positioned from l and not from the parameters.
    const Layout l = LayOutBars(*this, left, top, right, bottom, context);
    const BarsGeometry b = BarsOf(*this, l);
    dc.save();
    PaintFrame(dc, l);
    const QPen thinPen = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen largePen = MakePen(PS_SOLID, 1, kLargeColour);
    const QPen multiPen = MakePen(PS_SOLID, 1, kMultiColour);
    const QBrush fireBrush = MakeSolidBrush(kFireColour);
    const QBrush largeBrush = MakeHatchBrush(HS_FDIAGONAL, kLargeColour);
    const QBrush multiBrush = MakeHatchBrush(HS_BDIAGONAL, kMultiColour);

    auto height = [&](const std::vector<int>& counts, int i) {
        // A class beyond the end of a list counts as zero.
        const int c = i < int(counts.size()) ? counts[size_t(i)] : 0;
        return int(double(c) / b.maxCount * l.plotH);
    };
    int centre = l.xAxis + b.barW;
    for (int i = 0; i < int(m_pAllDayCounts.size()); ++i, centre += b.barW + b.gap) {
        const int x0 = centre - b.half, x1 = centre + b.half;
        // The order matters, as the four share one place: the solid fire bar lies at the bottom,
        // then the outline of all days, then the two hatches, which slant opposite ways.
        int h = height(m_pFireDayCounts, i);
        dc.setPen(thinPen);
        dc.setBrush(fireBrush);
        if (h > 0)
            DrawRectangle(dc, x0, l.yBottom - h, x1, l.yBottom);
        h = height(m_pAllDayCounts, i);
        // An open, unfilled outline, so the fire bar inside it stays visible.
        dc.drawPolyline(QPolygon({QPoint(x0, l.yBottom), QPoint(x0, l.yBottom - h),
                                  QPoint(x1, l.yBottom - h), QPoint(x1, l.yBottom)}));
        h = height(m_pLargeDayCounts, i);
        dc.setPen(largePen);
        dc.setBrush(largeBrush);
        if (h > 0)
            DrawRectangle(dc, x0, l.yBottom - h, x1, l.yBottom);
        h = height(m_pMultiDayCounts, i);
        dc.setPen(multiPen);
        dc.setBrush(multiBrush);
        if (h > 0)
            DrawRectangle(dc, x0, l.yBottom - h, x1, l.yBottom);
    }

    // The legend's boxes beside their texts.
    const struct
    {
        const QPen& pen;
        // Indexed by the legend's entry number, so the order must follow the legend list in
        // LayOutBarsWith. A null brush leaves the box empty, like the outline for all days.
        const QBrush* brush;
    } boxes[] = {{multiPen, &multiBrush}, {largePen, &largeBrush}, {thinPen, &fireBrush}, {thinPen, nullptr}};
    for (const auto& [i, y] : l.legend) {
        dc.setPen(boxes[i].pen);
        dc.setBrush(boxes[i].brush ? *boxes[i].brush : Qt::NoBrush);
        DrawRectangle(dc, b.boxX, y, b.boxX + b.boxW, y + l.textH);
    }
    // Last, so that no bar covers a tick or a text.
    PaintTicksAndTexts(dc, l);
    dc.restore();
}

QSize CCumulativeBars::LeastSize(QSize shown, const LeastSizeGuess& guess) const
{
    return LeastWholeSize(shown, kMadeForShape, [this](QSize size) {
        return LayOutBars(*this, 0, 0, size.width(), size.height(), GraphDrawContext()).whole;
    }, guess);
}

QString CCumulativeBars::ReadOutX(int x, int w, int h) const
{
    // An empty string means there is nothing to read from; "NA" means the position is outside the
    // plot.
    if (w <= 0 || h <= 0 || !m_pFireStats) {
        return {};
    }
    const ClientLayout c = ClientOf(w, h);
    if (x < c.xl || x > c.xr) {
        return "NA";
    }
    const int slot = (c.xr - c.xl) / (std::max(1, m_nClasses) + 1);
    // Divided in the same whole-pixel steps as in BarsOf. It becomes 0 when the classes outnumber
    // the pixels, hence the test before dividing by it.
    const int step = (2 * slot) / 3 + slot / 3;
    const double first = m_pFireStats->m_pAllDays.empty() ? 0 : m_pFireStats->m_pAllDays.front();
    const double value = (step > 0 ? double(x - c.xl) / step : 0) + first - 1;
    return CFormat(m_pFireStats->m_nVarID == 9 ? "%.2f" : "%.0f", value);
}

QString CCumulativeBars::ReadOutY(int y, int w, int h) const
{
    if (w <= 0 || h <= 0 || !m_pFireStats) {
        return {};
    }
    const ClientLayout c = ClientOf(w, h);
    if (y < c.yt || y > c.yb) {
        return "NA";
    }
    // y grows downwards, hence the minus sign. With yt 100, yb 300 and a maximum of 22, y 200
    // reads 11.
    const double value = c.yb > c.yt ? -double(m_nMaxCount) * (y - c.yb) / (c.yb - c.yt) : 0;
    return CFormat("%.0f", value);
}

