/*
 * Draws the percentile curves of four day sets on one value axis and turns click positions back
 * into a value or a percentage. LayOutPcnt places frame, ticks, legend and texts; DrawGraph paints
 * from that layout and LeastSize tests it, so both work from the same arrangement. ValueRange sets
 * the horizontal scale for ticks, curves and read-outs alike, and Kept filters the day sets before
 * they are counted. The sets must be ascending, because their ends are taken as extremes and
 * Fraction uses a binary search.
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
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <algorithm>
#include <vector>

using namespace cumulative;

namespace {

// The fire-day curves' pen width.
int CurveWidth(const GraphDrawContext& context)
{
    // The product is truncated: a ratio of 6.25 gives 18 pixels. A ratio of 1 or less keeps 3, so
    // a coarse printer never thins the curves.
    return context.bPrinting && context.dpiRatio > 1 ? int(3 * context.dpiRatio) : 3;
}

// Where the percentile graph's legend draws its sample lines.
struct SampleLine
{
    int x0 = 0, x1 = 0;
};

SampleLine SampleOf(const Layout& l, int w)
{
    // The lower bound keeps half the pen plus a text gap clear of the left edge when W10 is small.
    // The line below likewise keeps the sample at least two pen widths long.
    const int x0 = l.left + std::max(l.W10 / 8, 1 + kTextGap + (w + 1) / 2);
    return {x0, std::max(x0 + l.W10 / 2 - 1, x0 + 2 * w)};
}

Layout LayOutPcntWith(const CCumulativePcnt& g, int left, int top, int right, int bottom,
                      const GraphDrawContext& context, int textShrink)
{
    Layout l =
        LayOutFrame(left, top, right, bottom, context, g.m_pFireStats, "Percentile", textShrink);
    for (int k = 1; k <= 10; ++k) {
        // Multiplying before dividing keeps rounding from adding up: with plotH 205 the tenth tick
        // lands exactly 205 above the bottom.
        const int y = l.yBottom - (k * l.plotH) / 10;
        LeftTick(l, y, y + l.labelOffset, CFormat("%d", 10 * k));
    }

    double low = 0, high = 1, range = 1;
    g.ValueRange(low, high, range);
    const double step = GetAxisTickStep(range);
    int k0 = 0;
    while (step > 0 && k0 * step > low) {
        --k0;
    }
    const int tick = l.yBottom + (l.bottom - l.yBottom) / 10;
    // The loop ends only when a tick passes the right edge, so a step of 0 must not enter it.
    for (int i = 0; step > 0; ++i) {
        const int x = l.xAxis + int(i * step / range * l.plotW);
        if (x > l.xRight) {
            break;
        }
        l.ticks.push_back(QLine(x, l.yBottom, x, tick));
        l.boxes.Add(QRect(QPoint(x, l.yBottom), QPoint(x, tick)));
        TickLabel(l, x, tick, CFormat(step < 1 ? "%.1f " : "%.0f ", (k0 + i) * step));
    }

    // Without statistics only the frame, the ticks and an empty name are laid out; the code below
    // dereferences the pointer.
    if (!g.m_pFireStats) {
        LayOutVariableName(l, {});
        l.whole = l.whole && LettersReadable(l.texts);
        return l;
    }
    const FireDayData& s = *g.m_pFireStats;
    // Under the axis labels: the legend at the left with its sample
    // lines, the fire options, the variable's name and the stamp, in
    // that order of need.
    const QStringList legend = {"Multi Fire Day", "Large Fire Day", "Fire Day", "All Days"};
    QStringList options = {CFormat("Multi = %d+", s.m_nMFDFires), CFormat("Large = %d+", s.m_nLFAcres),
                           s.CauseText()};
    const int count = int(s.m_pAllDays.size());
    // The second argument is the number of days filtered out: 100 days with 90 kept passes 10.
    LayOutFilter(l, s.Filter(), count - int(g.Kept(s.m_pAllDays).size()), count, options);
    const std::vector<int> rows = LowerRows(l, RowExtent(l, legend + options));
    const int w = CurveWidth(context);
    const SampleLine sample = SampleOf(l, w);
    int legendRight = l.left;
    for (int i = 0; i < legend.size(); ++i) {
        // An entry without a row is dropped and the layout marked as not whole, which is what
        // makes LeastSize turn this size down.
        if (i >= int(rows.size())) {
            l.whole = false;
            continue;
        }
        const int y = rows[size_t(i)];
        const int ly = y + l.textH / 2;
        const int textX = TextAfter(l.textFont, sample.x1 + (w + 1) / 2 + 1 + kTextGap, legend[i]);
        // The mark covers the stroke's thickness, not just its centre line: QRect includes both
        // corners, so a pen of 3 reserves ly - 1 to ly + 1.
        const QRect mark(QPoint(sample.x0 - w / 2, ly - w / 2), QPoint(sample.x1 + w / 2, ly + w / 2));
        legendRight = std::max(legendRight, LayOutLegendEntry(l, i, y, mark, textX, legend[i]));
    }
    // The second column is placed from the widest legend entry, so the legend has to be laid out
    // first.
    LayOutColumn(l, SecondColumn(l, legendRight), rows, options);
    LayOutVariableName(l, rows);
    LayOutStamp(l, s, rows);
    l.whole = l.whole && LettersReadable(l.texts);
    return l;
}

Layout LayOutPcnt(const CCumulativePcnt& g, int left, int top, int right, int bottom,
                  const GraphDrawContext& context)
{
    return LayOutShrinking([&](int textShrink) {
        return LayOutPcntWith(g, left, top, right, bottom, context, textShrink);
    });
}

} // namespace

double CCumulativePcnt::Fraction(const std::vector<double>& set, double v)
{
    // The empty test must come first, as front() and back() need an element.
    if (set.empty() || v < set.front()) {
        return 0;
    }
    if (v >= set.back()) {
        return 1;
    }
    const auto it = std::upper_bound(set.begin(), set.end(), v);
    return double(it - set.begin() - 1) / double(set.size());
}

std::vector<double> CCumulativePcnt::Kept(const std::vector<double>& set) const
{
    return m_pFireStats ? m_pFireStats->Filter().Kept(set) : set;
}

// Relies on ascending order. Low stays 0 unless the smallest value is negative: 12 to 80 gives 0,
// 80 and range 80, while -5 to 30 gives -5, 30 and 35. No values give 0 to 1. A lone 0 would give
// range 0, which becomes 1 because callers divide by it.
void CCumulativePcnt::ValueRange(double& low, double& high, double& range) const
{
    const std::vector<double> all = m_pFireStats ? Kept(m_pFireStats->m_pAllDays) : std::vector<double>();
    high = !all.empty() ? all.back() : 1.0;
    low = !all.empty() && all.front() <= 0 ? all.front() : 0;
    range = high - low;
    if (range <= 0) {
        range = 1;
    }
}

void CCumulativePcnt::DrawGraph(QPainter& dc, int left, int top, int right, int bottom)
{
    DrawGraph(dc, left, top, right, bottom, GraphDrawContext::FromPainter(dc));
}

void CCumulativePcnt::DrawGraph(QPainter& dc, int left, int top, int right, int bottom,
                                const GraphDrawContext& context)
{
    const Layout l = LayOutPcnt(*this, left, top, right, bottom, context);
    dc.save();
    PaintFrame(dc, l);
    const QPen thinPen = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen axisPen = MakePen(PS_SOLID, 2, RGB(0, 0, 0));
    if (m_pFireStats) {
        const FireDayData& s = *m_pFireStats;
        double low = 0, high = 1, range = 1;
        ValueRange(low, high, range);
        const double dv = s.m_nVarID == 9 ? 0.05 : 1.0;
        auto xOf = [&](double v) { return l.xAxis + int((v - low) / range * l.plotW); };
        // Walks one curve for any set, leaving the drawing to the two callbacks. It starts on the
        // axis at the set's first value, then samples from low to high in steps of dv.
        auto curve = [&](const std::vector<double>& set, auto&& moveTo, auto&& lineTo) {
            moveTo(xOf(set.empty() ? 0 : set.front()), l.yBottom);
            for (int i = 0;; ++i) {
                const double v = low + i * dv;
                // The tolerance keeps the last sample when rounding lifts it just over high: 3 *
                // 0.05 comes out slightly above 0.15.
                if (v > high + 1e-9) {
                    break;
                }
                lineTo(xOf(v), int(l.yBottom - l.plotH * Fraction(set, v)));
            }
        };
        // All days: plain lines, none when the filter kept no value.
        const std::vector<double> all = Kept(s.m_pAllDays);
        // With no days at all the line is still drawn, flat on the axis, since Fraction is 0 for
        // an empty set.
        if (!all.empty() || s.m_pAllDays.empty()) {
            QPoint current;
            dc.setPen(axisPen);
            curve(
                all, [&](int x, int y) { current = QPoint(x, y); },
                [&](int x, int y) {
                    dc.drawLine(current, QPoint(x, y));
                    current = QPoint(x, y);
                });
        }
        const int w = CurveWidth(context);
        // Pattern lengths follow the pen width, so they keep their proportions in print: a pen of
        // 3 gives 6, 6 here and 1, 6 below.
        const std::vector<int> largePattern = {2 * w, 2 * w};
        const std::vector<int> multiPattern = {1, 2 * w};
        auto patterned = [&](const std::vector<double>& set, const std::vector<int>& pattern,
                             int colour) {
            if (set.empty()) {
                return;
            }
            QPainterPath path;
            CPatternLine line(path, pattern.empty() ? nullptr : pattern.data(),
                              int(pattern.size()));
            curve(
                set, [&](int x, int y) { line.MoveTo(x, y); },
                [&](int x, int y) { line.LineTo(x, y); });
            StrokePathWithPen(colour, dc, path, true, w);
        };
        patterned(Kept(s.m_pFireDays), {}, kFireColour);
        patterned(Kept(s.m_pLargeFireDays), largePattern, kLargeColour);
        patterned(Kept(s.m_pMultiFireDays), multiPattern, kMultiColour);

        // The legend's sample lines beside their texts.
        const SampleLine sample = SampleOf(l, w);
        const std::vector<int> solid;
        // Both arrays are indexed by legend position and must keep the order of the legend list in
        // LayOutPcntWith. An empty pattern means an unbroken thick stroke; nullptr selects the
        // thin line of all days.
        const std::vector<int>* patterns[] = {&multiPattern, &largePattern, &solid, nullptr};
        const int colours[] = {kMultiColour, kLargeColour, kFireColour, 0};
        for (const auto& [i, y] : l.legend) {
            // Same centre line as in the layout, so the sample falls inside the mark reserved
            // there.
            const int ly = y + l.textH / 2;
            if (const std::vector<int>* pattern = patterns[i]) {
                QPainterPath path;
                CPatternLine line(path, pattern->empty() ? nullptr : pattern->data(), int(pattern->size()));
                line.MoveTo(sample.x0, ly);
                line.LineTo(sample.x1, ly);
                StrokePathWithPen(colours[i], dc, path, true, w);
            } else {
                dc.setPen(thinPen);
                dc.drawLine(sample.x0, ly, sample.x1, ly);
            }
        }
    }
    PaintTicksAndTexts(dc, l);
    dc.restore();
}

QSize CCumulativePcnt::LeastSize(QSize shown, const LeastSizeGuess& guess) const
{
    // Sizes are tried with a default context, so the answer holds for the screen and not for a
    // printer.
    return LeastWholeSize(shown, kMadeForShape, [this](QSize size) {
        return LayOutPcnt(*this, 0, 0, size.width(), size.height(), GraphDrawContext()).whole;
    }, guess);
}

QString CCumulativePcnt::ReadOutX(int x, int w, int h) const
{
    if (w <= 0 || h <= 0 || !m_pFireStats) {
        return {};
    }
    const ClientLayout c = ClientOf(w, h);
    if (x < c.xl || x > c.xr) {
        return "NA";
    }
    double low = 0, high = 1, range = 1;
    ValueRange(low, high, range);
    // Inverse of the curves' x mapping: with the plot from 50 to 450, low 0 and range 80, a click
    // at 250 reads 40. A plot without width reads low instead of dividing by 0.
    const double value = c.xr > c.xl ? double(x - c.xl) / (c.xr - c.xl) * range + low : low;
    return CFormat(m_pFireStats->m_nVarID == 9 ? "%.2f" : "%.0f", value);
}

QString CCumulativePcnt::ReadOutY(int y, int w, int h) const
{
    if (w <= 0 || h <= 0 || !m_pFireStats) {
        return {};
    }
    const ClientLayout c = ClientOf(w, h);
    if (y < c.yt || y > c.yb) {
        return "NA";
    }
    // Pixels grow downwards, so the difference is negative and -100 turns it into a percentage:
    // with yt 20 and yb 220, a click at 70 reads 75.
    const double value = c.yb > c.yt ? double(y - c.yb) / (c.yb - c.yt) * -100 : 0;
    return CFormat("%.0f", value);
}

