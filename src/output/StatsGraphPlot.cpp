/*
 * Draws the whole statistics graph onto one sheet, later things covering earlier ones, and takes
 * the same path for a layout alone, when the sheet is not painting. Paint runs the stages in turn,
 * and DrawPlot, its middle stage, puts down the percentile lines, the bars or series lines, the
 * overlay years, the fire legend and the projection. The stages share the Drawing: the plot's
 * obstacles are collected in it first, space taken by texts is noted there, and later texts look
 * for room around both. The order of the calls therefore decides which text gives way. Once
 * notWhole is set, the drawing stages still to come are skipped.
 */
#include "output/CStatsGraph.h"

#include "output/GraphHelpers.h"
#include "output/StatsGraphDrawing.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

// The statistics graph's painting: the frame, the bars or lines, the
// overlay years and the projection, in the order they cover each other.

void CStatsGraph::Paint(Drawing& d) const
{
    StatsSheet& dc = d.dc;
    const Layout& layout = d.layout;
    // The frame holds the note under the graph too.
    const int L = layout.left, T = layout.top, R = layout.right, B = layout.outerBottom;
    const int plotBottom = layout.plotBottom;
    const CGraphOptions& o = m_options;

    // Paired with the restore at the end. The stages between are skipped by tests of notWhole
    // rather than by a return, so that the restore is reached every time.
    dc.save();
    dc.Begin();
    if (!d.context.bPrinting) {
        // A QRect made from two points includes both of them, so R - 1 and B - 1 are the last
        // column and row filled: L = 10 and R = 110 fill columns 10 to 109.
        dc.fillRect(QRect(QPoint(L, T), QPoint(R - 1, B - 1)), Qt::white);
    }

    // Frame and axes.
    dc.setBrush(d.whiteBrush);
    dc.setPen(d.thinPen);
    dc.Rectangle(L, T, R, B);
    // A polyline does not close itself, so the first corner is given again at the end.
    dc.drawPolyline(QPolygon({QPoint(L, T), QPoint(L, B - 1), QPoint(R - 1, B - 1), QPoint(R - 1, T), QPoint(L, T)}));
    dc.setPen(d.axisPen);
    dc.drawPolyline(QPolygon({QPoint(layout.plotLeft, layout.plotTop), QPoint(layout.plotLeft, plotBottom),
                              QPoint(layout.plotRight, plotBottom)}));

    // What the plot will hold, which the texts keep off.
    if (layout.HasPlot()) {
        // Has to come before DrawPlot, where the fire legend and the percentile labels test their
        // places against these obstacles.
        CollectObstacles(d);
        // Sets labelRows for the period ticks and lowerRows for the legend entries and the period
        // title, so it runs before any of them is drawn.
        PlanRowsBelowPlot(d);
    }
    const QString periods = DrawTitles(d);
    dc.setFont(d.tickFont);
    // The number is the shape DrawFireLegend draws: 0 a circle, 1 a triangle pointing up, 2 one
    // pointing down. The rows must be complete before DrawPlot, as PlaceFireLegend measures their
    // texts to size the block. A large fire size of 100 gives "Large Fire Day (100+)".
    if (o.m_bFireDays) d.fireLegendRows.push_back({"Fire Day", 0});
    if (o.m_bLargeFireDays) d.fireLegendRows.push_back({CFormat("Large Fire Day (%d+)", o.m_nLargeFireSize), 1});
    if (o.m_bMultiFireDays) d.fireLegendRows.push_back({CFormat("Multi Fire Day (%d+)", o.m_nMultiFireCount), 2});
    // The value labels first: the variable's name gives way to them.
    if (layout.HasPlot() && !d.notWhole) {
        DrawValueAxis(d);
    }
    if (!d.notWhole) {
        DrawVariableName(d);
    }
    if (layout.HasPlot() && !d.notWhole) {
        DrawPlot(d);
    }
    if (!d.notWhole) {
        DrawPeriodTitle(d, periods);
    }
    if (!d.notWhole) {
        DrawUnratedNote(d);
    }
    dc.restore();
}

void CStatsGraph::DrawUnratedNote(Drawing& d) const
{
    // Left under the graph, inside the frame; a line without the room is
    // left out, and the window grows to it.
    const Layout& layout = d.layout;
    d.dc.setPen(QColor(Qt::black));
    d.dc.setFont(layout.noteFont);
    const int left = layout.left + 2 + kStatsTextGap, right = layout.right - 3 - kStatsTextGap;
    for (size_t i = 0; i < layout.noteLines.size(); ++i) {
        const QString& line = layout.noteLines[i];
        // The row follows from the line's index, so a line left out keeps its row empty and the
        // later ones do not move up.
        const int y = layout.noteTop + int(i) * layout.noteStep;
        const int x = InkStartAnchor(layout.noteFont, left, y, line, TA_LEFT | TA_TOP);
        const QRect ink = TextInkRect(layout.noteFont, x, y, line, TA_LEFT | TA_TOP);
        // Each line is judged by its own ink, and the loop goes on after a failure: a line too
        // wide for the frame does not take a shorter one after it along.
        if (ink.right() > right || ink.bottom() > layout.outerBottom - 3 - kStatsTextGap || d.textBoxes.Overlap(ink)) {
            d.LeftOut(line);
            continue;
        }
        d.Write(x, y, line, TA_LEFT | TA_TOP);
    }
}

void CStatsGraph::DrawPeriodTitle(Drawing& d, const QString& text) const
{
    // Placed last, clear of the texts below the plot: where it stands or
    // moved sideways, else on one of the rows there, in the title font and
    // then in the tick font; else cut to the room beside the others, or
    // left out.
    const Layout& layout = d.layout;
    const int centre = layout.plotLeft + layout.plotWidth / 2;
    const int bottom = layout.bottom, plotBottom = layout.plotBottom;
    // The title's own place is two thirds of the way down from the plot to the bottom; the
    // division comes first, so a space of 50 pixels gives 2 * 16 = 32.
    std::vector<int> baselines = {plotBottom + 2 * ((bottom - plotBottom) / 3)};
    for (const int row : d.lowerRows) {
        // The lower rows are tops of texts, while the title is placed by its baseline; the tick
        // font's ascent turns one into the other, for the title font's tries too.
        baselines.push_back(row + QFontMetrics(d.tickFont).ascent());
    }
    // A letter's width of room at its sides, so that it reads apart from
    // the legend entries and texts on its row.
    const int space = d.letterM.width();
    auto inside = [&](const LabelBoxes::Placed& placed) {
        // The side space counts only against other texts. Towards the frame the title may use the
        // full width, which Place gets as its left and right limits.
        return placed.clear && placed.box.top() >= plotBottom + 2 + kStatsTextGap &&
               placed.box.bottom() <= d.inside.bottom() &&
               !d.textBoxes.Overlap(placed.box.adjusted(-space, 0, space, 0));
    };
    const struct
    {
        // Kept as a reference because place() recognises the tick font by its address. With a copy
        // here that test would fail, and neither the remembered places nor the cut text would come
        // into use.
        const QFont& font;
        bool cut;
    } tries[] = {{d.titleFont, false}, {d.tickFont, false}, {d.tickFont, true}};
    // A layout alone needs no cut title, left out all the same, unless the
    // note under the graph keeps off it.
    const bool cutNeeded = d.dc.Painting() ||
                           (!d.layout.noteLines.empty() && (!d.mayLeaveOut || d.mayLeaveOut->contains(text)));
    // Nothing is written between the tries: the tick font's place on a row
    // serves both of its tries. A whole text is all the others look for.
    std::vector<std::optional<LabelBoxes::Placed>> tickPlaced(baselines.size());
    auto place = [&](const QFont& font, size_t row) {
        const bool tick = &font == &d.tickFont;
        auto at = [&] {
            // The last argument allows a cut text. The tick font's first pass may therefore
            // already get a cut one, which is kept for the last pass.
            return d.textBoxes.Place({font}, centre, baselines[row], text, TA_CENTER | TA_BASELINE, d.inside.left(),
                                     d.inside.right(), tick && cutNeeded);
        };
        if (!tick) {
            return at();
        }
        if (!tickPlaced[row]) {
            tickPlaced[row] = at();
        }
        return *tickPlaced[row];
    };
    d.dc.setPen(QColor(Qt::black));
    // All rows are tried with one font before the next try begins, so a whole title in the small
    // font on a lower row is preferred to a cut one at the usual place. With three lower rows
    // there are four baselines and up to twelve tries, but only eight searches, as the last four
    // reuse the tick font's places.
    for (const auto& [font, cut] : tries) {
        if (cut && !cutNeeded) {
            break;
        }
        for (size_t row = 0; row < baselines.size(); ++row) {
            const int y = baselines[row];
            const LabelBoxes::Placed placed = place(font, row);
            // In the first two passes a cut text is refused here, though Place found room for it;
            // only the last pass accepts it.
            if (inside(placed) && (cut || placed.text == text)) {
                d.dc.setFont(placed.font);
                d.Write(placed.x, y, placed.text, TA_CENTER | TA_BASELINE);
                d.periodTitleWhole = placed.text == text;
                // A cut title is written and still reported as left out, with its full text.
                if (!d.periodTitleWhole) {
                    d.LeftOut(text);
                }
                return;
            }
        }
    }
    d.LeftOut(text);
}

void CStatsGraph::DrawPlot(Drawing& d) const
{
    // The fire legend takes its place first, clear of every line, and the
    // labels keep off it.
    PlaceFireLegend(d);
    // The percentile lines lie under the bars and curves drawn next. Their labels avoid those by
    // the collected obstacles, not by what is on the sheet.
    DrawOverallLines(d);

    DrawBars(d);
    if (!d.layout.bars && !d.notWhole) {
        DrawLines(d);
    }
    if (d.notWhole) {
        return;
    }
    DrawCornerTexts(d);

    const std::vector<int>& overlays = d.layout.drawnOverlays;
    // The position in the list, not the slot, numbers the legend entries, so they follow each
    // other without holes. The projection takes the next number: after two overlays, 0 and 1, it
    // is entry 2.
    for (size_t k = 0; k < overlays.size() && !d.notWhole; ++k) {
        DrawOverlay(d, overlays[k], int(k));
    }
    if (d.notWhole) {
        return;
    }
    // Its place was reserved at the start, but it is painted only now because its white ground has
    // to cover the vertical grid lines, which come with the period ticks.
    DrawFireLegend(d);
    DrawProjection(d, int(overlays.size()));
}

// The bar spans one standard deviation either side of the mean, and a period without values gives
// a null rectangle. CollectObstacles and DrawBars both use it, so the space kept free and the bar
// drawn agree. With the plot's bottom at 400, a height of 300, a minimum of 0 and a range of 100,
// a mean of 50 and a deviation of 25 give rows 175 to 325.
QRect CStatsGraph::BarRect(const Layout& layout, int i) const
{
    const Period& p = m_periods[size_t(i)];
    if (p.count <= 0) {
        return {};
    }
    const int plotBottom = layout.plotBottom, height = layout.plotHeight;
    const double range = layout.Range();
    // One gap stands before the first bar and one between bars. DrawBars steps its own x0 by the
    // same slot plus gap, and the two must stay equal for the tics to sit on their bars.
    const int x0 = layout.plotLeft + layout.gap + i * (layout.slot + layout.gap);
    const int yMean = layout.YOf(p.mean);
    int yTop = plotBottom - int((p.mean + p.sd - layout.minimum) / range * height);
    int yBot = plotBottom - int((p.mean - p.sd - layout.minimum) / range * height);
    if (m_options.m_nVariable == 8) {
        // For this variable the bar reaches equally far up and down from the row YOf gives for the
        // mean: a deviation of 25 in a range of 100 and a height of 300 makes 75 pixels each way.
        const int e = int(p.sd / range * height);
        yTop = yMean - e;
        yBot = yMean + e;
    }
    // A deviation of zero, or one too small to part the two rows, would leave a flat bar; it is
    // opened by a pixel each way.
    if (yTop == yBot) {
        --yTop;
        ++yBot;
    }
    // The lower edge stops at the axis, the upper one is not limited. A flat bar on row 400, the
    // plot's bottom, was opened to 399 and 401 and ends as 399 to 400.
    return QRect(QPoint(x0, yTop), QPoint(x0 + layout.slot, std::min(yBot, plotBottom)));
}

void CStatsGraph::DrawBars(Drawing& d) const
{
    // The bars and their tics on a bar graph, with the period ticks.
    if (!d.layout.bars) {
        return;
    }
    StatsSheet& dc = d.dc;
    const Layout& layout = d.layout;
    const CGraphOptions& o = m_options;
    const int slot = layout.slot;
    int x0 = layout.plotLeft + layout.gap;
    // x0 moves on in the loop's head, so an empty period keeps its slot.
    for (int i = 0; i < layout.periods; ++i, x0 += slot + layout.gap) {
        const Period& p = m_periods[size_t(i)];
        if (p.count > 0) {
            const int yMean = layout.YOf(p.mean);
            const QRect bar = BarRect(layout, i);
            dc.setPen(d.thinPen);
            dc.setBrush(d.barBrush);
            dc.Rectangle(bar.left(), bar.top(), bar.right(), bar.bottom());
            dc.setPen(d.axisPen);
            dc.drawLine(x0, yMean, x0 + slot, yMean);
            if (o.m_bRangeTics) {
                const int yHigh = layout.YOf(p.highMean);
                const int yLow = layout.YOf(p.lowMean);
                dc.setPen(d.rangePen);
                dc.drawLine(x0, yHigh, x0 + slot, yHigh);
                dc.drawLine(x0, yLow, x0 + slot, yLow);
                dc.drawLine(x0 + slot / 2, yHigh, x0 + slot / 2, yLow);
            }
            if (o.m_bCPTics) {
                const int y = layout.YOf(p.cp1);
                dc.setPen(d.percentileTicPen);
                dc.drawLine(x0, y, x0 + slot, y);
            }
        }
        // Outside the test for values: an empty period still gets its tick, label and grid line,
        // at the left edge of its slot.
        DrawPeriodTick(d, i, x0);
    }
}

void CStatsGraph::DrawLines(Drawing& d) const
{
    StatsSheet& dc = d.dc;
    const Layout& layout = d.layout;
    const CGraphOptions& o = m_options;
    const GraphDrawContext& context = d.context;
    // A polyline through one value per period, broken at empty periods.
    auto polyline = [&](const QPen& pen, double Period::*value, bool ticks) {
        // Tells whether last belongs to the run of periods in hand. An empty period ends the run
        // and the next point only starts a new one, so a single period between two empty ones
        // leaves no line.
        bool moved = false;
        QPoint last;
        for (int i = 0; i < layout.periods; ++i) {
            const Period& p = m_periods[size_t(i)];
            const int x = layout.PointX(i);
            if (p.count == 0) {
                moved = false;
            } else {
                const QPoint point(x, layout.YOf(p.*value));
                if (moved) {
                    // Set again for each segment, because DrawPeriodTick changes the sheet's pen
                    // between them.
                    dc.setPen(pen);
                    dc.drawLine(last, point);
                }
                last = point;
                moved = true;
            }
            if (ticks) {
                DrawPeriodTick(d, i, x);
            }
        }
    };
    const QPen avgPen = MakePen(PS_SOLID, context.Scaled(o.m_nAvgWidth), o.m_nAvgColor);
    const QPen cp1Pen = MakePen(PS_SOLID, context.Scaled(o.m_nCP1Width), o.m_nCP1Color);
    const QPen cp2Pen = MakePen(PS_SOLID, context.Scaled(o.m_nCP2Width), o.m_nCP2Color);
    const QPen minsPen = MakePen(PS_SOLID, context.Scaled(o.m_nMinsWidth), o.m_nMinsColor);
    const QPen maxsPen = MakePen(PS_SOLID, context.Scaled(o.m_nMaxsWidth), o.m_nMaxsColor);
    // The lines in the order they are drawn, each later one over the
    // earlier ones.
    struct Series
    {
        // Refers to the pens made above, which have to live as long as the table.
        const QPen& pen;
        double Period::*value;
        bool on;
    };
    const Series series[] = {{avgPen, &Period::mean, true},
                             {cp1Pen, &Period::cp1, o.m_bCP1Line},
                             {cp2Pen, &Period::cp2, o.m_bCP2Line},
                             {minsPen, &Period::lowMean, o.m_bMinsLine},
                             {maxsPen, &Period::highMean, o.m_bMaxsLine}};
    // The legend first (the period labels keep off it), each row's sample
    // in its line's own pen, whatever is drawn over the line.
    std::vector<std::pair<QPen, QString>> rows = {{avgPen, "Avg"}};
    // The rows are in reading order, not in the order of drawing. DrawLineLegend drops rows from
    // the end when room is short, so the average is the last to go.
    if (o.m_bMaxsLine) rows.emplace_back(maxsPen, "Max");
    if (o.m_bMinsLine) rows.emplace_back(minsPen, "Min");
    // The option holds a fraction: 0.9 reads "90%ile".
    if (o.m_bCP1Line) rows.emplace_back(cp1Pen, CFormat("%.0f%%ile", o.m_dCP1 * 100));
    if (o.m_bCP2Line) rows.emplace_back(cp2Pen, CFormat("%.0f%%ile", o.m_dCP2 * 100));
    DrawLineLegend(d, rows);
    for (size_t j = 0; j < std::size(series); ++j) {
        if (series[j].on) {
            // Only the mean, which is always on, brings the ticks. A second series doing so would
            // write the labels again and upset the alternation of their two rows.
            polyline(series[j].pen, series[j].value, j == 0);
        }
    }
}

void CStatsGraph::CollectObstacles(Drawing& d) const
{
    const CGraphOptions& o = m_options;
    const Layout& layout = d.layout;
    // Room for a line through each period of the series and overlays, and
    // a mark at each.
    const size_t periodCount = size_t(std::max(layout.periods, 0));
    // Six stands for the five series and the projection. A negative period count was raised to
    // zero before it became unsigned, where it would have asked for an enormous reserve.
    d.curves.reserve(periodCount * (6 + layout.drawnOverlays.size()));
    d.markBoxes.reserve(periodCount * (1 + layout.drawnOverlays.size()) + 1);
    auto addCurve = [&](auto valueOf, int count, auto xOf) {
        std::optional<QPoint> last;
        for (int j = 0; j < count; ++j) {
            const std::optional<double> v = valueOf(j);
            if (!v) {
                // A missing value breaks the curve just as the drawing does, so a text may stand
                // in the gap.
                last.reset();
                continue;
            }
            const QPoint point(xOf(j), layout.YOf(*v));
            if (last) {
                d.curves.emplace_back(*last, point);
            }
            last = point;
        }
    };
    // The same conditions and rows as in DrawOverallLines; a change to one belongs in the other.
    if (o.m_nOverallCP1 == 1 && m_dOverallCP1) d.percentileRows.push_back(layout.YOf(*m_dOverallCP1));
    if (o.m_nOverallCP2 == 1 && m_dOverallCP2) d.percentileRows.push_back(layout.YOf(*m_dOverallCP2));
    if (!layout.bars) {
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
                layout.periods, [&](int j) { return layout.PointX(j); });
        }
    }
    for (int i = 0; layout.bars && i < layout.periods; ++i) {
        QRect bar = BarRect(layout, i);
        if (bar.isNull()) {
            continue;
        }
        const Period& p = m_periods[size_t(i)];
        // The range and percentile tics count whether or not their options are on, so the box can
        // be larger than what is drawn. Rows grow downwards, hence the minimum for the top.
        for (const int y : {layout.YOf(p.highMean), layout.YOf(p.lowMean), layout.YOf(p.cp1)}) {
            bar.setTop(std::min(bar.top(), y));
            bar.setBottom(std::max(bar.bottom(), y));
        }
        d.markBoxes.push_back(bar);
    }
    for (const int slot : layout.drawnOverlays) {
        const Overlay& ov = m_overlays[slot];
        // An overlay year may hold fewer periods than the graph or more; only those both have are
        // used.
        const int periods = std::min(layout.periods, int(ov.periods.size()));
        const int w = std::max(ov.width, 1);
        const QPoint reach(std::max(d.markerHalfWidth, w), std::max(d.markerHeight, w));
        for (int j = 0; j < periods; ++j) {
            const OverlayPeriod& op = ov.periods[size_t(j)];
            if (op.has) {
                const QPoint at(layout.PointX(j), layout.YOf(op.mean));
                // Each period with a value gets a box of marker size, even when no fire marker
                // will stand there. A half width of 4 and a height of 6 with a thin line give 4
                // pixels to each side and 6 up and down.
                d.markBoxes.emplace_back(at - reach, at + reach);
            }
        }
        addCurve(
            [&](int j) {
                const OverlayPeriod& op = ov.periods[size_t(j)];
                return op.has ? std::optional<double>(op.mean) : std::nullopt;
            },
            periods, [&](int j) { return layout.PointX(j); });
    }
    const Projection& pj = m_projection;
    if (HasProjection()) {
        // The projection's values follow each other without gaps from its first period on: value i
        // belongs to period firstPeriod + i.
        addCurve([&](int i) { return std::optional<double>(pj.values[size_t(i)]); }, int(pj.values.size()),
                 [&](int i) { return layout.PointX(pj.firstPeriod + i); });
        const QPoint at(layout.PointX(pj.firstPeriod), layout.YOf(pj.values[0]));
        const QPoint reach(d.markerHalfWidth, d.markerHalfWidth);
        d.markBoxes.emplace_back(at - reach, at + reach);
    }
    // Done once, after the last obstacle is in and before the first place is tested in the plot.
    d.SortObstacles();
}

void CStatsGraph::DrawOverlay(Drawing& d, int slot, int legendIndex) const
{
    // An overlay year's line, its fire-day markers and its legend entry.
    StatsSheet& dc = d.dc;
    const Layout& layout = d.layout;
    const Overlay& ov = m_overlays[slot];
    const int w = d.context.Scaled(ov.width);
    const std::vector<int> pattern = OverlayPattern(ov.style, w);
    const QBrush brush = MakeSolidBrush(ov.colour);
    QPainterPath path;
    CPatternLine line = StatsPatternPath(path, pattern);
    bool moved = false;
    // Laid out only, the line and its markers are left for the paint.
    const int periods = dc.Painting() ? std::min(layout.periods, int(ov.periods.size())) : 0;
    for (int j = 0; j < periods; ++j) {
        const OverlayPeriod& op = ov.periods[size_t(j)];
        if (!op.has) {
            moved = false;
            continue;
        }
        const int x = layout.PointX(j);
        const int y = layout.YOf(op.mean);
        if (moved) {
            line.LineTo(x, y);
        } else {
            line.MoveTo(x, y);
            moved = true;
        }
    }
    dc.StrokePath(ov.colour, path, true, w);

    const int halfWidth = d.markerHalfWidth, height = d.markerHeight, radius = d.circleRadius;
    // The markers take a second pass over the periods, after the whole line is stroked, so that no
    // part of their own line runs over them.
    dc.setPen(d.thinPen);
    dc.setBrush(brush);
    for (int j = 0; j < periods; ++j) {
        // The marks are bits, and one period can have several. The two triangles share their base
        // on the value's row and together form a diamond; the circle comes last, over both.
        const int marks = FireMarks(ov.periods[size_t(j)]);
        const int x = layout.PointX(j);
        const int y = layout.YOf(ov.periods[size_t(j)].mean);
        if (marks & kMultiFire) {
            dc.drawPolygon(QPolygon({QPoint(x, y + height), QPoint(x - halfWidth, y), QPoint(x + halfWidth, y)}));
        }
        if (marks & kLargeFire) {
            dc.drawPolygon(QPolygon({QPoint(x, y - height), QPoint(x - halfWidth, y), QPoint(x + halfWidth, y)}));
        }
        if (marks & kFireDay) {
            // The corners are inclusive, so the - 1 makes the circle exactly two radii wide: a
            // radius of 3 covers x - 3 to x + 2.
            dc.drawEllipse(QRect(QPoint(x - radius, y - radius), QPoint(x + radius - 1, y + radius - 1)));
        }
    }

    // Called for a layout alone as well, since finding the entry's row and noting a text without
    // room are part of the layout.
    DrawLegendEntry(d, legendIndex, pattern, ov.colour, true, w, OverlayLegendText(layout, slot));
}

// PlanRowsBelowPlot measures the same text to space the rows, so both must get it from here. With
// all three markers on it reads like "2012 (14/3/1)", fire, large and multi fire days in the fire
// legend's order; with one on, a single number stands in the brackets.
QString CStatsGraph::OverlayLegendText(const Layout& layout, int slot) const
{
    // The year, and the fire-day counts of the markers switched on.
    const CGraphOptions& o = m_options;
    const MarkerCounts& counts = layout.markerCounts[slot];
    QString text = CFormat("%d", m_overlays[slot].year);
    if (o.m_bFireDays || o.m_bLargeFireDays || o.m_bMultiFireDays) {
        QStringList parts;
        if (o.m_bFireDays) parts << QString::number(counts.fire);
        if (o.m_bLargeFireDays) parts << QString::number(counts.large);
        if (o.m_bMultiFireDays) parts << QString::number(counts.multi);
        text += " (" + parts.join('/') + ")";
    }
    return text;
}

void CStatsGraph::DrawProjection(Drawing& d, int legendIndex) const
{
    StatsSheet& dc = d.dc;
    const Layout& layout = d.layout;
    const CGraphOptions& o = m_options;
    const Projection& pj = m_projection;
    if (!HasProjection()) {
        return;
    }
    const int w = d.context.Scaled(o.m_nProjWidth);
    if (!dc.Painting()) {
        // Laid out only: the line is left for the paint.
    } else if (pj.values.size() == 1 && pj.singleDay) {
        // The size of the fire-day markers, kept inside the plot: a radius
        // of the period step covered the graph with monthly periods.
        const int r = d.markerHalfWidth;
        // std::clamp needs a lower limit not above the upper one, which the maximum ensures in a
        // plot narrower than the circle: from 50 to 56 with a radius of 4 the limits would be 54
        // and 52, and become 54 and 54.
        const int cx = std::clamp(layout.PointX(pj.firstPeriod), layout.plotLeft + r,
                                  std::max(layout.plotLeft + r, layout.plotRight - r));
        const int cy = std::clamp(layout.YOf(pj.values[0]), layout.plotTop + r,
                                  std::max(layout.plotTop + r, layout.plotBottom - r));
        dc.setPen(d.thinPen);
        dc.setBrush(MakeSolidBrush(pj.circleColour));
        dc.drawEllipse(QRect(QPoint(cx - r, cy - r), QPoint(cx + r - 1, cy + r - 1)));
    } else {
        const std::vector<int> pattern = ProjectionPattern(o.m_nProjStyle, w);
        QPainterPath path;
        CPatternLine line = StatsPatternPath(path, pattern);
        for (size_t i = 0; i < pj.values.size(); ++i) {
            const int x = layout.PointX(pj.firstPeriod + int(i));
            const int y = layout.YOf(pj.values[i]);
            if (i == 0) {
                line.MoveTo(x, y);
            } else {
                line.LineTo(x, y);
            }
        }
        // The false asks for no round ends, and the legend entry below passes the same, so its
        // sample looks like the line.
        dc.StrokePath(o.m_nProjColor, path, false, w);
    }
    // The sample is a piece of line in the projection's style, also when the plot shows the single
    // day's circle.
    DrawLegendEntry(d, legendIndex, ProjectionPattern(o.m_nProjStyle, w), o.m_nProjColor, false, w, "Projected");
}
