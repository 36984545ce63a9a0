#include "output/CumulativeGraphs.h"

#include "output/FireDayData.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNoFilter = -999.0;
constexpr int kFireColour = RGB(0, 200, 200);
constexpr int kLargeColour = RGB(200, 0, 200);
constexpr int kMultiColour = RGB(200, 0, 0);

struct Layout
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int W10 = 0, H10 = 0;
    int xAxis = 0, xRight = 0, yTop = 0, yBottom = 0;
    int plotW = 0, plotH = 0;
    int labelOffset = 0;
    QFont textFont;
    // What is written, and the variable's name that is placed last, clear of it.
    LabelBoxes boxes{2};
    QFont titleFont;
    QString varName;
};

void Write(QPainter& dc, Layout& l, int x, int y, const QString& text, int align,
           int escapement = 0)
{
    DrawAnchoredText(dc, x, y, text, align, escapement);
    l.boxes.Add(TextInkRect(dc.font(), x, y, text, align, escapement));
}

// The top of a legend's lowest row: a text height above the frame, and
// its ink two clear pixels above the frame's line.
int FirstRowTop(const Layout& l, int textH, const QString& text)
{
    const int y = l.bottom - textH - 1;
    return y - std::max(0, TextInkRect(l.textFont, 0, y, text, TA_LEFT | TA_TOP).bottom() - (l.bottom - 4));
}

// The top anchor of a label under a tick ending at tick: its ink two clear
// pixels below.
int BelowTick(const QFont& font, int x, int tick, const QString& label)
{
    return tick + std::max(0, tick + 3 - TextInkRect(font, x, tick, label, TA_CENTER | TA_TOP).top());
}

// The frame, axes and titles both graphs share; leaves the text font set.
Layout DrawFrame(QPainter& dc, int left, int top, int right, int bottom,
                 const GraphDrawContext& context, const FireDayData* stats,
                 const QString& axisLabel)
{
    if (context.bPrinting) {
        left = 0;
        top = 0;
        right = context.page.width();
        bottom = context.page.height();
    }
    Layout l;
    l.left = left;
    l.top = top;
    l.right = right;
    l.bottom = bottom;
    const int W = right - left;
    const int H = bottom - top;
    l.W10 = W / 10;
    l.H10 = H / 10;
    l.xAxis = left + l.W10;
    l.xRight = right - l.W10 / 10;
    l.yTop = top + l.H10;
    l.yBottom = bottom - 2 * l.H10;
    l.plotW = l.xRight - l.xAxis;
    l.plotH = l.yBottom - l.yTop;

    BeginGraphPainting(dc);
    dc.setPen(MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    DrawRectangle(dc, left, top, right, bottom);
    dc.drawPolyline(
        QPolygon({QPoint(left, top), QPoint(left, bottom - 1), QPoint(right - 1, bottom - 1),
                  QPoint(right - 1, top), QPoint(left, top)}));
    dc.setPen(MakePen(PS_SOLID, 2, RGB(0, 0, 0)));
    dc.drawPolyline(QPolygon(
        {QPoint(l.xRight, l.yBottom), QPoint(l.xAxis, l.yBottom), QPoint(l.xAxis, l.yTop)}));

    dc.setPen(QColor(Qt::black));
    l.titleFont = MakeFont({"helvetica", l.H10 / 2, l.W10 / 6, 700, 0});
    dc.setFont(l.titleFont);
    const int cx = l.xAxis + l.plotW / 2;
    if (stats) {
        // Two clear pixels under the frame.
        const int siteY = top + 1 + l.H10 / 3;
        const int below = top + 3 - TextInkRect(l.titleFont, cx, siteY, stats->m_strSite, TA_CENTER | TA_BASELINE).top();
        Write(dc, l, cx, siteY + std::max(0, below), stats->m_strSite, TA_CENTER | TA_BASELINE);
        const int first = stats->m_startDate.GetYear();
        const int last = stats->m_endDate.GetYear();
        const QString years = last > first ? CFormat("%d - %d", first, last)
                                           : CFormat("%d", first);
        Write(dc, l, cx, top + 4 + 2 * (l.H10 / 3), years, TA_CENTER | TA_BASELINE);
        l.varName = stats->m_strVarName;
    }
    dc.setFont(MakeFont({"helvetica", l.W10 / 4, l.H10 / 4, 700, 900}));
    Write(dc, l, left + l.W10 / 3, (l.yTop + l.yBottom) / 2, axisLabel, TA_CENTER | TA_BASELINE,
          900);
    l.textFont = MakeFont({"helvetica", l.H10 / 3, l.W10 / 10, 400, 0});
    dc.setFont(l.textFont);
    l.labelOffset = TextExtent(dc, "M").height() / 4;
    return l;
}

// Stamp and model line at the bottom right.
void DrawStamp(QPainter& dc, Layout& l, const FireDayData& stats, int textH)
{
    dc.setPen(QColor(Qt::black));
    const int y = l.bottom - (5 * textH) / 4;
    // Ending at the plot's right, or further in to keep two clear pixels
    // off the frame.
    auto rightAnchor = [&](int at, const QString& text) {
        return l.xRight - std::max(0, TextInkRect(dc.font(), l.xRight, at, text, TA_RIGHT | TA_TOP).right() - (l.right - 4));
    };
    const QString stamp = GraphStamp(stats.m_runTime);
    Write(dc, l, rightAnchor(y, stamp), y, stamp, TA_RIGHT | TA_TOP);
    if (!stats.m_strModel.isEmpty()) {
        const QString model = "Model: " + stats.m_strModel;
        Write(dc, l, rightAnchor(y - (5 * textH) / 4, model), y - (5 * textH) / 4, model, TA_RIGHT | TA_TOP);
    }
}

// The variable's name under the plot, after every other text: moved,
// smaller or cut short when they leave no room.
void DrawVariableName(QPainter& dc, Layout& l)
{
    if (l.varName.isEmpty())
        return;
    QFont smaller = l.textFont;
    smaller.setPixelSize(std::max(1, l.textFont.pixelSize() * 4 / 5));
    const int y = l.yBottom + 2 * ((l.bottom - l.yBottom) / 3);
    const LabelBoxes::Placed placed =
        l.boxes.Place({l.titleFont, l.textFont, smaller}, l.xAxis + l.plotW / 2, y, l.varName,
                      TA_CENTER | TA_BASELINE, l.left + 3, l.right - 4);
    dc.setPen(QColor(Qt::black));
    dc.setFont(placed.font);
    Write(dc, l, placed.x, y, placed.text, TA_CENTER | TA_BASELINE);
}

struct ClientLayout
{
    int xl, xr, yt, yb;
};

ClientLayout ClientOf(int w, int h)
{
    return {w / 10, w - w / 100, h / 10, h - 2 * (h / 10)};
}

} // namespace

void CCumulativeBars::OnInitialUpdate()
{
    m_nFirst = 0;
    m_nLast = -1;
    m_nClasses = 1;
    m_nMaxCount = 1;
    m_pAllDayCounts.assign(1, 0);
    m_pFireDayCounts.assign(1, 0);
    m_pLargeDayCounts.assign(1, 0);
    m_pMultiDayCounts.assign(1, 0);
    if (!m_pFireStats) {
        return;
    }
    FireDayData& s = *m_pFireStats;
    s.m_nFilteredCount = 0;
    const std::vector<double>& all = s.m_pAllDays;
    const int n = int(all.size());
    m_nLast = n - 1;
    double low = 0, high = 0;
    const bool filter = s.m_dFilterValue != kNoFilter;
    const bool up = s.m_bReversed == 0;
    if (n > 0) {
        low = all.front();
        high = all.back();
        if (filter && up) {
            for (int i = 0; i < n; ++i) {
                if (all[size_t(i)] > s.m_dFilterValue) {
                    m_nFirst = i;
                    low = all[size_t(i)];
                    break;
                }
                ++s.m_nFilteredCount;
            }
        } else if (filter) {
            for (int i = n - 1; i >= 0; --i) {
                if (all[size_t(i)] < s.m_dFilterValue) {
                    m_nLast = i;
                    high = all[size_t(i)];
                    break;
                }
                ++s.m_nFilteredCount;
            }
        }
    }
    const double width = s.m_dBinSize;
    if (width > 0) {
        const double classes = (high - low) / width + 1;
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
        const double c = (v - low + width / 2) / width;
        return c <= 0 ? 0 : int(std::min(c, double(m_nClasses - 1)));
    };
    for (int i = m_nFirst; i <= m_nLast && i < n; ++i) {
        ++m_pAllDayCounts[size_t(classOf(all[size_t(i)]))];
    }
    auto countSet = [&](const std::vector<double>& set, std::vector<int>& counts) {
        for (double v : set) {
            if (filter && ((up && v <= s.m_dFilterValue) || (!up && v >= s.m_dFilterValue))) {
                continue;
            }
            ++counts[size_t(classOf(v))];
        }
    };
    countSet(s.m_pFireDays, m_pFireDayCounts);
    countSet(s.m_pLargeFireDays, m_pLargeDayCounts);
    countSet(s.m_pMultiFireDays, m_pMultiDayCounts);
    const int largest = *std::max_element(m_pAllDayCounts.begin(), m_pAllDayCounts.end());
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
    dc.save();
    Layout l = DrawFrame(dc, left, top, right, bottom, context, m_pFireStats, "Frequency");
    const QPen thinPen = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen largePen = MakePen(PS_SOLID, 1, kLargeColour);
    const QPen multiPen = MakePen(PS_SOLID, 1, kMultiColour);
    const QBrush fireBrush = MakeSolidBrush(kFireColour);
    const QBrush largeBrush = MakeHatchBrush(HS_FDIAGONAL, kLargeColour);
    const QBrush multiBrush = MakeHatchBrush(HS_BDIAGONAL, kMultiColour);

    // Frequency ticks.
    const int maxCount = std::max(1, m_nMaxCount);
    const double step = GetAxisTickStep(maxCount);
    for (double value = 0; step > 0 && value < maxCount; value += step) {
        const int y = l.yBottom - int(value / maxCount * l.plotH);
        l.boxes.Add(DrawLeftTick(dc, thinPen, l.xAxis, y, l.W10 / 10, y + l.labelOffset, CFormat("%.0f", value)));
    }

    // Bars.
    const int classes = std::max(1, m_nClasses);
    const int slot = l.plotW / (classes + 1);
    const int barW = (2 * slot) / 3;
    const int gap = slot / 3;
    const int half = barW / 2;
    const int every = classes / 10 + 1;
    const FireDayData* s = m_pFireStats;
    const double width = s ? s->m_dBinSize : 1;
    const double low = s && m_nFirst >= 0 && m_nFirst < int(s->m_pAllDays.size())
                           ? s->m_pAllDays[size_t(m_nFirst)]
                           : 0;
    auto height = [&](const std::vector<int>& counts, int i) {
        const int c = i < int(counts.size()) ? counts[size_t(i)] : 0;
        return int(double(c) / maxCount * l.plotH);
    };
    int centre = l.xAxis + barW;
    for (int i = 0; i < int(m_pAllDayCounts.size()); ++i, centre += barW + gap) {
        const int x0 = centre - half, x1 = centre + half;
        int h = height(m_pFireDayCounts, i);
        dc.setPen(thinPen);
        dc.setBrush(fireBrush);
        if (h > 0)
            DrawRectangle(dc, x0, l.yBottom - h, x1, l.yBottom);
        h = height(m_pAllDayCounts, i);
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
        dc.setPen(thinPen);
        const int tick = l.yBottom + (l.bottom - l.yBottom) / 10;
        dc.drawLine(centre, l.yBottom, centre, tick);
        if (i % every == 0) {
            dc.setPen(QColor(Qt::black));
            const double value = low + i * width;
            const QString label = CFormat(width >= 1 ? "%.0f" : "%.1f", value);
            Write(dc, l, centre, BelowTick(l.textFont, centre, tick, label), label, TA_CENTER | TA_TOP);
        }
    }

    // Legend.
    dc.setFont(l.textFont);
    const int textH = TextExtent(dc, "M").height();
    const int boxX = l.left + l.W10 / 10;
    const int textX = l.left + 3 * (l.W10 / 10);
    int y = FirstRowTop(l, textH, "Multi Fire Days");
    auto legendRow = [&](const QPen& pen, const QBrush* brush, const QString& text) {
        dc.setPen(pen);
        dc.setBrush(brush ? *brush : Qt::NoBrush);
        DrawRectangle(dc, boxX, y, boxX + l.W10 / 10, y + textH);
        dc.setPen(QColor(Qt::black));
        Write(dc, l, textX, y, text, TA_LEFT | TA_TOP);
        y -= (6 * textH) / 5;
    };
    legendRow(multiPen, &multiBrush, "Multi Fire Days");
    legendRow(largePen, &largeBrush, "Large Fire Days");
    legendRow(thinPen, &fireBrush, "Fire Days");
    legendRow(thinPen, nullptr, "All Days");
    if (s) {
        dc.setPen(QColor(Qt::black));
        const int x = l.left + (l.right - l.left) / 4;
        y = FirstRowTop(l, textH, CFormat("Multi = %d+", s->m_nMFDFires));
        QStringList lines = {CFormat("Multi = %d+", s->m_nMFDFires),
                             CFormat("Large = %d+", s->m_nLFAcres),
                             s->CauseText()};
        // The stored default (-1) leaves nothing out: no line for a filter that did nothing.
        if (s->m_dFilterValue != kNoFilter && s->m_nFilteredCount > 0) {
            lines << CFormat(s->m_bReversed == 0 ? "Filtered %d <= %.0f"
                                                           : "Filtered %d >= %.0f",
                                       s->m_nFilteredCount, s->m_dFilterValue);
        }
        for (const QString& line : lines) {
            Write(dc, l, x, y, line, TA_LEFT | TA_TOP);
            y -= (6 * textH) / 5;
        }
        DrawStamp(dc, l, *s, textH);
    }
    DrawVariableName(dc, l);
    dc.restore();
}

QString CCumulativeBars::ReadOutX(int x, int w, int h) const
{
    if (w <= 0 || h <= 0 || !m_pFireStats) {
        return {};
    }
    const ClientLayout c = ClientOf(w, h);
    if (x < c.xl || x > c.xr) {
        return "NA";
    }
    const int slot = (c.xr - c.xl) / (std::max(1, m_nClasses) + 1);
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
    const double value = c.yb > c.yt ? -double(m_nMaxCount) * (y - c.yb) / (c.yb - c.yt) : 0;
    return CFormat("%.0f", value);
}

double CCumulativePcnt::Fraction(const std::vector<double>& set, double v)
{
    if (set.empty() || v < set.front()) {
        return 0;
    }
    if (v >= set.back()) {
        return 1;
    }
    const auto it = std::upper_bound(set.begin(), set.end(), v);
    return double(it - set.begin() - 1) / double(set.size());
}

void CCumulativePcnt::ValueRange(double& low, double& high, double& range) const
{
    const std::vector<double>* all = m_pFireStats ? &m_pFireStats->m_pAllDays : nullptr;
    high = all && !all->empty() ? all->back() : 1.0;
    low = all && !all->empty() && all->front() <= 0 ? all->front() : 0;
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
    dc.save();
    Layout l = DrawFrame(dc, left, top, right, bottom, context, m_pFireStats, "Percentile");
    const QPen thinPen = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen axisPen = MakePen(PS_SOLID, 2, RGB(0, 0, 0));

    for (int k = 1; k <= 10; ++k) {
        const int y = l.yBottom - (k * l.plotH) / 10;
        l.boxes.Add(DrawLeftTick(dc, thinPen, l.xAxis, y, l.W10 / 10, y + l.labelOffset, CFormat("%d", 10 * k)));
    }

    double low = 0, high = 1, range = 1;
    ValueRange(low, high, range);
    const double step = GetAxisTickStep(range);
    int k0 = 0;
    while (step > 0 && k0 * step > low) {
        --k0;
    }
    const int tick = l.yBottom + (l.bottom - l.yBottom) / 10;
    for (int i = 0; step > 0; ++i) {
        const int x = l.xAxis + int(i * step / range * l.plotW);
        if (x > l.xRight) {
            break;
        }
        dc.setPen(thinPen);
        dc.drawLine(x, l.yBottom, x, tick);
        dc.setPen(QColor(Qt::black));
        // The label at the right end is moved in to stay whole.
        const QString label = CFormat(step < 1 ? "%.1f " : "%.0f ", (k0 + i) * step);
        const QRect box = TextInkRect(l.textFont, x, tick, label, TA_CENTER | TA_TOP);
        Write(dc, l, x + std::min(0, l.right - 4 - box.right()), BelowTick(l.textFont, x, tick, label), label,
              TA_CENTER | TA_TOP);
    }

    if (m_pFireStats) {
        const FireDayData& s = *m_pFireStats;
        const double dv = s.m_nVarID == 9 ? 0.05 : 1.0;
        auto xOf = [&](double v) { return l.xAxis + int((v - low) / range * l.plotW); };
        auto curve = [&](const std::vector<double>& set, auto&& moveTo, auto&& lineTo) {
            moveTo(xOf(set.empty() ? 0 : set.front()), l.yBottom);
            for (int i = 0;; ++i) {
                const double v = low + i * dv;
                if (v > high + 1e-9) {
                    break;
                }
                lineTo(xOf(v), int(l.yBottom - l.plotH * Fraction(set, v)));
            }
        };
        // All days: plain lines.
        {
            QPoint current;
            dc.setPen(axisPen);
            curve(
                s.m_pAllDays, [&](int x, int y) { current = QPoint(x, y); },
                [&](int x, int y) {
                    dc.drawLine(current, QPoint(x, y));
                    current = QPoint(x, y);
                });
        }
        const int w = context.bPrinting && context.dpiRatio > 1 ? int(3 * context.dpiRatio) : 3;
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
        patterned(s.m_pFireDays, {}, kFireColour);
        patterned(s.m_pLargeFireDays, largePattern, kLargeColour);
        patterned(s.m_pMultiFireDays, multiPattern, kMultiColour);

        // Legend.
        dc.setFont(l.textFont);
        const int textH = TextExtent(dc, "M").height();
        const int x0 = l.left + l.W10 / 8;
        const int x1 = x0 + l.W10 / 2 - 1;
        int y = FirstRowTop(l, textH, "Multi Fire Day");
        auto sample = [&](const std::vector<int>* pattern, int colour, const QString& text) {
            const int ly = y + textH / 2;
            if (pattern) {
                QPainterPath path;
                CPatternLine line(path, pattern->empty() ? nullptr : pattern->data(),
                                  int(pattern->size()));
                line.MoveTo(x0, ly);
                line.LineTo(x1, ly);
                StrokePathWithPen(colour, dc, path, true, w);
            } else {
                dc.setPen(thinPen);
                dc.drawLine(x0, ly, x1, ly);
            }
            dc.setPen(QColor(Qt::black));
            Write(dc, l, x1 + 3 + w / 2, y, text, TA_LEFT | TA_TOP);
            y -= (6 * textH) / 5;
        };
        const std::vector<int> solid;
        sample(&multiPattern, kMultiColour, "Multi Fire Day");
        sample(&largePattern, kLargeColour, "Large Fire Day");
        sample(&solid, kFireColour, "Fire Day");
        sample(nullptr, 0, "All Days");
        dc.setPen(QColor(Qt::black));
        const int cx = l.left + (l.right - l.left) / 4;
        y = l.bottom - (5 * textH) / 4;
        for (const QString& line :
             {CFormat("Multi = %d+", s.m_nMFDFires),
              CFormat("Large = %d+", s.m_nLFAcres), s.CauseText()}) {
            Write(dc, l, cx, y, line, TA_LEFT | TA_TOP);
            y -= (5 * textH) / 4;
        }
        DrawStamp(dc, l, s, textH);
    }
    DrawVariableName(dc, l);
    dc.restore();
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
    const double value = c.yb > c.yt ? double(y - c.yb) / (c.yb - c.yt) * -100 : 0;
    return CFormat("%.0f", value);
}
