#include "output/CumulativeGraphLayout.h"

#include "output/FireDayData.h"
#include "platform/text/CFormat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace cumulative {

// Places a text only inside the frame and clear of what is placed; false
// when it is left out.
bool WriteIfClear(Layout& l, const QFont& font, int x, int y, const QString& text, int align, int escapement)
{
    const LaidText laid = LayText(font, x, y, text, align, escapement);
    if (laid.ink.isEmpty() || !l.inside.contains(laid.ink) || l.boxes.Overlap(laid.ink)) {
        return false;
    }
    l.boxes.AddText(laid.ink, font, escapement);
    l.texts.push_back(laid);
    return true;
}

// As above for a text the graph must show: one left out makes the layout
// not whole.
void WriteNeeded(Layout& l, const QFont& font, int x, int y, const QString& text, int align, int escapement)
{
    if (!text.trimmed().isEmpty() && !WriteIfClear(l, font, x, y, text, align, escapement)) {
        l.whole = false;
    }
}

void LayOutFilter(Layout& l, const ValueFilter& filter, int leftOut, int count, QStringList& options)
{
    // No line for a filter that left nothing out.
    if (!filter.IsSet() || leftOut <= 0) {
        return;
    }
    options << filter.LeftOutText(leftOut);
    if (leftOut >= count) {
        WriteNeeded(l, l.textFont, l.xAxis + l.plotW / 2, l.yTop + 1 + kTextGap,
                    QString::fromLatin1(kEveryValueFilteredText), TA_CENTER | TA_TOP);
    }
}

namespace {

// The top anchor of a label under a tick ending at tick: its ink two clear
// pixels below.
int BelowTick(const QFont& font, int x, int tick, const QString& label)
{
    return tick + std::max(0, tick + 1 + kTextGap - TextInkRect(font, x, tick, label, TA_CENTER | TA_TOP).top());
}

} // namespace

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
    l.labelsBottom = std::max(l.labelsBottom, box.bottom());
    WriteNeeded(l, l.textFont, x + std::min(0, l.inside.right() - box.right()), y, label, TA_CENTER | TA_TOP);
}

// The frame, axes and titles both graphs share.
Layout LayOutFrame(int left, int top, int right, int bottom, const GraphDrawContext& context, const FireDayData* stats,
                   const QString& axisLabel, int textShrink)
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
    const int textHeight = l.H10 / 3;
    const int shrunk = std::max(0, textHeight - textShrink);
    l.textFont = MakeGraphFont(shrunk, textHeight > 0 ? (l.W10 / 10) * shrunk / textHeight : l.W10 / 10, 400);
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

namespace {

// Whether a text's ink fits inside the frame, clear of what is written.
bool Clear(const Layout& l, const QFont& font, int x, int y, const QString& text, int align)
{
    const QRect box = TextInkRect(font, x, y, text, align);
    return !box.isEmpty() && l.inside.contains(box) && !l.boxes.Overlap(box);
}

} // namespace

// The rows under the axis' labels for the legends and the texts at the
// right, as top anchors of text-font rows, the lowest first: a text height
// and a fifth apart, or closer to fit, as many as fit between the labels
// and the frame, none on the labels' row. extent: what a row covers about
// its anchor.
std::vector<int> LowerRows(const Layout& l, const QRect& extent)
{
    const int step = std::max((6 * l.textH) / 5, extent.height() + kTextGap + 1);
    const int highest = std::max(l.yBottom + 1, l.labelsBottom) + 1 + kTextGap - extent.top();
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


Layout LayOutShrinking(const std::function<Layout(int textShrink)>& layOut)
{
    Layout first = layOut(0);
    if (first.whole) {
        return first;
    }
    // A short frame's rows under the axis' labels are few: smaller letters
    // may give each text its row.
    QFont previous = first.textFont;
    for (int shrink = 1;; ++shrink) {
        Layout l = layOut(shrink);
        if (l.whole) {
            return l;
        }
        if (l.textFont == previous) {
            return first; // at the smallest letters
        }
        previous = l.textFont;
    }
}

} // namespace cumulative
