#include "output/CPercentileGraph.h"

#include "database/ValueFilter.h"
#include "output/CStatsGraph.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

void CPercentileGraph::AddFiltered(double value)
{
    if (Filter().LeavesOut(value)) {
        ++m_nFilteredOut;
        return;
    }
    m_values.push_back(value);
}

void CPercentileGraph::Finish()
{
    std::sort(m_values.begin(), m_values.end());
    if (m_values.empty()) {
        m_dMax = 0;
        m_dMin = 0;
    } else {
        m_dMax = m_values.back();
        m_dMin = m_values.front() > 0 ? 0 : m_values.front();
    }
    if (m_dMax == 0) {
        m_dMax = 1;
    }
    if (m_dMax <= m_dMin) {
        // All values equal and negative: a range of 1, not an empty one.
        m_dMax = m_dMin + 1;
    }
    m_dTickStep = GetAxisTickStep(m_dMax - m_dMin);
}

double CPercentileGraph::Fraction(double v) const
{
    if (m_values.empty() || v < m_values.front()) {
        return 0;
    }
    if (v >= m_values.back()) {
        return 1;
    }
    // The largest index of a value not above v.
    const auto it = std::upper_bound(m_values.begin(), m_values.end(), v);
    return double(it - m_values.begin() - 1) / double(m_values.size());
}

double CPercentileGraph::ValueAt(double p) const
{
    return CriticalValue(m_values, p);
}

void CPercentileGraph::DrawGraph(QPainter& dc, int l, int t, int r, int b)
{
    DrawGraph(dc, l, t, r, b, GraphDrawContext::FromPainter(dc));
}

// The percentile graph's layout steps, named apart from those of the other
// graphs built beside them.
namespace {
namespace percentile_graph {

// Clear pixels between a text and any other text or line.
constexpr int kGap = 2;

// The ink of rows of texts about a top anchor at 0.
QRect InkOfRows(const QFont& font, const std::vector<QString>& texts)
{
    QRect ink;
    for (const QString& text : texts) {
        ink = ink.united(TextInkRect(font, 0, 0, text, TA_LEFT | TA_TOP));
    }
    return ink;
}

// A layout being made, and what its steps hand on to each other.
struct Laying
{
    CPercentileGraph::Layout& out;
    const CPercentileGraph& g;
    // The left margin and the height over the plot.
    int lm = 0, t = 0;
    QFont titleFont{}, verticalFont{}, tickFont{};
    // Where ink may go: two clear pixels inside the frame's lines.
    QRect inside{};
    LabelBoxes boxes{kGap};
    // A space of the tick font; the percent labels' leftmost ink; the value
    // labels' lowest ink.
    int space = 2, labelsLeft = 0, labelsBottom = 0;

    // Writes a text, noting when it leaves the frame or meets another; its
    // ink.
    QRect Add(const QString& text, const QFont& font, int x, int y, int align, int escapement = 0)
    {
        const QRect ink = TextInkRect(font, x, y, text, align, escapement);
        if (!ink.isEmpty() && (!inside.contains(ink) || boxes.Overlap(ink))) {
            out.whole = false;
        }
        boxes.AddText(ink, font, escapement);
        out.texts.push_back({text, QPoint(x, y), align, escapement, font, ink});
        return ink;
    }
    void AddShape(CPercentileGraph::Shape::Kind kind, const QPen& pen, const QPolygon& points)
    {
        out.shapes.push_back({kind, pen, points});
    }
};

const QPen& ThinPen()
{
    static const QPen pen = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    return pen;
}

// The rectangle (a printer's page instead when printing), the plot in it,
// the faces, the frame and the axes.
void LayFrame(Laying& l, int L, int T, int R, int B, const GraphDrawContext& context)
{
    using Shape = CPercentileGraph::Shape;
    if (context.bPrinting) {
        L = 0;
        T = 0;
        R = context.page.width();
        B = context.page.height();
    }
    CPercentileGraph::Layout& o = l.out;
    l.lm = (R - L) / 10;
    l.t = (B - T) / 10;
    o.left = L;
    o.top = T;
    o.right = R;
    o.bottom = B;
    o.plotLeft = L + l.lm;
    o.plotRight = R - l.lm / 10;
    o.plotTop = T + l.t;
    o.plotBottom = B - 2 * l.t;
    const int PT = o.plotTop;
    l.titleFont = MakeGraphFont((PT - T) / 2, l.lm / 6, 700, 0);
    l.verticalFont = MakeGraphFont(l.lm / 4, (PT - T) / 4, 700, 900);
    l.tickFont = MakeGraphFont((PT - T) / 3, l.lm / 10, 400, 0);
    l.inside = QRect(QPoint(L + 1 + kGap, T + 1 + kGap), QPoint(R - 2 - kGap, B - 2 - kGap));

    l.AddShape(Shape::Box, ThinPen(), QPolygon({QPoint(L, T), QPoint(R, B)}));
    l.AddShape(Shape::Polyline, ThinPen(),
               QPolygon({QPoint(L, T), QPoint(L, B - 1), QPoint(R - 1, B - 1), QPoint(R - 1, T), QPoint(L, T)}));
    l.AddShape(Shape::Polyline, MakePen(PS_SOLID, 2, RGB(0, 0, 0)),
               QPolygon({QPoint(o.plotRight, o.plotBottom), QPoint(o.plotLeft, o.plotBottom),
                         QPoint(o.plotLeft, PT)}));
}

// The percent axis: its ticks, and their labels right of the tick's end by
// a space, moved left where a face's digits reach within two pixels of it.
void LayPercentAxis(Laying& l)
{
    CPercentileGraph::Layout& o = l.out;
    const int PL = o.plotLeft, PB = o.plotBottom, H = o.PlotHeight();
    const QFontMetrics tickMetrics(l.tickFont);
    const int q = tickMetrics.height() / 4;
    l.space = std::max(2, tickMetrics.horizontalAdvance(' '));
    const int tickEnd = PL - l.lm / 10;
    l.labelsLeft = tickEnd - l.space;
    for (int k = 1; k <= 10; ++k) {
        const int y = PB - (k * H) / 10;
        o.percentTicks.push_back(y);
        l.AddShape(CPercentileGraph::Shape::Line, ThinPen(), QPolygon({QPoint(PL, y), QPoint(tickEnd, y)}));
        const QString label = CFormat("%d", 10 * k);
        const QRect ink = TextInkRect(l.tickFont, tickEnd - l.space, y + q, label, TA_RIGHT | TA_BASELINE);
        const int dx = std::min(0, tickEnd - 1 - kGap - ink.right());
        l.labelsLeft = std::min(
            l.labelsLeft, l.Add(label, l.tickFont, tickEnd - l.space + dx, y + q, TA_RIGHT | TA_BASELINE).left());
    }
}

// The value axis, its minimum snapped to a multiple of the step. No values
// (or none spread) leaves no range: one step's axis then.
void LayValueAxis(Laying& l)
{
    CPercentileGraph::Layout& o = l.out;
    const int PL = o.plotLeft, PR = o.plotRight, PB = o.plotBottom, B = o.bottom;
    const int W = o.PlotWidth(), H = o.PlotHeight();
    const double step = l.g.m_dTickStep > 0 ? l.g.m_dTickStep : 1;
    double minimum = 0;
    if (l.g.m_dMin < 0) {
        int u = -1;
        while (u * step > l.g.m_dMin) {
            --u;
        }
        minimum = u * step;
    }
    const double spread = l.g.m_dMax - minimum;
    o.minimum = minimum;
    o.step = step;
    o.range = spread > 0 && std::isfinite(spread) ? spread : step;
    const int valueTickEnd = PB + (B - PB) / 10;
    l.labelsBottom = valueTickEnd;
    for (int k = 0; W > 0 && H > 0; ++k) {
        const int x = PL + int(k * step / o.range * W);
        if (x > PR) {
            break;
        }
        o.valueTicks.push_back(x);
        l.AddShape(CPercentileGraph::Shape::Line, ThinPen(), QPolygon({QPoint(x, PB), QPoint(x, valueTickEnd)}));
        const double value = minimum + k * step;
        const QString label = step < 1 ? CFormat("%.1f ", value)
                              : step < 10 ? CFormat("%.0f ", value)
                                          : CFormat("%5.0f ", value);
        // Two clear pixels below the tick's end; the label at the right
        // end moved in to stay whole.
        const int labelY = valueTickEnd + std::max(0, valueTickEnd + 1 + kGap -
                                                          TextInkRect(l.tickFont, x, valueTickEnd, label,
                                                                      TA_CENTER | TA_TOP).top());
        const QRect box = TextInkRect(l.tickFont, x, labelY, label, TA_CENTER | TA_TOP);
        const int dx = std::min(0, l.inside.right() - box.right());
        l.labelsBottom =
            std::max(l.labelsBottom, l.Add(label, l.tickFont, x + dx, labelY, TA_CENTER | TA_TOP).bottom());
    }
}

// The title lines above the plot, smaller or side by side where they have
// no room stacked.
void LayTitles(Laying& l)
{
    const CPercentileGraph& g = l.g;
    const CPercentileGraph::Layout& o = l.out;
    QFont font = l.titleFont;
    const QString years = g.m_nYears >= 2 ? CFormat("%d - %d", g.m_nFirstYear, g.m_nFirstYear + g.m_nYears - 1)
                                          : CFormat("%d", g.m_nFirstYear);
    const QRect band(QPoint(o.plotLeft + 2 + kGap, l.inside.top()), QPoint(l.inside.right(), o.plotTop - 2 - kGap));
    const std::vector<PlacedText> placed = FitTitleLines(font, {g.m_strTitle, years}, o.plotLeft + o.PlotWidth() / 2,
                                                         band, TA_CENTER | TA_BASELINE, kGap + 1);
    if (placed.size() != 2 || placed[0].text != g.m_strTitle || placed[1].text != years) {
        l.out.whole = false;
    }
    for (const PlacedText& line : placed) {
        l.Add(line.text, font, line.anchor.x(), line.anchor.y(), TA_CENTER | TA_BASELINE);
    }
}

// The axis title upwards, between the frame and the percent labels.
void LayAxisTitle(Laying& l)
{
    const CPercentileGraph::Layout& o = l.out;
    QFont font = l.verticalFont;
    const int x0 = o.left + l.lm / 3;
    const int y = (o.plotTop + o.plotBottom) / 2;
    const QString title = FitUpwardText(font, "Percentile", x0, y, std::max(0, o.PlotHeight()));
    if (title != "Percentile") {
        l.out.whole = false;
    }
    const QRect ink = TextInkRect(font, x0, y, title, TA_CENTER | TA_BASELINE, 900);
    const int room = l.labelsLeft - 1 - kGap - l.inside.left();
    const int x = x0 + l.inside.left() + (room - ink.width()) / 2 - ink.left();
    if (!title.isEmpty()) {
        l.Add(title, font, x, y, TA_CENTER | TA_BASELINE, 900);
    }
}

// The variable's name: on its own row from first when nameRow, else in the
// title face where it stood, or in the tick face there or on one of the
// rows; false when it found no clear place.
bool LayVariableName(Laying& l, int first, int rows, int rowStep, bool nameRow)
{
    const CPercentileGraph::Layout& o = l.out;
    const QString& name = l.g.m_strVarName;
    const int ascent = QFontMetrics(l.tickFont).ascent();
    const int nameY = o.plotBottom + 2 * ((o.bottom - o.plotBottom) / 3);
    std::vector<std::pair<QFont, int>> tries;
    if (nameRow) {
        tries.emplace_back(l.tickFont, first + ascent);
    } else {
        tries = {{l.titleFont, nameY}, {l.tickFont, nameY}};
        for (int k = 0; k < rows; ++k) {
            tries.emplace_back(l.tickFont, first + k * rowStep + ascent);
        }
    }
    if (name.isEmpty()) {
        return true;
    }
    const int centre = o.plotLeft + o.PlotWidth() / 2;
    for (const auto& [font, y] : tries) {
        const LabelBoxes::Placed placed =
            l.boxes.Place({font}, centre, y, name, TA_CENTER | TA_BASELINE, l.inside.left(), l.inside.right());
        if (placed.clear && placed.text == name && l.inside.contains(placed.box) &&
            placed.box.top() > l.labelsBottom + kGap &&
            !l.boxes.Overlap(placed.box.adjusted(-l.space, 0, l.space, 0))) {
            l.Add(placed.text, placed.font, placed.x, y, TA_CENTER | TA_BASELINE);
            return true;
        }
    }
    return false;
}

// Under the value labels: at the right the model line, the observations
// and the stamp, one a row, as low as the frame lets them; the filter at
// the left on the last row, or on a row of its own when the stamp leaves
// it no room; the variable's name centred where it is clear of them, else
// on a row of its own above them.
void LayLowerTexts(Laying& l)
{
    const CPercentileGraph& g = l.g;
    std::vector<QString> corner;
    if (g.m_nOptionType == 1 && !g.m_strModelCode.isEmpty()) {
        corner.push_back("Model: " + g.m_strModelCode);
    }
    corner.push_back(CFormat("%ld Wx Observations", long(g.m_values.size())));
    corner.push_back(GraphStamp(g.m_timeCreated));
    const ValueFilter filterOf = g.Filter();
    const QString filter = filterOf.IsSet() ? filterOf.LeftOutText(g.m_nFilteredOut) : QString();
    std::vector<QString> rowTexts = corner;
    rowTexts.push_back(filter);
    rowTexts.push_back(g.m_strVarName);
    const QRect rowInk = InkOfRows(l.tickFont, rowTexts);
    const int rowStep = std::max(QFontMetrics(l.tickFont).height(), rowInk.height() + kGap + 1);
    const CPercentileGraph::Layout above = l.out;
    const LabelBoxes aboveBoxes = l.boxes;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const bool filterRow = (attempt & 1) != 0, nameRow = (attempt & 2) != 0;
        l.out = above;
        l.boxes = aboveBoxes;
        const int rows = int(corner.size()) + (filterRow ? 1 : 0) + (nameRow ? 1 : 0);
        // The top anchor of the first row, and its lowest place.
        const int highest = l.labelsBottom + 1 + kGap - rowInk.top();
        const int lowest = l.inside.bottom() - rowInk.bottom() - (rows - 1) * rowStep;
        const int first = std::max(highest, lowest);
        int row = first + (nameRow ? rowStep : 0);
        for (const QString& text : corner) {
            l.Add(text, l.tickFont, l.out.plotRight, row, TA_RIGHT | TA_TOP);
            row += rowStep;
        }
        if (!filter.isEmpty()) {
            const int y = filterRow ? row : row - rowStep;
            const int left = l.inside.left();
            const int x = left + std::max(0, left - TextInkRect(l.tickFont, left, y, filter, TA_LEFT | TA_TOP).left());
            const QRect ink = TextInkRect(l.tickFont, x, y, filter, TA_LEFT | TA_TOP);
            if (!filterRow && l.boxes.Overlap(ink.adjusted(-l.space, 0, l.space, 0))) {
                continue;
            }
            l.Add(filter, l.tickFont, x, y, TA_LEFT | TA_TOP);
        }
        const bool named = LayVariableName(l, first, rows, rowStep, nameRow);
        if (!named && !nameRow) {
            continue;
        }
        if (!named || first + (rows - 1) * rowStep + rowInk.bottom() > l.inside.bottom()) {
            l.out.whole = false;
        }
        break;
    }
}

// A filter that left out every value says so in the middle of the empty
// plot.
void LayEmptyNote(Laying& l)
{
    if (!l.g.EveryValueFilteredOut()) {
        return;
    }
    const CPercentileGraph::Layout& o = l.out;
    l.Add(QString::fromLatin1(kEveryValueFilteredText), l.tickFont, o.plotLeft + o.PlotWidth() / 2,
          (o.plotTop + o.plotBottom) / 2, TA_CENTER | TA_BASELINE);
}

// The critical percentile lines and the curve; none without values, whose
// percentiles and shares are no values.
void LayPlot(Laying& l, const GraphDrawContext& context)
{
    using Shape = CPercentileGraph::Shape;
    const CPercentileGraph& g = l.g;
    const CPercentileGraph::Layout& o = l.out;
    const int PL = o.plotLeft, PB = o.plotBottom, W = o.PlotWidth(), H = o.PlotHeight();
    if (W <= 0 || H <= 0 || g.m_values.empty()) {
        return;
    }
    const double minimum = o.minimum, range = o.range;
    auto xOf = [&](double v) { return PL + int((v - minimum) / range * W); };
    const QPen cpPen = MakePen(PS_SOLID, 1, RGB(204, 0, 0));
    for (double p : {g.m_dCP1, g.m_dCP2}) {
        const int y = int(PB - p * H + 1);
        const double v = g.ValueAt(p);
        const int x = xOf(v);
        l.AddShape(Shape::Line, cpPen, QPolygon({QPoint(PL, y), QPoint(x, y)}));
        l.AddShape(Shape::Line, cpPen, QPolygon({QPoint(x, int(PB - g.Fraction(v) * H + 1)), QPoint(x, PB)}));
    }

    const double curveStep = g.m_nVariable == 8 ? 0.05 : g.m_nVariable == 39 ? 0.1 : 1.0;
    QPolygon curve;
    curve << QPoint(PL, PB);
    for (int k = 0;; ++k) {
        const double v = minimum + k * curveStep;
        if (v > g.m_dMax) {
            break;
        }
        curve << QPoint(xOf(v), int(PB - g.Fraction(v) * H));
    }
    l.AddShape(Shape::Polyline, MakePen(PS_SOLID, context.Scaled(2), RGB(0, 153, 0)), curve);
}

void PaintShapes(QPainter& dc, const std::vector<CPercentileGraph::Shape>& shapes)
{
    using Shape = CPercentileGraph::Shape;
    for (const Shape& s : shapes) {
        dc.setPen(s.pen);
        if (s.kind == Shape::Box) {
            dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
            DrawRectangle(dc, s.points[0].x(), s.points[0].y(), s.points[1].x(), s.points[1].y());
        } else if (s.kind == Shape::Line) {
            dc.drawLine(s.points[0], s.points[1]);
        } else {
            dc.drawPolyline(s.points);
        }
    }
}

} // namespace percentile_graph
} // namespace

CPercentileGraph::Layout CPercentileGraph::LayOut(int L, int T, int R, int B, const GraphDrawContext& context,
                                                  bool plot) const
{
    using namespace percentile_graph;
    Layout layout;
    Laying l{layout, *this};
    LayFrame(l, L, T, R, B, context);
    LayPercentAxis(l);
    LayValueAxis(l);
    LayTitles(l);
    LayAxisTitle(l);
    LayLowerTexts(l);
    LayEmptyNote(l);
    if (plot) {
        LayPlot(l, context);
    }
    return layout;
}

QSize CPercentileGraph::LeastSize(QSize shown, const LeastSizeGuess& guess) const
{
    return LeastWholeSize(shown, kMadeForShape, [this](QSize size) {
        return LayOut(0, 0, size.width(), size.height(), GraphDrawContext{}, false).whole;
    }, guess);
}

void CPercentileGraph::DrawGraph(QPainter& dc, int l, int t, int r, int b, const GraphDrawContext& context)
{
    const Layout layout = LayOut(l, t, r, b, context);
    m_dMin = layout.minimum; // the read-outs use the drawn axis
    dc.save();
    BeginGraphPainting(dc);
    percentile_graph::PaintShapes(dc, layout.shapes);
    dc.setPen(QColor(Qt::black));
    DrawLaidTexts(dc, layout.texts);
    dc.restore();
}

QString CPercentileGraph::ReadOutX(int x, int w, int h) const
{
    if (w <= 0 || h <= 0) {
        return {};
    }
    const int lm = w / 10;
    const int PR = w - w / 100;
    if (x < lm || x > PR || PR == lm) {
        return "NA";
    }
    const double value = double(x - lm) / (PR - lm) * (m_dMax - m_dMin) + m_dMin;
    return CFormat(IsRainOrGsi() ? "%.2f" : "%.0f", value);
}

QString CPercentileGraph::ReadOutY(int y, int w, int h) const
{
    if (w <= 0 || h <= 0) {
        return {};
    }
    const int PB = h - 2 * (h / 10);
    const int PT = h / 10;
    if (y > PB || y < PT || PB == PT) {
        return "NA";
    }
    return CFormat("%.0f", double(y - PB) / (PB - PT) * -100 + 0.0); // no "-0"
}
