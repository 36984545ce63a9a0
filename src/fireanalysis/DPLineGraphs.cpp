/*
 * Lays out the percentile and probability line graphs and paints them. Each LayOut builds a
 * DPLineLayout in a fixed order: frame and scales, legend, settings, variable name, then curves
 * and class lines if a plot is wanted, since later texts must keep clear of what is already
 * placed. Drawing goes through PaintLineGraph, which lays out with the plot and paints the result.
 * The size checks go through LineGraphHolds, which lays out without it, because only the texts
 * decide whether a size will do. LayOut dereferences the document and its statistics unchecked, so
 * both helpers test them first.
 */
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/DecisionPointClasses.h"
#include "fireanalysis/DecisionPointDrawing.h"
#include "fireanalysis/DecisionPointGraphs.h"
#include "platform/draw/LeastWholeSize.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Whether the graph's texts hold at the size, its plot not laid out.
template <class Graph> bool LineGraphHolds(const Graph& graph, QSize size)
{
    // Without statistics there are no texts to cut short, so such a graph holds at any size; the
    // test also keeps LayOut from a null pointer.
    if (!graph.m_pDoc || !graph.m_pDoc->m_pStats || size.isEmpty())
        return true;
    return LineLayoutWhole(graph.LayOut(0, 0, size.width(), size.height(), false));
}

template <class Graph> void PaintLineGraph(const Graph& graph, QPainter& dc, int left, int top, int right, int bottom,
                                           const GraphDrawContext& context)
{
    if (!graph.m_pDoc || !graph.m_pDoc->m_pStats)
        return;
    // The rectangle is passed by reference and a printer's page may replace it, so this has to
    // come before the layout measures from it.
    ApplyPage(context, left, top, right, bottom);
    const DPLineLayout l = graph.LayOut(left, top, right, bottom, true);
    // The layout is finished before the painter is touched; save and restore give the caller back
    // its own pen, brush and font.
    dc.save();
    BeginGraphPainting(dc);
    l.drawn.Paint(dc);
    dc.restore();
}

} // namespace

DPLineLayout CDPPcntGraph::LayOut(int left, int top, int right, int bottom, bool plot) const
{
    const DecisionPointClasses& d = *m_pDoc;
    const CFireStats& s = *d.m_pStats;
    DPLineLayout l = LayLineFrame(d, left, top, right, bottom, QStringLiteral("Percentile"), false);
    const int legendRight = LayLegend(l,
                                      {{kDPBlack, "All Days", 0},
                                       {kDPFire, "Fire Day", 0},
                                       {kDPLarge, "Large Fire Day", 0},
                                       {kDPMulti, "Multi Fire Day", 0}},
                                      l.h * 6 / 5, 0);
    // The settings start a quarter of the width in, or l.h past the legend if that is further
    // right: with left 0, W 800, legend end 230 and h 12 they start at max(200, 242) = 242.
    LaySettings(l, s, std::max(l.left + l.W / 4, legendRight + l.h));
    LayVariableName(l, s);
    // Everything below divides by l.V, so a layout without a scale ends here with its texts alone.
    if (!plot || !l.scaled)
        return l;

    // Each series' share of days at or below the value, on the all-days
    // scale.
    StartPlot(l);
    const std::vector<double>* series[4] = {&s.m_pAllDays, &s.m_pFireDays, &s.m_pLargeFireDays, &s.m_pMultiFireDays};
    const int colours[4] = {kDPBlack, kDPFire, kDPLarge, kDPMulti};
    // The distance between samples, in the variable's own units. VarID 9 needs the finer one: a
    // largest value of 2.0 gives about 40 steps instead of 2.
    const double e = s.m_nVarID == 9 ? 0.05 : 1.0;
    for (int i = 0; i < 4; ++i) {
        const std::vector<double>& v = *series[i];
        // front() and back() are undefined on an empty vector, so a series without days gets no
        // curve.
        if (v.empty())
            continue;
        QPolygon curve;
        curve << QPoint(l.x0 + int(v.front() / l.V * l.X), l.yBase);
        const int n = int(v.size());
        // x is multiplied out from the step number rather than summed, so rounding errors do not
        // build up along the axis.
        for (int step = 0;; ++step) {
            const double x = step * e;
            if (x > l.V)
                break;
            double f = 0.0;
            if (x >= v.back()) {
                f = 1.0;
            } else if (x >= v.front()) {
                // Relies on the series being sorted upward. With values 2, 4, 4, 7 and x = 4,
                // upper_bound stops at index 3, so j = 2 and f = 2/4 = 0.5. j cannot be negative,
                // because x is at least the first value here.
                const int j = int(std::upper_bound(v.begin(), v.end(), x) - v.begin()) - 1;
                f = double(j) / n;
            }
            curve << QPoint(l.x0 + int(x / l.V * l.X), int(l.yBase - f * l.D));
        }
        AddPlotPolyline(l, MakePen(PS_SOLID, 1, colours[i]), Qt::NoBrush, curve);
    }
    // Comes after the curves, because the class numbers look for places clear of the lines traced
    // so far.
    LayClassLines(l, d);
    return l;
}

DPLineLayout CDPProbGraph::LayOut(int left, int top, int right, int bottom, bool plot) const
{
    const DecisionPointClasses& d = *m_pDoc;
    const CFireStats& s = *d.m_pStats;
    DPLineLayout l = LayLineFrame(d, left, top, right, bottom, QStringLiteral("Probability"), true);
    // Half a marker's size: 5 pixels at a width of 1000, and never under 2. The legend gets the
    // same value, so its samples match the markers in the plot.
    const int r = std::max(2, l.W / 200);
    const int legendRight =
        LayLegend(l, {{kDPFire, "Fire Day", 1}, {kDPLarge, "Large Fire Day", 2}, {kDPMulti, "Multi Fire Day", 3}},
                  l.h * 5 / 4, r);
    LaySettings(l, s, std::max(l.left + l.W / 4, legendRight + l.h));
    LayVariableName(l, s);
    if (!plot || !l.scaled)
        return l;

    // Each model's curve through every pixel column, then its markers.
    StartPlot(l);
    const int colours[3] = {kDPFire, kDPLarge, kDPMulti};
    for (int model = 0; model < 3; ++model) {
        // A model that could not be fitted has neither curve nor markers, though its legend row
        // stays.
        if (s.FitFailed(model))
            continue;
        const QPen pen = MakePen(PS_SOLID, 1, colours[model]);
        QPolygon curve;
        for (int c = l.x0; c <= l.xR; ++c) {
            const double x = double(c - l.x0) / l.X * l.V;
            // The logistic curve: with coefficients -3 and 0.05, x = 60 gives exp(0) = 1 and p =
            // 0.5, half way up the plot. A very large exponent makes exp infinite and p 0, which
            // still draws.
            const double p = 1.0 / (1.0 + std::exp(-s.m_dCoef[model][0] - s.m_dCoef[model][1] * x));
            curve << QPoint(c, l.yBase - int(p * l.D));
        }
        AddPlotPolyline(l, pen, Qt::NoBrush, curve);
        // Bounded by both the stated class count and the vector's size, so a count larger than the
        // vector cannot read past its end.
        for (int k = 0; k < s.m_nClasses[model] && size_t(k) < s.m_pClasses[model].size(); ++k) {
            const CFitClass& cls = s.m_pClasses[model][size_t(k)];
            // Days with and without the event together; a class with none has no share to plot and
            // would divide by zero below.
            const int days = cls.m_nObserved + cls.m_nObservedNon;
            if (days <= 0)
                continue;
            // Whole and 2 pixels clear of the frame's line at the axis's
            // right end.
            const int x = std::min(l.x0 + int(cls.m_dMedian / l.V * l.X), std::max(l.x0, l.right - 4 - r));
            // The observed share on the curve's own scale, so that fit and data can be compared: 3
            // of 12 days puts the marker a quarter of the way up.
            const int y = l.yBase - int(double(cls.m_nObserved) / days * l.D);
            if (model == 0) {
                // QRect's second corner is inclusive, hence the - 1: with r = 2 the box runs from
                // x - 2 to x + 1, 4 pixels wide.
                AddPlotEllipse(l, pen, MakeSolidBrush(kDPFire),
                               QRect(QPoint(x - r, y - r), QPoint(x + r - 1, y + r - 1)));
            } else if (model == 1) {
                AddPlotPolyline(l, pen, Qt::NoBrush,
                                QPolygon({QPoint(x - r, y - r), QPoint(x - r, y + r), QPoint(x + r, y + r),
                                          QPoint(x + r, y - r), QPoint(x - r, y - r)}));
            } else {
                AddPlotPolyline(l, pen, Qt::NoBrush,
                                QPolygon({QPoint(x, y - r), QPoint(x - r, y), QPoint(x, y + r), QPoint(x + r, y),
                                          QPoint(x, y - r)}));
            }
        }
    }
    LayClassLines(l, d);
    return l;
}

bool CDPPcntGraph::Holds(QSize size) const
{
    return LineGraphHolds(*this, size);
}

bool CDPProbGraph::Holds(QSize size) const
{
    return LineGraphHolds(*this, size);
}

QSize CDPPcntGraph::LeastSize(QSize shown, const LeastSizeGuess& guess) const
{
    // expandedTo takes the larger width and the larger height separately, so the search starts
    // from no less than kLeastSize in either direction.
    return LeastWholeSize(shown.expandedTo(kLeastSize), kMadeForShape, [this](QSize size) { return Holds(size); }, guess);
}

QSize CDPProbGraph::LeastSize(QSize shown, const LeastSizeGuess& guess) const
{
    return LeastWholeSize(shown.expandedTo(kLeastSize), kMadeForShape, [this](QSize size) { return Holds(size); }, guess);
}

void CDPPcntGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const
{
    // For callers without a context of their own: it is derived from the painter, and the other
    // overload does the work.
    DrawGraph(dc, left, top, right, bottom, GraphDrawContext::FromPainter(dc));
}

void CDPPcntGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom,
                             const GraphDrawContext& context) const
{
    PaintLineGraph(*this, dc, left, top, right, bottom, context);
}

void CDPProbGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const
{
    DrawGraph(dc, left, top, right, bottom, GraphDrawContext::FromPainter(dc));
}

void CDPProbGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom,
                             const GraphDrawContext& context) const
{
    PaintLineGraph(*this, dc, left, top, right, bottom, context);
}
