#include "output/CMergedGraph.h"

#include "output/GraphHelpers.h"
#include "output/TextsApart.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

// The merged graph's own steps, named apart from the other graphs'.
namespace merged {

using Layout = CMergedGraph::Layout;

// Where a legend entry goes: its name and its sample line's pen width.
struct LegendPlace
{
    int x = 0, y = 0;
    QString text;
    int w = 1;
};

// A merged graph's layout in the making. Every text goes through Write,
// which keeps its box so that the texts placed later keep clear of it;
// lines are what the texts keep clear of.
struct Laying
{
    Laying(const CMergedGraph& g, Layout& laid) : graph(g), lay(laid) {}

    const CMergedGraph& graph;
    Layout& lay;
    QFont titleFont, textFont;
    int h = 0;  // the text font's height
    QSize mmmm; // the text "MMMM"
    LabelBoxes boxes{2};
    std::vector<QRect> lines;
    std::vector<QRect> rightBoxes; // the texts at the bottom right
    int labelsBottom = 0;          // the period labels' lowest ink
    LegendPlace legend[4];
    // A text cut short or moved over another: the drawing needs more room.
    bool cut = false;

    bool Used(int k) const { return graph.m_slots[k].variable >= 0; }
    int Centre() const { return lay.PL + (lay.PR - lay.PL) / 2; }
    int PlotHeight() const { return lay.PB - lay.PT; }
    void Write(const QFont& font, int x, int y, const QString& text, int align)
    {
        lay.texts.push_back(LayText(font, x, y, text, align));
        boxes.AddText(lay.texts.back().ink, font);
    }
    // The sample line with its round ends; the entry adds its text.
    QRect SampleBox(const LegendPlace& p) const
    {
        const int r = p.w / 2 + 1;
        return QRect(QPoint(p.x - mmmm.width() / 2 - r, p.y + h / 2 - r), QPoint(p.x - 2 + r, p.y + h / 2 + r));
    }
    QRect EntryBox(const LegendPlace& p) const
    {
        return TextInkRect(textFont, p.x, p.y, p.text, TA_LEFT | TA_TOP).united(SampleBox(p));
    }
    // The text cut short, a letter at a time, while what it would cover
    // overlaps a written text; the full text when it never did.
    template <class Covers> QString CutWhileOver(const QString& full, Covers covers)
    {
        const QFontMetrics metrics(textFont);
        QString text = full;
        for (int width = metrics.horizontalAdvance(full); boxes.Overlap(covers(text)) && width > 0;) {
            width -= std::max(1, DrawnAverageWidth(textFont));
            text = metrics.elidedText(full, Qt::ElideRight, std::max(0, width));
            cut = true;
        }
        return text;
    }
};

// The frame and the plot inside it.
Layout LayFrame(int L, int T, int R, int B)
{
    Layout lay;
    const int lm = (R - L) / 10;
    lay.L = L, lay.T = T, lay.R = R, lay.B = B;
    lay.PL = L + lm;
    lay.PR = R - (R - L) / 10;
    lay.PT = T + (B - T) / 10;
    lay.PB = B - 2 * ((B - T) / 10);
    lay.lm = lm, lay.rm = R - lay.PR;
    lay.whole = true;
    return lay;
}

// The fonts from the margins. On screen the letters stop growing once the
// drawing is past the size graphs are made for both ways, so that long
// names with no room beside each other at one size find it at a larger one.
void LayFonts(Laying& l, const GraphDrawContext& context)
{
    Layout& lay = l.lay;
    const double grown = context.bPrinting
                             ? 1.0
                             : std::min(1.0, std::max(double(kMadeForShape.width) / std::max(1, lay.R - lay.L),
                                                      double(kMadeForShape.height) / std::max(1, lay.B - lay.T)));
    const int fontTop = int((lay.PT - lay.T) * grown);
    const int fontMargin = int(lay.lm * grown);
    l.titleFont = MakeGraphFont(fontTop / 2, fontMargin / 6, 700, 0);
    l.textFont = MakeGraphFont(fontTop / 3, fontMargin / 10, 400, 0);
    const QFontMetrics textMetrics(l.textFont);
    l.h = textMetrics.height();
    l.mmmm = QSize(textMetrics.horizontalAdvance(QStringLiteral("MMMM")), l.h);
    lay.textHeight = l.h;
    lay.sampleLength = l.mmmm.width();
    l.lines = {QRect(QPoint(lay.PL, lay.PT), QPoint(lay.PL, lay.PB)),
               QRect(QPoint(lay.PL, lay.PB), QPoint(lay.PR, lay.PB)),
               QRect(QPoint(lay.PR, lay.PT), QPoint(lay.PR, lay.PB))};
}

// The title and the year over the plot, stacked half a line apart as the
// other graphs' titles are, in smaller letters or side by side where the
// top margin has no room for them.
void LayTitles(Laying& l)
{
    const Layout& lay = l.lay;
    const QRect band(QPoint(lay.L + 3, lay.T + 3), QPoint(lay.R - 4, lay.PT - 3));
    QFont font = l.titleFont;
    const std::vector<PlacedText> placed =
        FitTitleLines(font, {l.graph.m_strTitle, l.graph.m_strYear}, l.Centre(), band, TA_CENTER | TA_BASELINE, 3);
    if (placed.size() != 2 || placed[0].text != l.graph.m_strTitle || placed[1].text != l.graph.m_strYear) {
        l.cut = true;
    }
    for (const PlacedText& line : placed) {
        l.Write(font, line.anchor.x(), line.anchor.y(), line.text, TA_CENTER | TA_BASELINE);
    }
}

// The model, the observations and the stamp at the bottom right, lifted
// together when the last would reach the frame.
void LayRightTexts(Laying& l)
{
    const Layout& lay = l.lay;
    const CMergedGraph& g = l.graph;
    const int textRight = lay.R - lay.lm / 5;
    std::vector<std::pair<QString, int>> texts; // text, row in text heights
    if (g.m_bModel && !g.m_strModelCode.isEmpty()) {
        texts.push_back({"Model: " + g.m_strModelCode, 4});
    }
    texts.push_back({CFormat("%ld Wx Observations", g.m_nObservations), 5});
    texts.push_back({GraphStamp(g.m_timeCreated), 6});
    const int lowest =
        TextInkRect(l.textFont, textRight, lay.PB + 6 * l.h, texts.back().first, TA_RIGHT | TA_BOTTOM).bottom();
    const int lift = std::max(0, lowest - (lay.B - 4)); // two clear pixels above the frame
    for (const auto& [text, row] : texts) {
        l.Write(l.textFont, textRight, lay.PB + row * l.h - lift, text, TA_RIGHT | TA_BOTTOM);
        l.rightBoxes.push_back(lay.texts.back().ink);
    }
}

// The period axis: labels two clear pixels under their ticks, every other
// one a row lower; a label at either end is moved in to stay whole.
void LayPeriodAxis(Laying& l)
{
    Layout& lay = l.lay;
    const int n = int(l.graph.m_periods.size());
    const int W = lay.PR - lay.PL;
    lay.periods = n;
    lay.periodStep = n > 1 ? double(W) / (n - 1) : W / 2.0;
    const int tickEnd = lay.PB + (lay.B - lay.PB) / 10;
    int labels = 0;
    l.labelsBottom = lay.PB;
    for (int i = 0; i < n && l.PlotHeight() > 0; ++i) {
        const int x = lay.PL + int(i * lay.periodStep);
        const CMergedGraph::PeriodStart& p = l.graph.m_periods[size_t(i)];
        if (!(p.day == 1 || n < 12 || i == 0)) {
            l.lines.push_back(QRect(QPoint(x, lay.PB), QPoint(x, lay.PB + (lay.B - lay.PB) / 15)));
            continue;
        }
        l.lines.push_back(QRect(QPoint(x, lay.PB), QPoint(x, tickEnd)));
        const QString label = CFormat("%d/%d", p.month, p.day);
        const int inkTop = TextInkRect(l.textFont, x, tickEnd, label, TA_CENTER | TA_TOP).top();
        const int y = tickEnd + std::max(0, tickEnd + 3 - inkTop) + (labels % 2 == 1 ? l.h : 0);
        ++labels;
        const QRect box = TextInkRect(l.textFont, x, y, label, TA_CENTER | TA_TOP);
        int dx = std::min(0, lay.R - 2 - box.right());
        dx = std::max(dx, lay.L + 1 - box.left());
        l.Write(l.textFont, x + dx, y, label, TA_CENTER | TA_TOP);
        l.labelsBottom = std::max(l.labelsBottom, lay.texts.back().ink.bottom());
    }
}

// The legend's places, below the period labels (whose rows follow the
// drawing's height while the letters may have stopped growing): two rows,
// the second column past the first.
void PlaceLegend(Laying& l, const GraphDrawContext& context)
{
    const Layout& lay = l.lay;
    const int gapX = std::max(2, l.mmmm.width() / 4);
    int firstColumnEnd = lay.L;
    const int legendTop = std::max(lay.PB + 3 * l.mmmm.height(), l.labelsBottom + 3);
    for (int k = 0; k < 4; ++k) {
        LegendPlace& p = l.legend[k];
        p.text = l.graph.m_slots[k].name;
        p.w = std::max(1, context.Scaled(l.graph.m_slots[k].width));
        p.y = legendTop + (k % 2 == 0 ? 0 : 3 * l.mmmm.height() / 2);
        p.x = k < 2 ? lay.L + 3 * l.mmmm.width() / 2
                    : std::max(lay.L + 3 * l.mmmm.width(), firstColumnEnd + gapX + l.mmmm.width() / 2);
        if (k < 2 && l.Used(k)) {
            firstColumnEnd = std::max(firstColumnEnd, l.EntryBox(p).right());
        }
    }
}

// Where the period title in font is free of taken: centred; else centred
// in the room between the legend and the texts at the right; else just
// right of the legend. None when no place is.
std::optional<int> FreePeriodTitleX(const Laying& l, const LabelBoxes& taken, const QFont& font, int y,
                                    const QString& periods)
{
    const Layout& lay = l.lay;
    const int centre = l.Centre();
    const int gapX = std::max(2, l.mmmm.width() / 4);
    const QRect centred = TextInkRect(font, centre, y, periods, TA_CENTER | TA_BASELINE);
    auto onRow = [&](const QRect& box) { return box.bottom() >= centred.top() && box.top() <= centred.bottom(); };
    int legendEnd = lay.L;
    for (int k = 0; k < 4; ++k) {
        if (l.Used(k) && onRow(l.EntryBox(l.legend[k]))) {
            legendEnd = std::max(legendEnd, l.EntryBox(l.legend[k]).right());
        }
    }
    int roomEnd = lay.R - 2;
    for (const QRect& box : l.rightBoxes) {
        if (onRow(box)) {
            roomEnd = std::min(roomEnd, box.left() - 1);
        }
    }
    const int roomCentre = (legendEnd + roomEnd) / 2;
    // The texts beside keep a space of the wider-spaced font.
    const int wider = std::max(0, TextSpace(font) - TextSpace(l.textFont));
    for (int candidate : {centre, centre + roomCentre - centred.center().x(),
                          centre + legendEnd + 1 + gapX - centred.left(), centre + legendEnd + 4 - centred.left()}) {
        const QRect box = centred.translated(candidate - centre, 0);
        if (!taken.Overlap(box.adjusted(-wider, 0, wider, 0)) && box.right() <= lay.R - 2) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The period title shares the room below the plot with the legend: the
// first free place in the title font, else in the text font. When none is
// free it stays centred, past the legend's sample lines, and the legend's
// names are cut short to leave it its place.
void LayPeriodTitle(Laying& l)
{
    const Layout& lay = l.lay;
    const QString periods = CFormat("%d Day Periods", l.graph.m_nPeriodLength);
    const int y = lay.PB + 2 * ((lay.B - lay.PB) / 3);
    LabelBoxes taken(2);
    for (int k = 0; k < 4; ++k) {
        if (l.Used(k)) {
            taken.AddText(l.EntryBox(l.legend[k]), l.textFont);
        }
    }
    for (const QRect& box : l.rightBoxes) {
        taken.AddText(box, l.textFont);
    }
    for (const QFont& font : {l.titleFont, l.textFont}) {
        if (const std::optional<int> x = FreePeriodTitleX(l, taken, font, y, periods)) {
            l.Write(font, *x, y, periods, TA_CENTER | TA_BASELINE);
            return;
        }
    }
    const int centre = l.Centre();
    const QRect centred = TextInkRect(l.titleFont, centre, y, periods, TA_CENTER | TA_BASELINE);
    l.cut = true;
    LabelBoxes samples(2);
    for (int k = 0; k < 4; ++k) {
        if (l.Used(k)) {
            samples.Add(l.SampleBox(l.legend[k]));
        }
    }
    const int gapX = std::max(2, l.mmmm.width() / 4);
    const int x = centre + samples.ShiftRight(centred, gapX, lay.R - 2).left() - centred.left();
    l.Write(l.titleFont, x, y, periods, TA_CENTER | TA_BASELINE);
}

// The legend's entries; one that would still cover a text is cut short
// until it does not.
void LayLegend(Laying& l)
{
    for (int k = 0; k < 4; ++k) {
        if (!l.Used(k)) {
            continue;
        }
        LegendPlace& p = l.legend[k];
        p.text = l.CutWhileOver(p.text, [&](const QString& text) {
            LegendPlace shorter = p;
            shorter.text = text;
            return l.EntryBox(shorter);
        });
        // The sample line as its paint strokes it, round ends included.
        const int r = p.w / 2;
        l.lines.push_back(QRect(QPoint(p.x - l.mmmm.width() / 2 - r, p.y + l.h / 2 - r),
                                QPoint(p.x - 3 - (p.w + 1) / 2 + r, p.y + l.h / 2 + r)));
        l.Write(l.textFont, p.x, p.y, p.text, TA_LEFT | TA_TOP);
        l.boxes.Add(l.EntryBox(p));
    }
}

// The axis' scale: its first label is the largest step multiple not above
// the lower end, at most 0; the values are placed from it too.
void ScaleAxis(const CMergedGraph::Slot& slot, Layout::Axis& axis)
{
    const double range0 = slot.upper - slot.lower;
    const double step = GetAxisTickStep(range0 > 0 ? range0 : 0.1);
    double first = std::min(0.0, std::floor(slot.lower / step) * step);
    if (first > slot.lower) {
        first -= step;
    }
    axis.first = first;
    axis.range = slot.upper - first > 0 ? slot.upper - first : 1;
    axis.step = step;
}

// Slot k's axis side: 0 left outside the plot, 1 right outside, 2 left
// inside, 3 right inside; the labels' x, the plot edge and their alignment.
int PlaceAxis(const Layout& lay, int k, Layout::Axis& axis)
{
    switch (k) {
    case 0: axis.labelX = lay.PL - lay.lm / 8; axis.edge = lay.PL; return TA_RIGHT;
    case 1: axis.labelX = lay.PR + lay.rm / 8; axis.edge = lay.PR; return TA_LEFT;
    case 2: axis.labelX = lay.PL + lay.lm / 8; axis.edge = lay.PL; return TA_LEFT;
    default: axis.labelX = lay.PR - lay.rm / 8; axis.edge = lay.PR; return TA_RIGHT;
    }
}

// The axis' name above the plot, with a margin from the frame: a long one
// is moved in from the edge, and the inner ones move clear of the outer
// ones. An inner one with no room on its row takes the row above it, by
// the titles. One still covering another text is cut short, keeping its
// outer end.
void LayAxisName(Laying& l, int k, int align)
{
    const Layout& lay = l.lay;
    const QString& full = l.graph.m_slots[k].name;
    const int labelX = lay.axes[k].labelX;
    const int margin = std::max(3, lay.lm / 16);
    auto placeName = [&](const QString& text, int y) {
        QRect box = TextInkRect(l.textFont, labelX, y, text, align | TA_BASELINE);
        if (box.left() < lay.L + margin) {
            box.moveLeft(lay.L + margin);
        } else if (box.right() > lay.R - 1 - margin) {
            box.moveRight(lay.R - 1 - margin);
        }
        // An inner name stays on its own half, by its axis.
        if (k == 2) {
            box = l.boxes.ShiftRight(box, l.mmmm.width() / 4, std::min(lay.R - 1 - margin, l.Centre()));
        } else if (k == 3) {
            box = l.boxes.ShiftLeft(box, l.mmmm.width() / 4, std::max(lay.L + margin, l.Centre()));
        }
        return box;
    };
    int nameY = lay.PT - (lay.PT - lay.T) / 3;
    QRect whole = placeName(full, nameY);
    if (k >= 2 && l.boxes.Overlap(whole)) {
        const int upper = nameY - l.h - 1;
        const QRect above = placeName(full, upper);
        if (!l.boxes.Overlap(above) && above.top() >= lay.T + 3) {
            nameY = upper;
            whole = above;
        }
    }
    // Where a shorter name lands, its outer end where the whole one's is.
    auto shortened = [&](const QString& text) {
        if (text == full) {
            return whole;
        }
        const QRect shorter = TextInkRect(l.textFont, labelX, nameY, text, align | TA_BASELINE);
        return shorter.isEmpty()             ? QRect()
               : (k == 0 || k == 2) ? shorter.translated(whole.left() - shorter.left(), 0)
                                    : shorter.translated(whole.right() - shorter.right(), 0);
    };
    const QString text = l.CutWhileOver(full, shortened);
    const QRect name = shortened(text);
    if (!text.isEmpty() && !name.isEmpty()) {
        const QRect at = TextInkRect(l.textFont, labelX, nameY, text, align | TA_BASELINE);
        l.Write(l.textFont, labelX + name.left() - at.left(), nameY, text, align | TA_BASELINE);
    }
}

// The axis' ticks and labels from the plot bottom up. A label standing
// over its tick, over the bottom axis or inside the plot (where a slot's
// line may run along its tick) keeps two clear pixels above its tick's row.
void LayAxisTicks(Laying& l, int k, int align)
{
    const Layout& lay = l.lay;
    Layout::Axis& axis = l.lay.axes[k];
    const int labelX = axis.labelX, edge = axis.edge;
    const int H = l.PlotHeight();
    for (int t = 0;; ++t) {
        const int y = lay.PB - int(t * axis.step / axis.range * H);
        if (y < lay.PT) {
            break;
        }
        const double value = axis.first + t * axis.step;
        const QString label = axis.step < 1    ? CFormat("%.2f ", value)
                              : axis.step < 10 ? CFormat("%.0f ", value)
                                               : CFormat("%5.0f ", value);
        axis.ticks.push_back(y);
        l.lines.push_back(QRect(QPoint(std::min(labelX, edge), y), QPoint(std::max(labelX, edge), y)));
        const QRect ink = TextInkRect(l.textFont, labelX, y, label, align | TA_BASELINE);
        const bool overTick = ink.right() >= std::min(labelX, edge) - 2 && ink.left() <= std::max(labelX, edge) + 2;
        const bool overAxis = y >= lay.PB - 1 && ink.right() >= lay.PL - 3 && ink.left() <= lay.PR + 3;
        const bool inside = k == 2 || k == 3;
        const int labelY =
            overTick || overAxis || inside ? y - std::max(0, ink.bottom() - (y - (overAxis ? 4 : 3))) : y;
        l.Write(l.textFont, labelX, labelY, label, align | TA_BASELINE);
        axis.labels.push_back(label);
    }
}

// Each used slot's vertical axis: its scale, its name and its ticks; every
// slot's legend place for the paint.
void LayValueAxes(Laying& l)
{
    for (int k = 0; k < 4; ++k) {
        Layout::Axis& axis = l.lay.axes[k];
        axis.legendX = l.legend[k].x;
        axis.legendY = l.legend[k].y;
        axis.penWidth = l.legend[k].w;
        if (!l.Used(k) || l.PlotHeight() <= 0) {
            continue;
        }
        ScaleAxis(l.graph.m_slots[k], axis);
        const int align = PlaceAxis(l.lay, k, axis);
        LayAxisName(l, k, align);
        LayAxisTicks(l, k, align);
    }
}

// Whole: nothing cut short, every text inside the frame's line by two clear
// pixels, apart from the others and the lines, in readable letters.
bool LaidWhole(const Laying& l)
{
    const Layout& lay = l.lay;
    const QRect inside(QPoint(lay.L + 3, lay.T + 3), QPoint(lay.R - 4, lay.B - 4));
    return !l.cut && l.PlotHeight() > 0 && TextsApart(lay.texts, inside, l.lines, 2) && LettersReadable(lay.texts);
}

} // namespace merged

CMergedGraph::Layout CMergedGraph::LayOut(int L, int T, int R, int B, const GraphDrawContext& context) const
{
    if (context.bPrinting) {
        L = 0, T = 0, R = context.page.width(), B = context.page.height();
    }
    Layout lay = merged::LayFrame(L, T, R, B);
    if (!HasVariables()) {
        return lay;
    }
    merged::Laying l(*this, lay);
    merged::LayFonts(l, context);
    merged::LayTitles(l);
    merged::LayRightTexts(l);
    merged::LayPeriodAxis(l);
    merged::PlaceLegend(l, context);
    merged::LayPeriodTitle(l);
    merged::LayLegend(l);
    merged::LayValueAxes(l);
    lay.whole = merged::LaidWhole(l);
    return lay;
}
