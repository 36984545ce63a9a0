#include "output/CumulativeGraphs.h"

#include "output/FireDayData.h"
#include "output/GraphHelpers.h"
#include "output/LaidTexts.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QFont>
#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <cmath>
#include <vector>

namespace {

constexpr double kNoFilter = -999.0;
constexpr int kFireColour = RGB(0, 200, 200);
constexpr int kLargeColour = RGB(200, 0, 200);
constexpr int kMultiColour = RGB(200, 0, 0);
// Clear pixels a text keeps off the lines and the other texts.
constexpr int kTextGap = 2;

struct Layout
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int W10 = 0, H10 = 0;
    int xAxis = 0, xRight = 0, yTop = 0, yBottom = 0;
    int plotW = 0, plotH = 0;
    int labelOffset = 0;
    // Where a text's ink may go: inside the frame, clear of its line.
    QRect inside;
    QFont titleFont;
    QFont textFont;
    int textH = 0; // the text font's "M"
    // What is written so far, which later texts keep clear of.
    LabelBoxes boxes{kTextGap};
    QString varName;
    // What the paint writes, the ticks it draws, and the legend entries
    // that have their texts (entry, row).
    std::vector<LaidText> texts;
    std::vector<QLine> ticks;
    std::vector<std::pair<int, int>> legend;
    // Every text there and whole.
    bool whole = true;
};

// Places a text only inside the frame and clear of what is placed; false
// when it is left out.
bool WriteIfClear(Layout& l, const QFont& font, int x, int y, const QString& text, int align, int escapement = 0)
{
    const LaidText laid = LayText(font, x, y, text, align, escapement);
    if (laid.ink.isEmpty() || !l.inside.contains(laid.ink) || l.boxes.Overlap(laid.ink)) {
        return false;
    }
    l.boxes.Add(laid.ink);
    l.texts.push_back(laid);
    return true;
}

// As above for a text the graph must show: one left out makes the layout
// not whole.
void WriteNeeded(Layout& l, const QFont& font, int x, int y, const QString& text, int align, int escapement = 0)
{
    if (!text.trimmed().isEmpty() && !WriteIfClear(l, font, x, y, text, align, escapement)) {
        l.whole = false;
    }
}

// The top anchor of a label under a tick ending at tick: its ink two clear
// pixels below.
int BelowTick(const QFont& font, int x, int tick, const QString& label)
{
    return tick + std::max(0, tick + 1 + kTextGap - TextInkRect(font, x, tick, label, TA_CENTER | TA_TOP).top());
}

// A tick left of the value axis and its label, right-aligned two clear
// pixels off the tick's end with its baseline at labelY.
void LeftTick(Layout& l, int y, int labelY, const QString& label)
{
    const int end = l.xAxis - l.W10 / 10;
    l.ticks.push_back(QLine(l.xAxis, y, end, y));
    l.boxes.Add(QRect(QPoint(end, y), QPoint(l.xAxis, y)));
    const int align = TA_RIGHT | TA_BASELINE;
    const int inkRight = TextInkRect(l.textFont, end - 1 - kTextGap, labelY, label, align).right();
    WriteNeeded(l, l.textFont, end - 1 - kTextGap - std::max(0, inkRight - (end - 1 - kTextGap)), labelY, label, align);
}

// A label under a value tick at x, moved in to stay whole at the plot's
// right.
void TickLabel(Layout& l, int x, int tick, const QString& label)
{
    const int y = BelowTick(l.textFont, x, tick, label);
    const QRect box = TextInkRect(l.textFont, x, y, label, TA_CENTER | TA_TOP);
    WriteNeeded(l, l.textFont, x + std::min(0, l.inside.right() - box.right()), y, label, TA_CENTER | TA_TOP);
}

// The frame, axes and titles both graphs share.
Layout LayOutFrame(int left, int top, int right, int bottom, const GraphDrawContext& context, const FireDayData* stats,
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
    l.inside = QRect(QPoint(left + 1 + kTextGap, top + 1 + kTextGap), QPoint(right - 2 - kTextGap, bottom - 2 - kTextGap));
    l.whole = l.plotW > 0 && l.plotH > 0;

    // The site and the years above the plot, right of the value axis and
    // clear of the curves' widest pen along the plot's top.
    l.titleFont = MakeGraphFont(l.H10 / 2, l.W10 / 6, 700);
    if (stats) {
        const int first = stats->m_startDate.GetYear();
        const int last = stats->m_endDate.GetYear();
        const QString years = last > first ? CFormat("%d - %d", first, last) : CFormat("%d", first);
        const QRect band(QPoint(l.xAxis + 2 + kTextGap, l.inside.top()), QPoint(l.inside.right(), l.yTop - 3 - kTextGap));
        QFont font = l.titleFont;
        const std::vector<PlacedText> lines = FitTitleLines(font, {stats->m_strSite, years}, l.xAxis + l.plotW / 2,
                                                            band, TA_CENTER | TA_BASELINE, kTextGap + 1);
        if (lines.size() != 2 || lines[0].text != stats->m_strSite || lines[1].text != years) {
            l.whole = false;
        }
        for (const PlacedText& line : lines) {
            WriteNeeded(l, font, line.anchor.x(), line.anchor.y(), line.text, TA_CENTER | TA_BASELINE);
        }
        l.varName = stats->m_strVarName;
    }
    // The axis' name upwards, no longer than the plot is high.
    QFont vertical = MakeGraphFont(l.W10 / 4, l.H10 / 4, 700, 900);
    const int x = left + l.W10 / 3, y = (l.yTop + l.yBottom) / 2;
    const QString name = FitUpwardText(vertical, axisLabel, x, y, l.plotH);
    if (name != axisLabel) {
        l.whole = false;
    }
    if (!name.isEmpty()) {
        WriteNeeded(l, vertical, x, y, name, TA_CENTER | TA_BASELINE, 900);
    }
    l.textFont = MakeGraphFont(l.H10 / 3, l.W10 / 10, 400);
    l.textH = QFontMetrics(l.textFont).height();
    l.labelOffset = l.textH / 4;
    return l;
}

// The frame and the axes.
void PaintFrame(QPainter& dc, const Layout& l)
{
    BeginGraphPainting(dc);
    dc.setPen(MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    DrawRectangle(dc, l.left, l.top, l.right, l.bottom);
    dc.drawPolyline(QPolygon({QPoint(l.left, l.top), QPoint(l.left, l.bottom - 1), QPoint(l.right - 1, l.bottom - 1),
                              QPoint(l.right - 1, l.top), QPoint(l.left, l.top)}));
    dc.setPen(MakePen(PS_SOLID, 2, RGB(0, 0, 0)));
    dc.drawPolyline(QPolygon({QPoint(l.xRight, l.yBottom), QPoint(l.xAxis, l.yBottom), QPoint(l.xAxis, l.yTop)}));
}

// The ticks and every text.
void PaintTicksAndTexts(QPainter& dc, const Layout& l)
{
    dc.setPen(MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
    for (const QLine& tick : l.ticks) {
        dc.drawLine(tick);
    }
    dc.setPen(QColor(Qt::black));
    DrawLaidTexts(dc, l.texts);
}

// Whether a text's ink fits inside the frame, clear of what is written.
bool Clear(const Layout& l, const QFont& font, int x, int y, const QString& text, int align)
{
    const QRect box = TextInkRect(font, x, y, text, align);
    return !box.isEmpty() && l.inside.contains(box) && !l.boxes.Overlap(box);
}

// The rows under the plot's axis for the legends and the texts at the
// right, as top anchors of text-font rows, the lowest first: a text height
// and a fifth apart, or closer to fit, as many as fit between the axis and
// the frame. What a row holds is written only clear of the axis' ticks and
// labels. extent: what a row covers about its anchor.
std::vector<int> LowerRows(const Layout& l, const QRect& extent)
{
    const int step = std::max((6 * l.textH) / 5, extent.height() + kTextGap + 1);
    const int highest = l.yBottom + 2 + kTextGap - extent.top();
    std::vector<int> rows;
    for (int y = std::min(l.bottom - l.textH - 1, l.inside.bottom() - extent.bottom()); y >= highest; y -= step) {
        rows.push_back(y);
    }
    return rows;
}

// The bottom-right texts: the model line over the stamp, on the lowest
// rows; without room for both the stamp is left out first.
void LayOutStamp(Layout& l, const FireDayData& stats, const std::vector<int>& rows)
{
    const QString model = stats.m_strModel.isEmpty() ? QString() : "Model: " + stats.m_strModel;
    const QString stamp = GraphStamp(stats.m_runTime);
    std::vector<std::vector<QString>> tries = {{model, stamp}, {model}, {stamp}};
    if (model.isEmpty()) {
        tries = {{stamp}};
    }
    const int x = std::min(l.xRight, l.inside.right());
    for (const std::vector<QString>& texts : tries) {
        if (texts.size() > rows.size()) {
            l.whole = false;
            continue;
        }
        // Text i on row size - 1 - i, the last on the lowest.
        auto rowOf = [&](size_t i) { return rows[texts.size() - 1 - i]; };
        bool fits = true;
        for (size_t i = 0; i < texts.size(); ++i) {
            fits = fits && Clear(l, l.textFont, x, rowOf(i), texts[i], TA_RIGHT | TA_TOP);
        }
        if (fits) {
            for (size_t i = 0; i < texts.size(); ++i) {
                WriteIfClear(l, l.textFont, x, rowOf(i), texts[i], TA_RIGHT | TA_TOP);
            }
            return;
        }
        l.whole = false;
    }
}

// The variable's name under the plot, where it stands or moved sideways,
// else on a legend row, in the title font and then in the text font; cut
// short only when it has no room whole anywhere.
void LayOutVariableName(Layout& l, const std::vector<int>& rows)
{
    if (l.varName.isEmpty()) {
        return;
    }
    std::vector<int> baselines = {l.yBottom + 2 * ((l.bottom - l.yBottom) / 3)};
    for (const int row : rows) {
        baselines.push_back(row + QFontMetrics(l.textFont).ascent());
    }
    const int highest = l.yBottom + 2 + kTextGap;
    for (const bool cut : {false, true}) {
        for (const QFont& font : {l.titleFont, l.textFont}) {
            for (const int y : baselines) {
                const LabelBoxes::Placed placed = l.boxes.Place({font}, l.xAxis + l.plotW / 2, y, l.varName,
                                                                TA_CENTER | TA_BASELINE, l.inside.left(), l.inside.right());
                if (placed.clear && placed.box.top() >= highest && placed.box.bottom() <= l.inside.bottom() &&
                    (cut || placed.text == l.varName)) {
                    if (placed.text != l.varName) {
                        l.whole = false;
                    }
                    WriteNeeded(l, placed.font, placed.x, y, placed.text, TA_CENTER | TA_BASELINE);
                    return;
                }
            }
        }
    }
    l.whole = false;
}

// The second legend column: a quarter of the way across, or further on to
// keep a letter's width past the first column's texts, ending at
// legendRight.
int SecondColumn(const Layout& l, int legendRight)
{
    return std::max(l.left + (l.right - l.left) / 4, legendRight + 1 + std::max(kTextGap, QFontMetrics(l.textFont).horizontalAdvance('M')));
}

// A column of texts on the rows from the lowest up.
void LayOutColumn(Layout& l, int x, const std::vector<int>& rows, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i) {
        if (i < int(rows.size())) {
            WriteNeeded(l, l.textFont, x, rows[size_t(i)], texts[i], TA_LEFT | TA_TOP);
        } else {
            l.whole = false;
        }
    }
}

// What a lower row covers about its top anchor: the texts' ink and a
// legend box a text height high.
QRect RowExtent(const Layout& l, const QStringList& texts)
{
    QRect extent(0, 0, 1, l.textH);
    for (const QString& text : texts) {
        extent = extent.united(TextInkRect(l.textFont, 0, 0, text, TA_LEFT | TA_TOP));
    }
    return extent;
}

// The anchor of a left-aligned text whose ink starts past x.
int TextAfter(const QFont& font, int x, const QString& text)
{
    const QRect ink = TextInkRect(font, x, 0, text, TA_LEFT | TA_TOP);
    return ink.isEmpty() ? x : x + std::max(0, x - ink.left());
}

// A legend entry whose mark covers mark and whose text is at textX on row
// y, kept when both have room.
int LayOutLegendEntry(Layout& l, int entry, int y, const QRect& mark, int textX, const QString& text)
{
    const int right = TextInkRect(l.textFont, textX, y, text, TA_LEFT | TA_TOP).right();
    if (l.boxes.Overlap(mark) || !WriteIfClear(l, l.textFont, textX, y, text, TA_LEFT | TA_TOP)) {
        l.whole = false;
        return right;
    }
    l.boxes.Add(mark);
    l.legend.push_back({entry, y});
    return right;
}

// The bars' frequency ticks, class ticks and labels, legend, options,
// variable name and stamp.
struct BarsGeometry
{
    int barW = 0, gap = 0, half = 0, tick = 0, maxCount = 1, boxX = 0, boxW = 0;
};

BarsGeometry BarsOf(const CCumulativeBars& g, const Layout& l)
{
    BarsGeometry b;
    b.maxCount = std::max(1, g.m_nMaxCount);
    const int classes = std::max(1, g.m_nClasses);
    const int slot = l.plotW / (classes + 1);
    b.barW = (2 * slot) / 3;
    b.gap = slot / 3;
    b.half = b.barW / 2;
    b.tick = l.yBottom + (l.bottom - l.yBottom) / 10;
    b.boxW = std::max(3, l.W10 / 10);
    b.boxX = l.left + std::max(l.W10 / 10, 1 + kTextGap);
    return b;
}

Layout LayOutBars(const CCumulativeBars& g, int left, int top, int right, int bottom, const GraphDrawContext& context)
{
    Layout l = LayOutFrame(left, top, right, bottom, context, g.m_pFireStats, "Frequency");
    const BarsGeometry b = BarsOf(g, l);

    const double step = GetAxisTickStep(b.maxCount);
    for (double value = 0; step > 0 && value < b.maxCount; value += step) {
        const int y = l.yBottom - int(value / b.maxCount * l.plotH);
        LeftTick(l, y, y + l.labelOffset, CFormat("%.0f", value));
    }

    const int every = std::max(1, g.m_nClasses) / 10 + 1;
    const FireDayData* s = g.m_pFireStats;
    const double width = s ? s->m_dBinSize : 1;
    const double low =
        s && g.m_nFirst >= 0 && g.m_nFirst < int(s->m_pAllDays.size()) ? s->m_pAllDays[size_t(g.m_nFirst)] : 0;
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
        // The stored default (-1) leaves nothing out: no line for a filter that did nothing.
        if (s->m_dFilterValue != kNoFilter && s->m_nFilteredCount > 0) {
            options << CFormat(s->m_bReversed == 0 ? "Filtered %d <= %.0f" : "Filtered %d >= %.0f",
                               s->m_nFilteredCount, s->m_dFilterValue);
        }
    }
    const std::vector<int> rows = LowerRows(l, RowExtent(l, legend + options));
    int legendRight = l.left;
    for (int i = 0; i < legend.size(); ++i) {
        if (i >= int(rows.size())) {
            l.whole = false;
            continue;
        }
        const int y = rows[size_t(i)];
        const int textX = std::max(l.left + 3 * (l.W10 / 10), TextAfter(l.textFont, b.boxX + b.boxW + kTextGap, legend[i]));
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

// The fire-day curves' pen width.
int CurveWidth(const GraphDrawContext& context)
{
    return context.bPrinting && context.dpiRatio > 1 ? int(3 * context.dpiRatio) : 3;
}

// Where the percentile graph's legend draws its sample lines.
struct SampleLine
{
    int x0 = 0, x1 = 0;
};

SampleLine SampleOf(const Layout& l, int w)
{
    const int x0 = l.left + std::max(l.W10 / 8, 1 + kTextGap + (w + 1) / 2);
    return {x0, std::max(x0 + l.W10 / 2 - 1, x0 + 2 * w)};
}

Layout LayOutPcnt(const CCumulativePcnt& g, int left, int top, int right, int bottom, const GraphDrawContext& context)
{
    Layout l = LayOutFrame(left, top, right, bottom, context, g.m_pFireStats, "Percentile");
    for (int k = 1; k <= 10; ++k) {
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
    for (int i = 0; step > 0; ++i) {
        const int x = l.xAxis + int(i * step / range * l.plotW);
        if (x > l.xRight) {
            break;
        }
        l.ticks.push_back(QLine(x, l.yBottom, x, tick));
        l.boxes.Add(QRect(QPoint(x, l.yBottom), QPoint(x, tick)));
        TickLabel(l, x, tick, CFormat(step < 1 ? "%.1f " : "%.0f ", (k0 + i) * step));
    }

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
    const QStringList options = {CFormat("Multi = %d+", s.m_nMFDFires), CFormat("Large = %d+", s.m_nLFAcres),
                                 s.CauseText()};
    const std::vector<int> rows = LowerRows(l, RowExtent(l, legend + options));
    const int w = CurveWidth(context);
    const SampleLine sample = SampleOf(l, w);
    int legendRight = l.left;
    for (int i = 0; i < legend.size(); ++i) {
        if (i >= int(rows.size())) {
            l.whole = false;
            continue;
        }
        const int y = rows[size_t(i)];
        const int ly = y + l.textH / 2;
        const int textX = TextAfter(l.textFont, sample.x1 + (w + 1) / 2 + 1 + kTextGap, legend[i]);
        const QRect mark(QPoint(sample.x0 - w / 2, ly - w / 2), QPoint(sample.x1 + w / 2, ly + w / 2));
        legendRight = std::max(legendRight, LayOutLegendEntry(l, i, y, mark, textX, legend[i]));
    }
    LayOutColumn(l, SecondColumn(l, legendRight), rows, options);
    LayOutVariableName(l, rows);
    LayOutStamp(l, s, rows);
    l.whole = l.whole && LettersReadable(l.texts);
    return l;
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
        const int c = i < int(counts.size()) ? counts[size_t(i)] : 0;
        return int(double(c) / b.maxCount * l.plotH);
    };
    int centre = l.xAxis + b.barW;
    for (int i = 0; i < int(m_pAllDayCounts.size()); ++i, centre += b.barW + b.gap) {
        const int x0 = centre - b.half, x1 = centre + b.half;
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
    }

    // The legend's boxes beside their texts.
    const struct
    {
        const QPen& pen;
        const QBrush* brush;
    } boxes[] = {{multiPen, &multiBrush}, {largePen, &largeBrush}, {thinPen, &fireBrush}, {thinPen, nullptr}};
    for (const auto& [i, y] : l.legend) {
        dc.setPen(boxes[i].pen);
        dc.setBrush(boxes[i].brush ? *boxes[i].brush : Qt::NoBrush);
        DrawRectangle(dc, b.boxX, y, b.boxX + b.boxW, y + l.textH);
    }
    PaintTicksAndTexts(dc, l);
    dc.restore();
}

QSize CCumulativeBars::LeastSize(QSize shown) const
{
    return LeastWholeSize(shown, [this](QSize size) {
        return LayOutBars(*this, 0, 0, size.width(), size.height(), GraphDrawContext()).whole;
    });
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
        const int w = CurveWidth(context);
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

        // The legend's sample lines beside their texts.
        const SampleLine sample = SampleOf(l, w);
        const std::vector<int> solid;
        const std::vector<int>* patterns[] = {&multiPattern, &largePattern, &solid, nullptr};
        const int colours[] = {kMultiColour, kLargeColour, kFireColour, 0};
        for (const auto& [i, y] : l.legend) {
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

QSize CCumulativePcnt::LeastSize(QSize shown) const
{
    return LeastWholeSize(shown, [this](QSize size) {
        return LayOutPcnt(*this, 0, 0, size.width(), size.height(), GraphDrawContext()).whole;
    });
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
