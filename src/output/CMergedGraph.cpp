/*
 * Draws the lines of several variables over shared periods in one plot, each slot scaled to its
 * own axis. DrawGraph first gets every position from LayOut, then paints the frame, then each used
 * slot's line, legend sample and axis ticks, and the texts last. LeastSize runs the same LayOut at
 * trial sizes and reads only whether all texts fit. DrawGraph also stores axis labels and lower
 * ends in members, so these describe the latest drawing.
 */
#include "output/CMergedGraph.h"

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <vector>

std::vector<int> MergedPattern(int style, int w)
{
    // Lengths grow with the width except the 1 entries, which stay one unit: style 3 at w = 2
    // gives 4, 4, 1, 4. An unlisted style is drawn solid.
    switch (style) {
    case 1:
        return {2 * w, 2 * w};
    case 2:
        return {1, 2 * w};
    case 3:
        return {2 * w, 2 * w, 1, 2 * w};
    case 4:
        return {2 * w, 2 * w, 1, 2 * w, 1, 2 * w};
    default:
        return {};
    }
}

bool CMergedGraph::HasVariables() const
{
    // Index 0 is a real variable; only negative ones mark a free slot.
    return std::any_of(std::begin(m_slots), std::end(m_slots), [](const Slot& s) { return s.variable >= 0; });
}

void CMergedGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom)
{
    DrawGraph(dc, left, top, right, bottom, GraphDrawContext::FromPainter(dc));
}

QSize CMergedGraph::LeastSize(QSize shown, const LeastSizeGuess& guess) const
{
    return LeastWholeSize(shown, kMadeForShape, [this](QSize size) {
        return LayOut(0, 0, size.width(), size.height(), GraphDrawContext()).whole;
    }, guess);
}

// The merged graph's own steps, named apart from the other graphs'.
namespace merged {

using Layout = CMergedGraph::Layout;

// The white frame, the plot's edges and the period ticks.
void PaintFrame(QPainter& dc, const Layout& lay, const std::vector<CMergedGraph::PeriodStart>& periods)
{
    const QPen thinPen = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.setPen(thinPen);
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    DrawRectangle(dc, lay.L, lay.T, lay.R, lay.B);
    dc.setPen(MakePen(PS_SOLID, 2, RGB(0, 0, 0)));
    dc.drawPolyline(QPolygon({QPoint(lay.PL, lay.PT), QPoint(lay.PL, lay.PB), QPoint(lay.PR, lay.PB),
                              QPoint(lay.PR, lay.PT)}));
    const int n = lay.periods;
    dc.setPen(thinPen);
    for (int i = 0; i < n && lay.PB > lay.PT; ++i) {
        // Multiplied from the index rather than summed, so rounding does not build up across the
        // plot.
        const int x = lay.PL + int(i * lay.periodStep);
        const CMergedGraph::PeriodStart& p = periods[size_t(i)];
        const bool labelled = p.day == 1 || n < 12 || i == 0;
        // Labelled periods get the longer tick: with 100 pixels below the plot, 10 against 6.
        dc.drawLine(x, lay.PB, x, lay.PB + (lay.B - lay.PB) / (labelled ? 10 : 15));
    }
}

// A slot's line, broken at periods without a value, in its pattern.
void PaintSlotLine(QPainter& dc, const Layout& lay, const CMergedGraph::Slot& slot, const Layout::Axis& axis,
                   const std::vector<int>& pattern, int w)
{
    const int H = lay.PB - lay.PT;
    QPainterPath path;
    CPatternLine line(path, pattern.empty() ? nullptr : pattern.data(), int(pattern.size()));
    bool moved = false;
    for (int i = 0; i < lay.periods && i < int(slot.values.size()); ++i) {
        const double v = slot.values[size_t(i)];
        if (v == CMergedGraph::kNoValue) {
            // Makes the next value start a new piece, so no line crosses the gap. A single value
            // between two gaps gives only a MoveTo.
            moved = false;
            continue;
        }
        const int x = lay.PL + int(i * lay.periodStep);
        // Rows grow downwards, hence the subtraction: with PB 400, H 200, first 10 and range 40, a
        // value of 20 lands on row 350. The range must not be 0.
        const int y = int(lay.PB - (v - axis.first) / axis.range * H);
        if (moved) {
            line.LineTo(x, y);
        } else {
            line.MoveTo(x, y);
            moved = true;
        }
    }
    StrokePathWithPen(slot.colour, dc, path, true, w);
}

// The legend's sample line of a slot, two clear pixels before its text.
void PaintLegendSample(QPainter& dc, const Layout& lay, int colour, const Layout::Axis& axis,
                       const std::vector<int>& pattern, int w)
{
    QPainterPath sample;
    CPatternLine sampleLine(sample, pattern.empty() ? nullptr : pattern.data(), int(pattern.size()));
    sampleLine.MoveTo(axis.legendX - lay.sampleLength / 2, axis.legendY + lay.textHeight / 2);
    // Takes off half the pen width, rounded up, so a thick line keeps clear of the text: w = 3
    // ends the sample 5 pixels before legendX.
    sampleLine.LineTo(axis.legendX - 3 - (w + 1) / 2, axis.legendY + lay.textHeight / 2);
    StrokePathWithPen(colour, dc, sample, true, w);
}

} // namespace merged

void CMergedGraph::DrawGraph(QPainter& dc, int L, int T, int R, int B, const GraphDrawContext& context)
{
    // Cleared before the early return, so a graph without variables does not keep the labels of an
    // earlier drawing.
    for (auto& labels : m_axisLabels) {
        labels.clear();
    }
    if (!HasVariables()) {
        return;
    }
    const Layout lay = LayOut(L, T, R, B, context);
    dc.save();
    BeginGraphPainting(dc);
    merged::PaintFrame(dc, lay, m_periods);
    for (int k = 0; k < 4; ++k) {
        const Slot& slot = m_slots[k];
        const Layout::Axis& axis = lay.axes[k];
        // Without plot height a slot gets no line, sample or ticks, and its labels stay empty.
        if (slot.variable < 0 || lay.PB <= lay.PT) {
            continue;
        }
        // The scaled width feeds both the pattern and the pen, which keeps dashes in proportion to
        // the line.
        const int w = context.Scaled(slot.width);
        const std::vector<int> pattern = MergedPattern(slot.style, w);
        m_drawnLower[k] = axis.first;
        m_axisLabels[k] = axis.labels;
        merged::PaintSlotLine(dc, lay, slot, axis, pattern, w);
        merged::PaintLegendSample(dc, lay, slot.colour, axis, pattern, w);
        dc.setPen(MakePen(PS_SOLID, 1, slot.colour));
        for (const int y : axis.ticks) {
            dc.drawLine(axis.labelX, y, axis.edge, y);
        }
    }
    // Replaces the last slot's colour before the texts are drawn.
    dc.setPen(QColor(Qt::black));
    DrawLaidTexts(dc, lay.texts);
    dc.restore();
}
