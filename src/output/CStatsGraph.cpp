#include "output/CStatsGraph.h"

#include "output/GraphHelpers.h"
#include "output/LineStyles.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

double CriticalValue(const std::vector<double>& sorted, double p)
{
    if (sorted.empty()) {
        return 0;
    }
    const int n = int(sorted.size());
    return sorted[size_t(std::clamp(int(n * p), 0, n - 1))];
}

void CStatsGraph::FinishPrepare(std::vector<double> allValues)
{
    std::sort(allValues.begin(), allValues.end());
    m_dOverallCP1 = CriticalValue(allValues, m_options.m_dCP1);
    m_dOverallCP2 = CriticalValue(allValues, m_options.m_dCP2);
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

int CStatsGraph::YOf(double v) const
{
    const double range = m_dMax - m_dMin;
    if (range <= 0) {
        return m_PB;
    }
    return m_PB - int((v - m_dMin) / range * m_H);
}

void CStatsGraph::DrawGraph(QPainter& dc, int l, int t, int r, int b)
{
    DrawGraph(dc, l, t, r, b, GraphDrawContext::FromPainter(dc));
}

// What one drawing shares between its steps: the layout, the pens and fonts,
// the boxes of the texts written so far.
struct CStatsGraph::Frame
{
    Frame(QPainter& painter, const GraphDrawContext& drawContext, const CGraphOptions& o, int l, int t, int r, int b)
        : dc(painter), context(drawContext), L(l), T(t), R(r), B(b), lm((R - L) / 8), PL(L + lm),
          PR(R - (R - L) / 80), PT(T + (B - T) / 10), PB(B - 2 * ((B - T) / 10)), W(PR - PL), H(PB - PT),
          axisPen(MakePen(PS_SOLID, 2, RGB(0, 0, 0))), thinPen(MakePen(PS_SOLID, 1, RGB(0, 0, 0))),
          cpTicPen(MakePen(PS_SOLID, 1, RGB(204, 0, 0))), rangePen(MakePen(PS_SOLID, 1, RGB(200, 200, 200))),
          hGridPen(MakePen(LineStyleFromName(o.m_strHorizontalLineStyle), 1, RGB(200, 200, 200))),
          vGridPen(MakePen(LineStyleFromName(o.m_strVerticalLineStyle), 1, RGB(200, 200, 200))),
          titleFont(MakeFont({"helvetica", (PT - T) / 2, lm / 6, 700, 0})),
          verticalFont(MakeFont({"helvetica", lm / 4, (PT - T) / 4, 700, 900})),
          tickFont(MakeFont({"helvetica", (PT - T) / 3, lm / 10, 400, 0})),
          barBrush(MakeSolidBrush(RGB(221, 221, 221))), whiteBrush(MakeSolidBrush(RGB(255, 255, 255)))
    {
    }

    // Every text goes through Write, which keeps its box so that the texts
    // placed later can keep clear of it.
    void Write(int x, int y, const QString& text, int align, int escapement = 0)
    {
        DrawAnchoredText(dc, x, y, text, align, escapement);
        boxes.Add(TextInkRect(dc.font(), x, y, text, align, escapement));
    }
    // The x of period j: a bar's middle, or the line's point.
    int PointX(int j) const { return bars ? PL + j * (s + g) + (s + g) / 2 : PL + int(j * d); }

    QPainter& dc;
    const GraphDrawContext& context;
    const int L, T, R, B;
    const int lm, PL, PR, PT, PB, W, H;
    const QPen axisPen, thinPen, cpTicPen, rangePen, hGridPen, vGridPen;
    const QFont titleFont, verticalFont, tickFont;
    const QBrush barBrush, whiteBrush;
    LabelBoxes boxes{2};

    // The tick font's "M", and the fire marker sizes from it.
    QSize mSize;
    int h = 0, mw = 0, mh = 0, cr = 0;
    int n = 0;        // periods
    double range = 0; // of the value axis
    // Period slot and gap of bars, point spacing of lines.
    int s = 0, g = 0;
    double d = 0;
    bool bars = false;
    std::vector<int> gridYs; // the horizontal grid lines
    int labels = 0;         // period labels so far, alternating two rows
    int firstColumnEnd = 0; // right end of the legend's first column
    bool anyOverlay = false;
    struct FireLegendRow
    {
        QString text;
        int shape; // 0 circle, 1 upward triangle, 2 downward triangle
    };
    std::vector<FireLegendRow> fireRows;
    int mx = 0;         // the fire legend's marker column
    QRect legendGround; // kept free for the fire legend
};

namespace {

CPatternLine PatternPath(QPainterPath& path, const std::vector<int>& pattern)
{
    return CPatternLine(path, pattern.empty() ? nullptr : pattern.data(), int(pattern.size()));
}

} // namespace

void CStatsGraph::DrawGraph(QPainter& dc, int L, int T, int R, int B, const GraphDrawContext& context)
{
    if (context.bPrinting) {
        L = 0;
        T = 0;
        R = context.page.width();
        B = context.page.height();
    }
    const CGraphOptions& o = m_options;

    dc.save();
    BeginGraphPainting(dc);
    if (!context.bPrinting) {
        dc.fillRect(QRect(QPoint(L, T), QPoint(R - 1, B - 1)), Qt::white);
    }

    Frame f(dc, context, o, L, T, R, B);
    m_PB = f.PB;
    m_H = f.H;

    m_legend.clear();
    m_fireLegend.clear();
    for (MarkerCounts& counts : m_markerCounts) {
        counts = {};
    }

    // Projected days widen the range (the tick step stays).
    for (double v : m_projectedDays) {
        m_dMax = std::max(m_dMax, v);
        m_dMin = std::min(m_dMin, v);
    }

    // Frame and axes.
    dc.setBrush(f.whiteBrush);
    dc.setPen(f.thinPen);
    DrawRectangle(dc, L, T, R, B);
    dc.drawPolyline(QPolygon({QPoint(L, T), QPoint(L, B - 1), QPoint(R - 1, B - 1), QPoint(R - 1, T), QPoint(L, T)}));
    dc.setPen(f.axisPen);
    dc.drawPolyline(QPolygon({QPoint(f.PL, f.PT), QPoint(f.PL, f.PB), QPoint(f.PR, f.PB)}));

    const int centre = f.PL + f.W / 2;
    const QString periods = DrawTitles(f, centre);
    // Placed last, clear of the texts below the plot.
    const int periodsY = f.PB + 2 * ((B - f.PB) / 3);
    dc.setFont(f.verticalFont);
    f.Write(L + f.lm / 3, (f.PB + f.PT) / 2, o.m_strVarName, TA_CENTER | TA_BASELINE, 900);

    f.n = int(m_periods.size());
    dc.setFont(f.tickFont);
    f.mSize = TextExtent(dc, "M");
    f.h = f.mSize.height();
    f.mw = std::max(1, f.mSize.width() / 3);
    f.mh = std::max(1, f.h / 2);
    f.cr = std::max(1, f.mSize.width() / 6);
    f.anyOverlay = std::any_of(std::begin(m_overlays), std::end(m_overlays),
                               [](const Overlay& ov) { return ov.year > 0; });
    if (o.m_bFireDays) f.fireRows.push_back({"Fire Day", 0});
    if (o.m_bLargeFireDays) f.fireRows.push_back({CFormat("Large Fire Day (%d+)", o.m_nLargeFireSize), 1});
    if (o.m_bMultiFireDays) f.fireRows.push_back({CFormat("Multi Fire Day (%d+)", o.m_nMultiFireCount), 2});
    m_nObservations = 0;
    if (f.n > 0 && f.H > 0 && f.W > 0) {
        DrawPlot(f);
    }
    dc.setPen(QColor(Qt::black));
    const LabelBoxes::Placed placed =
        f.boxes.Place({f.titleFont, f.tickFont}, centre, periodsY, periods, TA_CENTER | TA_BASELINE, L + 2, R - 3);
    dc.setFont(placed.font);
    f.Write(placed.x, periodsY, placed.text, TA_CENTER | TA_BASELINE);
    m_bDrawn = true;
    dc.restore();
}

QString CStatsGraph::DrawTitles(Frame& f, int centre)
{
    QPainter& dc = f.dc;
    const int T = f.T, PT = f.PT;
    dc.setPen(QColor(Qt::black));
    dc.setFont(f.titleFont);
    f.Write(centre, T + (PT - T) / 2 + 1, m_strTitle, TA_CENTER | TA_BASELINE);
    const QString years = m_nYears >= 2 ? CFormat("%d - %d", m_nFirstYear, m_nFirstYear + m_nYears - 1)
                                        : CFormat("%d", m_nFirstYear);
    f.Write(centre, T + 5 * ((PT - T) / 6) + 4, years, TA_CENTER | TA_BASELINE);
    QString periods = CFormat("%d Day Periods", m_nPeriodLength);
    if (!m_strModelCode.isEmpty() && m_bDailyExtremes && QString("VWXYZ").contains(m_strModelCode[0])) {
        periods += m_bHighIsCritical ? " - Daily Max" : " - Daily Min";
    }
    return periods;
}

void CStatsGraph::DrawPlot(Frame& f)
{
    DrawValueAxis(f);

    // The fire legend's place at the top left of the plot is kept free
    // of the labels below; it is drawn over the overlays further on.
    // Its white ground is kept whole, so no label hides under it.
    f.mx = f.PL + f.lm / 10;
    if (f.anyOverlay && !f.fireRows.empty()) {
        int right = f.mx + f.mw;
        for (const Frame::FireLegendRow& row : f.fireRows) {
            right = std::max(right, TextInkRect(f.tickFont, f.mx + f.mw + 1, f.PT, row.text, TA_LEFT | TA_TOP).right());
        }
        const int bottom = f.PT + int(f.fireRows.size()) * (f.h + f.h / 20);
        f.legendGround = QRect(QPoint(f.PL + 2, f.PT), QPoint(std::min(right + 2, f.PR - 1), std::min(bottom, f.PB - 2)));
        f.boxes.Add(f.legendGround);
    }

    // Period geometry.
    const int n = f.n;
    int s = f.W / (n + 1);
    int g = s / n;
    if (n > 10 || g < 0) {
        g = 0;
        s = f.W / n;
    }
    if (s == 0) {
        s = 1;
        g = 0;
    }
    m_nSlot = s;
    m_nGap = g;
    f.s = s;
    f.g = g;
    f.d = n > 1 ? double(f.W) / (n - 1) : f.W / 2.0;
    f.bars = m_options.m_nGraphType == 1;

    DrawOverallLines(f);


    DrawBars(f);
    if (!f.bars) {
        DrawLines(f);
    }
    DrawCornerTexts(f);

    int drawn = 0;
    for (int slot = 0; slot < 3; ++slot) {
        if (m_overlays[slot].year > 0) {
            DrawOverlay(f, slot, drawn);
            ++drawn;
        }
    }
    if (f.anyOverlay) {
        DrawFireLegend(f);
    }
    DrawProjection(f, drawn);
}

void CStatsGraph::DrawValueAxis(Frame& f)
{
    // The minimum snapped to a multiple of the step.
    QPainter& dc = f.dc;
    const double step = m_dTickStep > 0 ? m_dTickStep : 1;
    int u = 0;
    if (m_dMin < 0) {
        u = -1;
        while (u * step > m_dMin) {
            --u;
        }
        m_dMin = u * step;
    } else {
        m_dMin = 0;
    }
    f.range = m_dMax - m_dMin;
    for (int k = 0;; ++k, ++u) {
        const int y = f.PB - int(k * step / f.range * f.H);
        if (y < f.PT) {
            break;
        }
        const double value = u * step;
        const QString label = step < 1 ? CFormat("%.2f ", value)
                              : step < 10 ? CFormat("%.0f ", value)
                                          : CFormat("%5.0f ", value);
        dc.setPen(f.thinPen);
        dc.drawLine(f.PL - f.lm / 10, y, f.PL, y);
        if (m_options.m_bHorizontalLines) {
            dc.setPen(f.hGridPen);
            dc.drawLine(f.PL, y, f.PR, y);
            f.gridYs.push_back(y);
        }
        dc.setPen(QColor(Qt::black));
        f.Write(f.PL - f.lm / 10, y, label, TA_RIGHT | TA_BASELINE);
    }
}

void CStatsGraph::DrawOverallLines(Frame& f)
{
    // Overall percentile lines, both lines before their labels. A label
    // sits on its line, or under it when the other line or another text
    // is in the way, moved along the line when both places are taken.
    QPainter& dc = f.dc;
    const CGraphOptions& o = m_options;
    auto overallLine = [&](int on, int colour, double value) {
        if (on == 1) {
            const int y = YOf(value);
            dc.setPen(MakePen(PS_SOLID, 1, colour));
            dc.drawLine(f.PL, y, f.PR, y);
        }
    };
    // The lines drawn later through the periods, which the labels keep off:
    // those of the line graph and the overlays.
    std::vector<QLine> curves;
    auto addCurve = [&](auto valueOf, int count, auto xOf) {
        std::optional<QPoint> last;
        for (int j = 0; j < count; ++j) {
            const std::optional<double> v = valueOf(j);
            if (!v) {
                last.reset();
                continue;
            }
            const QPoint point(xOf(j), YOf(*v));
            if (last) {
                curves.emplace_back(*last, point);
            }
            last = point;
        }
    };
    if (!f.bars) {
        const auto lineX = [&](int j) { return f.PL + int(j * f.d); };
        std::vector<double Period::*> series = {&Period::mean};
        if (o.m_bCP1Line) series.push_back(&Period::cp1);
        if (o.m_bCP2Line) series.push_back(&Period::cp2);
        if (o.m_bMinsLine) series.push_back(&Period::lowMean);
        if (o.m_bMaxsLine) series.push_back(&Period::highMean);
        for (double Period::*value : series) {
            addCurve(
                [&](int j) {
                    const Period& p = m_periods[size_t(j)];
                    return p.count == 0 ? std::nullopt : std::optional<double>(p.*value);
                },
                f.n, lineX);
        }
    }
    // The bars with their tics, and the fire markers at the overlays' points.
    std::vector<QRect> marks;
    for (int i = 0; f.bars && i < f.n; ++i) {
        QRect bar = BarRect(f, i);
        if (bar.isNull()) {
            continue;
        }
        const Period& p = m_periods[size_t(i)];
        for (const int y : {YOf(p.highMean), YOf(p.lowMean), YOf(p.cp1)}) {
            bar.setTop(std::min(bar.top(), y));
            bar.setBottom(std::max(bar.bottom(), y));
        }
        marks.push_back(bar);
    }
    for (const Overlay& ov : m_overlays) {
        if (ov.year > 0) {
            for (int j = 0; j < std::min(f.n, int(ov.periods.size())); ++j) {
                const OverlayPeriod& op = ov.periods[size_t(j)];
                if (op.has) {
                    const QPoint at(f.PointX(j), YOf(op.mean));
                    marks.emplace_back(at - QPoint(f.mw, f.mh), at + QPoint(f.mw, f.mh));
                }
            }
            addCurve(
                [&](int j) {
                    const OverlayPeriod& op = ov.periods[size_t(j)];
                    return op.has ? std::optional<double>(op.mean) : std::nullopt;
                },
                std::min(f.n, int(ov.periods.size())), [&](int j) { return f.PointX(j); });
        }
    }
    auto overallLabel = [&](int on, int colour, double value, double fraction, int otherY) {
        if (on != 1) {
            return;
        }
        const int y = YOf(value);
        const QString label = CFormat("%.0f%%", fraction * 100);
        const int gap = std::max(2, f.mSize.width() / 2);
        // Its own line, the other one and the grid lines: a label keeps a
        // clear pixel off each.
        std::vector<int> across = f.gridYs;
        if (otherY != std::numeric_limits<int>::min()) // the other line is drawn
            across.push_back(otherY);
        across.push_back(y);
        auto crossesLine = [&](const QRect& box) {
            const QRect clear = box.adjusted(-1, -1, 1, 1);
            return std::any_of(across.begin(), across.end(),
                               [&](int lineY) { return lineY >= clear.top() && lineY <= clear.bottom(); }) ||
                   std::any_of(curves.begin(), curves.end(),
                               [&](const QLine& c) { return LineMeetsBox(c.p1(), c.p2(), clear); }) ||
                   std::any_of(marks.begin(), marks.end(), [&](const QRect& m) { return m.intersects(clear); });
        };
        // Above its line or under it; where that crosses another line, just
        // beyond the nearest lines, nearer ones first.
        std::sort(across.begin(), across.end(),
                  [&](int a, int b) { return std::abs(a - y) < std::abs(b - y) || (std::abs(a - y) == std::abs(b - y) && a < b); });
        const QRect ink = TextInkRect(f.tickFont, f.PL + 1, y, label, TA_LEFT | TA_BASELINE);
        std::vector<int> places;
        for (const int lineY : across) {
            if (std::abs(lineY - y) <= 3 * f.h) {
                places.push_back(lineY - 2 - (ink.bottom() - y));
                places.push_back(lineY + 2 + (y - ink.top()));
            }
        }
        dc.setPen(ColorFromRGB(colour));
        auto fits = [&](const QRect& box, bool avoidLine) {
            return !f.boxes.Overlap(box) && !(avoidLine && crossesLine(box)) && box.top() > f.PT &&
                   box.bottom() < f.PB && box.right() < f.PR;
        };
        for (bool avoidLine : {true, false}) {
            for (const int anchorY : places) {
                const QRect start = TextInkRect(f.tickFont, f.PL + 1, anchorY, label, TA_LEFT | TA_BASELINE);
                // Along the line, in steps, to the first room there is.
                for (int dx = 0; start.right() + dx < f.PR; dx += std::max(2, gap / 2)) {
                    if (fits(start.translated(dx, 0), avoidLine)) {
                        f.Write(f.PL + 1 + dx, anchorY, label, TA_LEFT | TA_BASELINE);
                        return;
                    }
                }
            }
        }
        f.Write(f.PL + 1, places[0], label, TA_LEFT | TA_BASELINE);
    };
    overallLine(o.m_nOverallCP1, o.m_nOverallCP1Color, m_dOverallCP1);
    overallLine(o.m_nOverallCP2, o.m_nOverallCP2Color, m_dOverallCP2);
    const int cp1Y = o.m_nOverallCP1 == 1 ? YOf(m_dOverallCP1) : std::numeric_limits<int>::min();
    const int cp2Y = o.m_nOverallCP2 == 1 ? YOf(m_dOverallCP2) : std::numeric_limits<int>::min();
    overallLabel(o.m_nOverallCP1, o.m_nOverallCP1Color, m_dOverallCP1, o.m_dCP1, cp2Y);
    overallLabel(o.m_nOverallCP2, o.m_nOverallCP2Color, m_dOverallCP2, o.m_dCP2, cp1Y);
}

void CStatsGraph::DrawPeriodTick(Frame& f, int i, int x)
{
    QPainter& dc = f.dc;
    const int PB = f.PB, B = f.B;
    const Period& p = m_periods[size_t(i)];
    dc.setPen(f.thinPen);
    if (p.startDay != 1 && f.n >= 12 && i > 0) {
        dc.drawLine(x, PB, x, PB + (B - PB) / 15);
    } else {
        dc.drawLine(x, PB, x, PB + (B - PB) / 10);
        const int y = PB + (B - PB) / 10 + (f.labels % 2 == 1 ? f.h : 0);
        ++f.labels;
        dc.setPen(QColor(Qt::black));
        // A label at either end of the axis is moved in to stay whole and
        // clear of the frame.
        const QString label = CFormat("%d/%d", p.startMonth, p.startDay);
        const QRect box = TextInkRect(f.tickFont, x, y, label, TA_CENTER | TA_TOP);
        int dx = std::min(0, f.R - 4 - box.right());
        dx = std::max(dx, f.L + 3 - box.left());
        f.Write(x + dx, y, label, TA_CENTER | TA_TOP);
    }
    if (m_options.m_bVerticalLines) {
        dc.setPen(f.vGridPen);
        dc.drawLine(x, PB, x, f.PT);
    }
}

QRect CStatsGraph::BarRect(const Frame& f, int i) const
{
    const Period& p = m_periods[size_t(i)];
    if (p.count <= 0) {
        return {};
    }
    const int x0 = f.PL + f.g + i * (f.s + f.g);
    const int yMean = YOf(p.mean);
    int yTop = f.PB - int((p.mean + p.sd - m_dMin) / f.range * f.H);
    int yBot = f.PB - int((p.mean - p.sd - m_dMin) / f.range * f.H);
    if (m_options.m_nVariable == 8) {
        const int e = int(p.sd / f.range * f.H);
        yTop = yMean - e;
        yBot = yMean + e;
    }
    if (yTop == yBot) {
        --yTop;
        ++yBot;
    }
    return QRect(QPoint(x0, yTop), QPoint(x0 + f.s, std::min(yBot, f.PB)));
}

void CStatsGraph::DrawBars(Frame& f)
{
    // Counts the observations of every period; draws the bars and their
    // ticks only on a bar graph.
    QPainter& dc = f.dc;
    const CGraphOptions& o = m_options;
    const int s = f.s;
    int x0 = f.PL + f.g;
    for (int i = 0; i < f.n; ++i, x0 += s + f.g) {
        const Period& p = m_periods[size_t(i)];
        m_nObservations += p.count;
        if (!f.bars) {
            continue;
        }
        if (p.count > 0) {
            const int yMean = YOf(p.mean);
            const QRect bar = BarRect(f, i);
            dc.setPen(f.thinPen);
            dc.setBrush(f.barBrush);
            DrawRectangle(dc, bar.left(), bar.top(), bar.right(), bar.bottom());
            dc.setPen(f.axisPen);
            dc.drawLine(x0, yMean, x0 + s, yMean);
            if (o.m_bRangeTics) {
                const int yHigh = YOf(p.highMean);
                const int yLow = YOf(p.lowMean);
                dc.setPen(f.rangePen);
                dc.drawLine(x0, yHigh, x0 + s, yHigh);
                dc.drawLine(x0, yLow, x0 + s, yLow);
                dc.drawLine(x0 + s / 2, yHigh, x0 + s / 2, yLow);
            }
            if (o.m_bCPTics) {
                const int y = YOf(p.cp1);
                dc.setPen(f.cpTicPen);
                dc.drawLine(x0, y, x0 + s, y);
            }
        }
        DrawPeriodTick(f, i, x0);
    }
}

void CStatsGraph::DrawLines(Frame& f)
{
    QPainter& dc = f.dc;
    const CGraphOptions& o = m_options;
    const GraphDrawContext& context = f.context;
    // A polyline through one value per period, broken at empty periods.
    auto polyline = [&](const QPen& pen, double Period::*value, bool ticks) {
        bool moved = false;
        QPoint last;
        for (int i = 0; i < f.n; ++i) {
            const Period& p = m_periods[size_t(i)];
            const int x = f.PL + int(i * f.d);
            if (p.count == 0) {
                moved = false;
            } else {
                const QPoint point(x, YOf(p.*value));
                if (moved) {
                    dc.setPen(pen);
                    dc.drawLine(last, point);
                }
                last = point;
                moved = true;
            }
            if (ticks) {
                DrawPeriodTick(f, i, x);
            }
        }
    };
    const QPen avgPen = MakePen(PS_SOLID, context.Scaled(o.m_nAvgWidth), o.m_nAvgColor);
    const QPen cp1Pen = MakePen(PS_SOLID, context.Scaled(o.m_nCP1Width), o.m_nCP1Color);
    const QPen cp2Pen = MakePen(PS_SOLID, context.Scaled(o.m_nCP2Width), o.m_nCP2Color);
    const QPen minsPen = MakePen(PS_SOLID, context.Scaled(o.m_nMinsWidth), o.m_nMinsColor);
    const QPen maxsPen = MakePen(PS_SOLID, context.Scaled(o.m_nMaxsWidth), o.m_nMaxsColor);
    polyline(avgPen, &Period::mean, true);
    if (o.m_bCP1Line) polyline(cp1Pen, &Period::cp1, false);
    if (o.m_bCP2Line) polyline(cp2Pen, &Period::cp2, false);
    if (o.m_bMinsLine) polyline(minsPen, &Period::lowMean, false);
    if (o.m_bMaxsLine) polyline(maxsPen, &Period::highMean, false);

    // Legend, left of the plot.
    struct Row { QPen pen; QString text; };
    std::vector<Row> rows = {{avgPen, "Avg"}};
    if (o.m_bMaxsLine) rows.push_back({maxsPen, "Max"});
    if (o.m_bMinsLine) rows.push_back({minsPen, "Min"});
    if (o.m_bCP1Line) rows.push_back({cp1Pen, CFormat("%.0f%%ile", o.m_dCP1 * 100)});
    if (o.m_bCP2Line) rows.push_back({cp2Pen, CFormat("%.0f%%ile", o.m_dCP2 * 100)});
    const int rCount = int(rows.size());
    const int L = f.L, B = f.B, PB = f.PB;
    int y = PB + (((6 - rCount) / 2) * (B - PB)) / 5;
    int step = (B - PB) / 5;
    // The rows keep below both rows of period labels: packed closer, in a
    // smaller font when the tick font's rows do not fit.
    const QString sample = "Avg%ile";
    const int labelBottom =
        TextInkRect(f.tickFont, f.PL, PB + (B - PB) / 10 + f.h, "0123456789/", TA_CENTER | TA_TOP).bottom();
    QFont font = f.tickFont;
    auto inkOf = [&](const QFont& rowFont, int top) { return TextInkRect(rowFont, L, top, sample, TA_LEFT | TA_TOP); };
    if (inkOf(font, y).top() <= labelBottom + 2) {
        const int room = B - 3 - (labelBottom + 3);
        for (int px = font.pixelSize(); px > 1; --px) {
            font.setPixelSize(px);
            const QRect ink = inkOf(font, 0);
            if (ink.height() * rCount + (rCount - 1) <= room) {
                step = rCount > 1 ? std::min(step, (room - ink.height()) / (rCount - 1)) : step;
                y = labelBottom + 3 - ink.top();
                break;
            }
        }
    }
    dc.setFont(font);
    const int mid = QFontMetrics(font).height() / 2;
    for (const Row& row : rows) {
        dc.setPen(row.pen);
        dc.drawLine(L + 5, y + mid, L + f.lm / 3, y + mid);
        dc.setPen(QColor(Qt::black));
        f.Write(L + f.lm / 3 + 2, y, row.text, TA_LEFT | TA_TOP);
        y += step;
    }
    dc.setFont(f.tickFont);
}

void CStatsGraph::DrawCornerTexts(Frame& f)
{
    // Texts below the plot at the right, lifted together when the last
    // would reach the frame.
    f.dc.setPen(QColor(Qt::black));
    std::vector<std::pair<QString, int>> texts; // text, row in text heights
    if (m_options.m_nOptionType == 1 && !m_strModelCode.isEmpty()) {
        texts.push_back({"Model: " + m_strModelCode, 4});
    }
    texts.push_back({CFormat("%ld Wx Observations", m_nObservations), 5});
    texts.push_back({GraphStamp(m_timeCreated), 6});
    const int lowest =
        TextInkRect(f.tickFont, f.PR, f.PB + 6 * f.h, texts.back().first, TA_RIGHT | TA_BOTTOM).bottom();
    const int lift = std::max(0, lowest - (f.B - 2));
    for (const auto& [text, row] : texts) {
        f.Write(f.PR, f.PB + row * f.h - lift, text, TA_RIGHT | TA_BOTTOM);
    }
}

void CStatsGraph::DrawLegendEntry(Frame& f, int k, const std::vector<int>& pattern, int colour, bool roundEnds, int w,
                                  const QString& text)
{
    // Legend entry k below the plot: rows 3 to 5 of the first column,
    // then the second column, which starts past the first column's texts.
    // An entry of the second column that would cover another text takes
    // a lower row; one that still would, or one of the first column,
    // moves right.
    const int PL = f.PL, PB = f.PB, W = f.W, h = f.h;
    const int column = k < 3 ? 0 : 1;
    const int gap = std::max(2, f.mSize.width() / 2);
    const int x0 = column == 0 ? PL : std::max(PL + W / 7, f.firstColumnEnd + gap);
    auto entryBox = [&](int x, int row) {
        const int y = PB + row * h;
        return TextInkRect(f.tickFont, x + W / 20 + 2, y + h / 2, text, TA_LEFT | TA_BOTTOM)
            .united(QRect(x, y - w / 2, W / 20 + 1, w + 1));
    };
    std::vector<int> rows = {k < 3 ? k + 3 : k};
    if (column == 1) {
        for (int more = k + 1; more <= 5; ++more) {
            rows.push_back(more);
        }
    }
    int row = rows.front();
    int x0l = x0;
    bool placed = false;
    for (int candidate : rows) {
        if (!f.boxes.Overlap(entryBox(x0, candidate))) {
            row = candidate;
            placed = true;
            break;
        }
    }
    for (size_t i = 0; i < rows.size() && !placed; ++i) {
        const QRect start = entryBox(x0, rows[i]);
        const QRect moved = f.boxes.ShiftRight(start, gap, f.R - 2);
        if (!f.boxes.Overlap(moved)) {
            row = rows[i];
            x0l = x0 + moved.left() - start.left();
            placed = true;
        }
    }
    const int yl = PB + row * h;
    const QRect textBox = TextInkRect(f.tickFont, x0l + W / 20 + 2, yl + h / 2, text, TA_LEFT | TA_BOTTOM);
    QPainterPath sample;
    CPatternLine sampleLine = PatternPath(sample, pattern);
    sampleLine.MoveTo(x0l, yl);
    sampleLine.LineTo(x0l + W / 20, yl);
    StrokePathWithPen(colour, f.dc, sample, roundEnds, w);
    f.dc.setPen(QColor(Qt::black));
    f.Write(x0l + W / 20 + 2, yl + h / 2, text, TA_LEFT | TA_BOTTOM);
    if (column == 0) {
        f.firstColumnEnd = std::max(f.firstColumnEnd, textBox.right());
    }
    m_legend.push_back({row, column, text});
}

void CStatsGraph::DrawOverlay(Frame& f, int slot, int legendIndex)
{
    // An overlay year's line, its fire-day markers and its legend entry.
    QPainter& dc = f.dc;
    const CGraphOptions& o = m_options;
    const Overlay& ov = m_overlays[slot];
    const int w = f.context.Scaled(ov.width);
    const std::vector<int> pattern = OverlayPattern(ov.style, w);
    const QBrush brush = MakeSolidBrush(ov.colour);
    QPainterPath path;
    CPatternLine line = PatternPath(path, pattern);
    bool moved = false;
    const int periods = std::min(f.n, int(ov.periods.size()));
    for (int j = 0; j < periods; ++j) {
        const OverlayPeriod& op = ov.periods[size_t(j)];
        if (!op.has) {
            moved = false;
            continue;
        }
        const int x = f.PointX(j);
        const int y = YOf(op.mean);
        if (moved) {
            line.LineTo(x, y);
        } else {
            line.MoveTo(x, y);
            moved = true;
        }
    }
    StrokePathWithPen(ov.colour, dc, path, true, w);

    MarkerCounts& counts = m_markerCounts[slot];
    const int cause = o.m_nCause;
    const int mw = f.mw, mh = f.mh, cr = f.cr;
    dc.setPen(f.thinPen);
    dc.setBrush(brush);
    for (int j = 0; j < periods; ++j) {
        const OverlayPeriod& op = ov.periods[size_t(j)];
        if (!op.has || !op.fireRow || cause < 0 || cause > 2) {
            continue;
        }
        const double size = cause == 0   ? op.maxLightningAcres + op.maxHumanAcres
                            : cause == 1 ? op.maxLightningAcres
                                         : op.maxHumanAcres;
        const int fires = cause == 0 ? op.lightningFires + op.humanFires
                          : cause == 1 ? op.lightningFires
                                       : op.humanFires;
        const bool large = o.m_bLargeFireDays && size >= o.m_nLargeFireSize;
        const bool multi = o.m_bMultiFireDays && fires >= o.m_nMultiFireCount;
        const int x = f.PointX(j);
        const int y = YOf(op.mean);
        if (multi) {
            dc.drawPolygon(QPolygon({QPoint(x, y + mh), QPoint(x - mw, y), QPoint(x + mw, y)}));
            ++counts.multi;
            ++counts.fire;
        }
        if (large) {
            dc.drawPolygon(QPolygon({QPoint(x, y - mh), QPoint(x - mw, y), QPoint(x + mw, y)}));
            ++counts.large;
            if (!multi) {
                ++counts.fire;
            }
        }
        if (o.m_bFireDays && !multi && !large && fires > 0) {
            dc.drawEllipse(QRect(QPoint(x - cr, y - cr), QPoint(x + cr - 1, y + cr - 1)));
            ++counts.fire;
        }
    }

    QString text = CFormat("%d", ov.year);
    if (o.m_bFireDays || o.m_bLargeFireDays || o.m_bMultiFireDays) {
        QStringList parts;
        if (o.m_bFireDays) parts << QString::number(counts.fire);
        if (o.m_bLargeFireDays) parts << QString::number(counts.large);
        if (o.m_bMultiFireDays) parts << QString::number(counts.multi);
        text += " (" + parts.join('/') + ")";
    }
    DrawLegendEntry(f, legendIndex, pattern, ov.colour, true, w, text);
}

void CStatsGraph::DrawFireLegend(Frame& f)
{
    // On a white ground, so no line runs through its texts.
    QPainter& dc = f.dc;
    const int mx = f.mx, mw = f.mw, mh = f.mh, cr = f.cr, h = f.h;
    if (!f.legendGround.isEmpty()) {
        dc.fillRect(f.legendGround, Qt::white);
    }
    int top = f.PT;
    for (const Frame::FireLegendRow& row : f.fireRows) {
        const int cy = top + h / 2;
        dc.setPen(f.thinPen);
        dc.setBrush(f.whiteBrush);
        if (row.shape == 0) {
            dc.drawEllipse(QRect(QPoint(mx - cr, cy - cr), QPoint(mx + cr - 1, cy + cr - 1)));
        } else if (row.shape == 1) {
            dc.drawPolygon(QPolygon({QPoint(mx, cy - mh), QPoint(mx - mw, cy), QPoint(mx + mw, cy)}));
        } else {
            dc.drawPolygon(QPolygon({QPoint(mx, cy + mh), QPoint(mx - mw, cy), QPoint(mx + mw, cy)}));
        }
        dc.setPen(QColor(Qt::black));
        DrawAnchoredText(dc, mx + mw + 1, top, row.text, TA_LEFT | TA_TOP); // its box is kept above
        m_fireLegend.push_back(row.text);
        top += h + h / 20;
    }
}

void CStatsGraph::DrawProjection(Frame& f, int legendIndex)
{
    QPainter& dc = f.dc;
    const CGraphOptions& o = m_options;
    const Projection& pj = m_projection;
    if (pj.values.empty() || pj.firstPeriod < 0) {
        return;
    }
    const int w = f.context.Scaled(o.m_nProjWidth);
    if (pj.values.size() == 1 && pj.singleDay) {
        // The size of the fire-day markers, kept inside the plot: a radius
        // of the period step covered the graph with monthly periods.
        const int r = f.mw;
        const int cx = std::clamp(f.PointX(pj.firstPeriod), f.PL + r, std::max(f.PL + r, f.PR - r));
        const int cy = std::clamp(YOf(pj.values[0]), f.PT + r, std::max(f.PT + r, f.PB - r));
        dc.setPen(f.thinPen);
        dc.setBrush(MakeSolidBrush(pj.circleColour));
        dc.drawEllipse(QRect(QPoint(cx - r, cy - r), QPoint(cx + r - 1, cy + r - 1)));
    } else {
        const std::vector<int> pattern = ProjectionPattern(o.m_nProjStyle, w);
        QPainterPath path;
        CPatternLine line = PatternPath(path, pattern);
        for (size_t i = 0; i < pj.values.size(); ++i) {
            const int x = f.PointX(pj.firstPeriod + int(i));
            const int y = YOf(pj.values[i]);
            if (i == 0) {
                line.MoveTo(x, y);
            } else {
                line.LineTo(x, y);
            }
        }
        StrokePathWithPen(o.m_nProjColor, dc, path, false, w);
    }
    DrawLegendEntry(f, legendIndex, ProjectionPattern(o.m_nProjStyle, w), o.m_nProjColor, false, w, "Projected");
}

QString CStatsGraph::ReadOutX(int x, int w, int h) const
{
    if (!m_bDrawn || w <= 0 || h <= 0) {
        return {};
    }
    const int n = int(m_periods.size());
    const int lm = w / 8;
    const int PR = w - (w / 8) / 10;
    if (x < lm || x > PR || n == 0) {
        return "NA";
    }
    double f = 0;
    if (m_options.m_nGraphType == 1) {
        f = m_nSlot + m_nGap > 0 ? double(x - lm) / (m_nSlot + m_nGap) : 0;
    } else if (n > 1) {
        f = double(x - lm) / (double(PR - lm) / (n - 1));
    }
    const int i = int(std::clamp(f, 0.0, double(n - 1)));
    const Period& p = m_periods[size_t(i)];
    return CFormat("%d/%d - %d/%d", p.startMonth, p.startDay, p.endMonth, p.endDay);
}

QString CStatsGraph::ReadOutY(int y, int w, int h) const
{
    if (!m_bDrawn || w <= 0 || h <= 0) {
        return {};
    }
    const int t = h / 10;
    const int PB = h - 2 * t;
    if (y > PB || y < t || PB == t) {
        return "NA";
    }
    const double value = m_dMin - (m_dMax - m_dMin) * (y - PB) / (PB - t);
    return CFormat(IsRainOrGsi() ? "%.2f" : "%.0f", value);
}
