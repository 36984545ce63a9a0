#pragma once

// One drawing of the statistics graph in progress: the painter, the layout
// it follows, the pens and fonts, and what is already on the sheet. Used by
// CStatsGraph's own source files only.

#include "output/CGraphOptions.h"
#include "output/CStatsGraph.h"
#include "output/GraphContext.h"
#include "output/GraphHelpers.h"
#include "output/LineStyles.h"
#include "platform/draw/DrawTools.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <vector>

// Fire markers of an overlay period.
inline constexpr int kFireDay = 1;
inline constexpr int kLargeFire = 2;
inline constexpr int kMultiFire = 4;

// Clear pixels a text keeps off the lines beside it.
inline constexpr int kStatsTextGap = 2;

// The smallest character cell the graph writes in, its digits never under
// the floor either (AboveGraphFloor). A short window gets no smaller
// letters: what no longer fits there is left out instead.
inline constexpr int kStatsMinTextHeight = kGraphMinTextHeight;

// Texts below the plot a drawing may leave out so that the period title
// keeps its room, the least needed first: the stamp, the model line, the
// legend entries from the last.
inline constexpr unsigned kLeaveStamp = 1u << 0;
inline constexpr unsigned kLeaveModel = 1u << 1;
// Legend entry k below the plot (overlay years and the projection).
inline constexpr unsigned LeaveLegendEntry(int k)
{
    return 1u << (2 + k);
}

// The ink of rows of texts about a top anchor at 0: from the highest
// ascender to the lowest descender, as wide as the widest.
inline QRect InkOfRows(const QFont& font, const std::vector<QString>& texts)
{
    QRect ink;
    for (const QString& text : texts) {
        ink = ink.united(TextInkRect(font, 0, 0, text, TA_LEFT | TA_TOP));
    }
    return ink;
}

// A dashed line of the pattern into path; solid without one.
inline CPatternLine StatsPatternPath(QPainterPath& path, const std::vector<int>& pattern)
{
    return CPatternLine(path, pattern.empty() ? nullptr : pattern.data(), int(pattern.size()));
}

// The anchor x that puts a left-aligned text's ink at least at left.
inline int InkStartAnchor(const QFont& font, int left, int y, const QString& text, int align)
{
    const QRect ink = TextInkRect(font, left, y, text, align);
    return ink.isEmpty() ? left : left + std::max(0, left - ink.left());
}

struct CStatsGraph::Drawing
{
    Drawing(QPainter& painter, const GraphDrawContext& drawContext, const CGraphOptions& options,
            const Layout& drawLayout)
        : dc(painter), context(drawContext), layout(drawLayout),
          axisPen(MakePen(PS_SOLID, 2, RGB(0, 0, 0))), thinPen(MakePen(PS_SOLID, 1, RGB(0, 0, 0))),
          percentileTicPen(MakePen(PS_SOLID, 1, RGB(204, 0, 0))), rangePen(MakePen(PS_SOLID, 1, RGB(200, 200, 200))),
          horizontalGridPen(MakePen(LineStyleFromName(options.m_strHorizontalLineStyle), 1, RGB(200, 200, 200))),
          verticalGridPen(MakePen(LineStyleFromName(options.m_strVerticalLineStyle), 1, RGB(200, 200, 200))),
          titleFont(AboveGraphFloor(MakeFont({"helvetica", std::max((layout.plotTop - layout.top) / 2, kStatsMinTextHeight),
                              layout.leftMargin / 6, 700, 0}))),
          verticalFont(AboveGraphFloor(MakeFont({"helvetica", std::max(layout.leftMargin / 4, kStatsMinTextHeight),
                                 std::max((layout.plotTop - layout.top) / 4, kStatsMinTextHeight / 2), 700, 900}))),
          tickFont(AboveGraphFloor(MakeFont({"helvetica", std::max((layout.plotTop - layout.top) / 3, kStatsMinTextHeight),
                             layout.leftMargin / 10, 400, 0}))),
          barBrush(MakeSolidBrush(RGB(221, 221, 221))), whiteBrush(MakeSolidBrush(RGB(255, 255, 255))),
          letterM(QFontMetrics(tickFont).horizontalAdvance("M"), QFontMetrics(tickFont).height()),
          textHeight(letterM.height()), markerHalfWidth(std::max(1, letterM.width() / 3)),
          markerHeight(std::max(1, textHeight / 2)), circleRadius(std::max(1, letterM.width() / 6)),
          inside(layout.left + 1 + kStatsTextGap, layout.top + 1 + kStatsTextGap,
                 layout.right - layout.left - 2 - 2 * kStatsTextGap, layout.bottom - layout.top - 2 - 2 * kStatsTextGap)
    {
    }

    // Every text goes through Write, which keeps its box so that the texts
    // placed later can keep clear of it.
    void Write(int x, int y, const QString& text, int align, int escapement = 0)
    {
        DrawAnchoredText(dc, x, y, text, align, escapement);
        textBoxes.Add(TextInkRect(dc.font(), x, y, text, align, escapement));
    }
    // Writes a text only where it stays inside the frame and clear of the
    // texts so far; false when it is left out.
    bool WriteIfClear(int x, int y, const QString& text, int align, int escapement = 0)
    {
        const QRect box = TextInkRect(dc.font(), x, y, text, align, escapement);
        if (!inside.contains(box) || textBoxes.Overlap(box)) {
            return false;
        }
        Write(x, y, text, align, escapement);
        return true;
    }
    // Whether a box, grown by the text gap, meets a line or mark still to
    // be drawn in the plot.
    bool MeetsObstacle(const QRect& box) const
    {
        const QRect clear = box.adjusted(-kStatsTextGap, -kStatsTextGap, kStatsTextGap, kStatsTextGap);
        for (const QLine& c : curves) {
            if (LineMeetsBox(c.p1(), c.p2(), clear)) {
                return true;
            }
        }
        for (const QRect& m : markBoxes) {
            if (m.intersects(clear)) {
                return true;
            }
        }
        return false;
    }

    QPainter& dc;
    const GraphDrawContext& context;
    const Layout& layout;
    const QPen axisPen, thinPen, percentileTicPen, rangePen, horizontalGridPen, verticalGridPen;
    const QFont titleFont, verticalFont, tickFont;
    const QBrush barBrush, whiteBrush;
    // The tick font's "M" (advance, cell height), and the fire marker sizes
    // from it.
    const QSize letterM;
    const int textHeight, markerHalfWidth, markerHeight, circleRadius;
    // Where a text's ink may go: inside the frame, clear of its line.
    const QRect inside;

    // The rows below the plot, as anchors of top-aligned tick-font texts:
    // the period labels' two, and under them up to three for the legend
    // entries and the texts at the right, with the ink of those texts
    // about the anchor; fewer rows, or none, when the window is too short.
    int labelRows[2] = {0, 0};
    std::vector<int> lowerRows;
    QRect lowerInk;

    // What is on the sheet so far, or still to come, that a text keeps off.
    LabelBoxes textBoxes{2};
    std::vector<int> gridRows;       // the horizontal grid lines
    std::vector<int> percentileRows; // the overall percentile lines
    std::vector<QLine> curves;       // lines through the periods
    std::vector<QRect> markBoxes;    // bars with their tics, fire markers
    int periodLabels = 0;            // period labels so far, alternating two rows
    int legendFirstColumnEnd = 0;    // right end of the legend's first column

    struct FireLegendRow
    {
        QString text;
        int shape; // 0 circle, 1 upward triangle, 2 downward triangle
    };
    std::vector<FireLegendRow> fireLegendRows;
    QPoint fireLegendMarker; // the first row's marker centre x and top
    int fireLegendStep = 0;  // from one row's top to the next
    int fireLegendTextX = 0; // the anchor of the fire legend's texts
    QRect fireLegendGround;  // the fire legend's white ground, empty without it

    // What this drawing leaves out; whether the period title came out
    // whole, the years were written, and how many legend entries below the
    // plot found no room.
    unsigned leaveOut = 0;
    bool periodTitleWhole = false;
    bool yearsWritten = false;
    int legendEntriesWithoutRoom = 0;

    // What was written, handed back to the graph when the drawing ends.
    std::vector<LegendEntry> legend;
    std::vector<QString> fireLegend;
};
