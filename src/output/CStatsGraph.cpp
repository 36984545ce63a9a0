#include "output/CStatsGraph.h"

#include "output/GraphHelpers.h"
#include "output/StatsGraphFrame.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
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
    // The fire legend goes only with fire markers drawn.
    f.anyFireMarks = std::any_of(std::begin(m_overlays), std::end(m_overlays), [&](const Overlay& ov) {
        return ov.year > 0 && std::any_of(ov.periods.begin(), ov.periods.begin() + std::min(f.n, int(ov.periods.size())),
                                          [&](const OverlayPeriod& op) { return FireMarks(op) != 0; });
    });
    if (o.m_bFireDays) f.fireRows.push_back({"Fire Day", 0});
    if (o.m_bLargeFireDays) f.fireRows.push_back({CFormat("Large Fire Day (%d+)", o.m_nLargeFireSize), 1});
    if (o.m_bMultiFireDays) f.fireRows.push_back({CFormat("Multi Fire Day (%d+)", o.m_nMultiFireCount), 2});
    m_nObservations = 0;
    if (f.n > 0 && f.H > 0 && f.W > 0) {
        DrawPlot(f);
    }
    dc.setPen(QColor(Qt::black));
    const LabelBoxes::Placed placed = f.boxes.Place({f.titleFont, f.tickFont}, centre, periodsY, periods,
                                                    TA_CENTER | TA_BASELINE, L + 1 + kStatsTextGap,
                                                    R - 2 - kStatsTextGap);
    dc.setFont(placed.font);
    f.Write(placed.x, periodsY, placed.text, TA_CENTER | TA_BASELINE);
    m_bDrawn = true;
    dc.restore();
}

void CStatsGraph::DrawPlot(Frame& f)
{
    DrawValueAxis(f);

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

    // The fire legend takes its place first, clear of every line, and the
    // labels keep off it.
    CollectObstacles(f);
    PlaceFireLegend(f);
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
    DrawFireLegend(f);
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
    // The legend first: the period labels keep off it.
    std::vector<std::pair<QPen, QString>> rows = {{avgPen, "Avg"}};
    if (o.m_bMaxsLine) rows.emplace_back(maxsPen, "Max");
    if (o.m_bMinsLine) rows.emplace_back(minsPen, "Min");
    if (o.m_bCP1Line) rows.emplace_back(cp1Pen, CFormat("%.0f%%ile", o.m_dCP1 * 100));
    if (o.m_bCP2Line) rows.emplace_back(cp2Pen, CFormat("%.0f%%ile", o.m_dCP2 * 100));
    DrawLineLegend(f, rows);
    polyline(avgPen, &Period::mean, true);
    if (o.m_bCP1Line) polyline(cp1Pen, &Period::cp1, false);
    if (o.m_bCP2Line) polyline(cp2Pen, &Period::cp2, false);
    if (o.m_bMinsLine) polyline(minsPen, &Period::lowMean, false);
    if (o.m_bMaxsLine) polyline(maxsPen, &Period::highMean, false);
}

void CStatsGraph::CollectObstacles(Frame& f) const
{
    const CGraphOptions& o = m_options;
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
                f.curves.emplace_back(*last, point);
            }
            last = point;
        }
    };
    if (o.m_nOverallCP1 == 1) f.overallYs.push_back(YOf(m_dOverallCP1));
    if (o.m_nOverallCP2 == 1) f.overallYs.push_back(YOf(m_dOverallCP2));
    if (!f.bars) {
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
                f.n, [&](int j) { return f.PL + int(j * f.d); });
        }
    }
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
        f.marks.push_back(bar);
    }
    for (const Overlay& ov : m_overlays) {
        if (ov.year <= 0) {
            continue;
        }
        const int periods = std::min(f.n, int(ov.periods.size()));
        for (int j = 0; j < periods; ++j) {
            const OverlayPeriod& op = ov.periods[size_t(j)];
            if (op.has) {
                const QPoint at(f.PointX(j), YOf(op.mean));
                const int w = std::max(ov.width, 1);
                f.marks.emplace_back(at - QPoint(std::max(f.mw, w), std::max(f.mh, w)),
                                     at + QPoint(std::max(f.mw, w), std::max(f.mh, w)));
            }
        }
        addCurve(
            [&](int j) {
                const OverlayPeriod& op = ov.periods[size_t(j)];
                return op.has ? std::optional<double>(op.mean) : std::nullopt;
            },
            periods, [&](int j) { return f.PointX(j); });
    }
    const Projection& pj = m_projection;
    if (!pj.values.empty() && pj.firstPeriod >= 0) {
        addCurve([&](int i) { return std::optional<double>(pj.values[size_t(i)]); }, int(pj.values.size()),
                 [&](int i) { return f.PointX(pj.firstPeriod + i); });
        const QPoint at(f.PointX(pj.firstPeriod), YOf(pj.values[0]));
        f.marks.emplace_back(at - QPoint(f.mw, f.mw), at + QPoint(f.mw, f.mw));
    }
}

int CStatsGraph::FireMarks(const OverlayPeriod& op) const
{
    const CGraphOptions& o = m_options;
    const int cause = o.m_nCause;
    if (!op.has || !op.fireRow || cause < 0 || cause > 2) {
        return 0;
    }
    const double size = cause == 0   ? op.maxLightningAcres + op.maxHumanAcres
                        : cause == 1 ? op.maxLightningAcres
                                     : op.maxHumanAcres;
    const int fires = cause == 0 ? op.lightningFires + op.humanFires : cause == 1 ? op.lightningFires : op.humanFires;
    int marks = 0;
    if (o.m_bMultiFireDays && fires >= o.m_nMultiFireCount) marks |= kMultiFire;
    if (o.m_bLargeFireDays && size >= o.m_nLargeFireSize) marks |= kLargeFire;
    if (o.m_bFireDays && marks == 0 && fires > 0) marks |= kFireDay;
    return marks;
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
    CPatternLine line = StatsPatternPath(path, pattern);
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
    const int mw = f.mw, mh = f.mh, cr = f.cr;
    dc.setPen(f.thinPen);
    dc.setBrush(brush);
    for (int j = 0; j < periods; ++j) {
        const int marks = FireMarks(ov.periods[size_t(j)]);
        const int x = f.PointX(j);
        const int y = YOf(ov.periods[size_t(j)].mean);
        if (marks & kMultiFire) {
            dc.drawPolygon(QPolygon({QPoint(x, y + mh), QPoint(x - mw, y), QPoint(x + mw, y)}));
            ++counts.multi;
            ++counts.fire;
        }
        if (marks & kLargeFire) {
            dc.drawPolygon(QPolygon({QPoint(x, y - mh), QPoint(x - mw, y), QPoint(x + mw, y)}));
            ++counts.large;
            if (!(marks & kMultiFire)) {
                ++counts.fire;
            }
        }
        if (marks & kFireDay) {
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
        CPatternLine line = StatsPatternPath(path, pattern);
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
