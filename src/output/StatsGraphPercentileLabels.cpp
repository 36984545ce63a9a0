#include "output/CStatsGraph.h"

#include "output/GraphHelpers.h"
#include "output/StatsGraphDrawing.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

// The statistics graph's overall percentile lines and their labels.

namespace {

// The sides of the labels to try, above first, for the lines as listed;
// not both between lines a few text heights apart, where each would stand
// by the other line, nor both on one side of a shared row.
std::vector<std::vector<bool>> OverallLabelSides(const std::vector<int>& rows, int textHeight)
{
    if (rows.size() == 1) {
        return {{true}, {false}};
    }
    const bool firstIsUpper = rows[0] <= rows[1];
    const bool closeLines = std::abs(rows[0] - rows[1]) < 4 * textHeight;
    std::vector<std::vector<bool>> sides;
    for (const bool first : {true, false}) {
        for (const bool second : {true, false}) {
            const bool upperAbove = firstIsUpper ? first : second;
            const bool lowerAbove = firstIsUpper ? second : first;
            if (rows[0] == rows[1] ? first == second : closeLines && !upperAbove && lowerAbove) {
                continue;
            }
            sides.push_back({first, second});
        }
    }
    return sides;
}

} // namespace

std::optional<CStatsGraph::OverallLabel> CStatsGraph::PlaceOverallLabel(const Drawing& d, const OverallLine& line,
                                                                        bool above, const OverallLine* other,
                                                                        const LabelBoxes& boxes, bool pastGrid) const
{
    // Beside its line, clear of the texts so far, of the grid lines and of
    // the curves and marks drawn later, inside the frame, never through or
    // past the other percentile line. A grid line along its own line puts
    // it just past that grid line instead.
    const Layout& layout = d.layout;
    const int gap = kStatsTextGap;
    const int slide = std::max(2, d.letterM.width() / 4);
    auto within = [&](int lineY, const QRect& box) { return lineY >= box.top() - gap && lineY <= box.bottom() + gap; };
    // The anchor of a label just above or under a row, clear of the value
    // axis (two pixels wide at the plot's left).
    auto beside = [&](int row) {
        const int x = InkStartAnchor(d.tickFont, layout.plotLeft + 2 + gap, line.y, line.label, TA_LEFT | TA_BASELINE);
        const QRect ink = TextInkRect(d.tickFont, x, line.y, line.label, TA_LEFT | TA_BASELINE);
        return QPoint(x, above ? row - gap - 1 - (ink.bottom() - line.y) : row + gap + 1 + (line.y - ink.top()));
    };
    std::vector<int> rows = {line.y};
    if (pastGrid) {
        for (const int row : d.gridRows) {
            if ((above ? row < line.y : row > line.y) && std::abs(row - line.y) <= 3 * d.textHeight) {
                rows.push_back(row);
            }
        }
        std::sort(rows.begin(), rows.end(), [&](int a, int b) { return std::abs(a - line.y) < std::abs(b - line.y); });
    }
    // The other line may not lie between the label's far edge and its own
    // line, nor so near that edge that the label would read as the other
    // line's as well: half a text height stays clear of it. On the same row
    // it only may not cross the label.
    const int clearOfOther = gap + d.textHeight / 2;
    auto pastOther = [&](const QRect& box) {
        if (!other) {
            return false;
        }
        if (other->y == line.y) {
            return within(other->y, box);
        }
        return above ? other->y >= box.top() - clearOfOther && other->y <= line.y
                     : other->y <= box.bottom() + clearOfOther && other->y >= line.y;
    };
    for (const int row : rows) {
        const QPoint anchor = beside(row);
        const QRect start = TextInkRect(d.tickFont, anchor.x(), anchor.y(), line.label, TA_LEFT | TA_BASELINE);
        if (pastOther(start)) {
            break;
        }
        for (int dx = 0; start.right() + dx < layout.plotRight; dx += slide) {
            const QRect box = start.translated(dx, 0);
            // A line near the plot's top may have its label above the
            // plot, clear of the titles there.
            const bool fits = !boxes.Overlap(box) && box.top() > layout.top + 1 + gap &&
                              box.bottom() < layout.plotBottom - 1 - gap && box.right() < layout.plotRight;
            const bool onGrid =
                std::any_of(d.gridRows.begin(), d.gridRows.end(), [&](int grid) { return within(grid, box); });
            if (fits && !onGrid && !d.MeetsObstacle(box)) {
                return OverallLabel{anchor.x() + dx, anchor.y(), box};
            }
        }
    }
    return std::nullopt;
}

void CStatsGraph::DrawOverallLines(Drawing& d) const
{
    // Both lines before their labels. A label stands beside its own line,
    // above it or under it, moved along the line to the first room there
    // is, and never reaches past the other line: with the lines close, the
    // upper one's label goes above it and the lower one's under it, so
    // neither label stands between the lines by the other one.
    StatsSheet& dc = d.dc;
    const Layout& layout = d.layout;
    const CGraphOptions& o = m_options;
    std::vector<OverallLine> lines;
    // A variable without values has no percentile: no line, no label.
    if (o.m_nOverallCP1 == 1 && m_dOverallCP1)
        lines.push_back({o.m_nOverallCP1Color, layout.YOf(*m_dOverallCP1), CFormat("%.0f%%", o.m_dCP1 * 100)});
    if (o.m_nOverallCP2 == 1 && m_dOverallCP2)
        lines.push_back({o.m_nOverallCP2Color, layout.YOf(*m_dOverallCP2), CFormat("%.0f%%", o.m_dCP2 * 100)});
    std::vector<int> rows;
    for (const OverallLine& line : lines) {
        dc.setPen(MakePen(PS_SOLID, 1, line.colour));
        dc.drawLine(layout.plotLeft, line.y, layout.plotRight, line.y);
        rows.push_back(line.y);
    }
    if (lines.empty()) {
        return;
    }
    // Right beside both lines first, on any sides, before a label steps
    // past a grid line.
    for (const bool pastGrid : {false, true}) {
        for (const std::vector<bool>& side : OverallLabelSides(rows, d.textHeight)) {
            LabelBoxes boxes = d.textBoxes;
            std::vector<OverallLabel> placed;
            for (size_t i = 0; i < lines.size(); ++i) {
                const OverallLine* other = lines.size() == 2 ? &lines[1 - i] : nullptr;
                const std::optional<OverallLabel> at = PlaceOverallLabel(d, lines[i], side[i], other, boxes, pastGrid);
                if (!at) {
                    break;
                }
                boxes.AddText(at->box, d.tickFont);
                placed.push_back(*at);
            }
            if (placed.size() == lines.size()) {
                for (size_t i = 0; i < lines.size(); ++i) {
                    dc.setPen(ColorFromRGB(lines[i].colour));
                    d.Write(placed[i].x, placed[i].y, lines[i].label, TA_LEFT | TA_BASELINE);
                }
                return;
            }
        }
    }
    // No room anywhere: the labels are left out rather than laid over
    // another text.
    for (const OverallLine& line : lines) {
        d.LeftOut(line.label);
    }
}
