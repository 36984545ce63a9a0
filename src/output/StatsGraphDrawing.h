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
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QLatin1Char>
#include <QLine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>
#include <optional>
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

// The graph's fonts (MakeGraphFont keeps those it made).
inline QFont StatsGraphFont(int height, int width, int weight, int escapement)
{
    return MakeGraphFont(height, width, weight, escapement);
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

// The sheet a drawing goes on: a painter's, or none while the drawing is
// only laid out. Without a painter nothing is drawn; the texts are placed
// from the fonts' metrics all the same.
class StatsSheet
{
public:
    explicit StatsSheet(QPainter* dc) : m_dc(dc) {}

    bool Painting() const { return m_dc != nullptr; }
    void Begin()
    {
        if (m_dc) BeginGraphPainting(*m_dc);
    }
    void save()
    {
        m_saved.push_back(m_font);
        if (m_dc) m_dc->save();
    }
    void restore()
    {
        if (!m_saved.empty()) {
            m_font = m_saved.back();
            m_saved.pop_back();
        }
        if (m_dc) m_dc->restore();
    }
    void setFont(const QFont& font)
    {
        m_font = font;
        if (m_dc) m_dc->setFont(font);
    }
    const QFont& font() const { return m_font; }
    void setPen(const QPen& pen)
    {
        if (m_dc) m_dc->setPen(pen);
    }
    void setPen(const QColor& colour)
    {
        if (m_dc) m_dc->setPen(colour);
    }
    void setBrush(const QBrush& brush)
    {
        if (m_dc) m_dc->setBrush(brush);
    }
    void drawLine(int x1, int y1, int x2, int y2)
    {
        if (m_dc) m_dc->drawLine(x1, y1, x2, y2);
    }
    void drawLine(QPoint a, QPoint b)
    {
        if (m_dc) m_dc->drawLine(a, b);
    }
    void drawPolyline(const QPolygon& points)
    {
        if (m_dc) m_dc->drawPolyline(points);
    }
    void drawPolygon(const QPolygon& points)
    {
        if (m_dc) m_dc->drawPolygon(points);
    }
    void drawEllipse(const QRect& r)
    {
        if (m_dc) m_dc->drawEllipse(r);
    }
    void fillRect(const QRect& r, Qt::GlobalColor colour)
    {
        if (m_dc) m_dc->fillRect(r, colour);
    }
    void Rectangle(int left, int top, int right, int bottom)
    {
        if (m_dc) DrawRectangle(*m_dc, left, top, right, bottom);
    }
    void StrokePath(int colour, const QPainterPath& path, bool roundEnds, int width)
    {
        if (m_dc) StrokePathWithPen(colour, *m_dc, path, roundEnds, width);
    }
    void Text(int x, int y, const QString& text, int align, int escapement = 0)
    {
        if (m_dc) DrawAnchoredText(*m_dc, x, y, text, align, escapement);
    }

private:
    QPainter* m_dc;
    QFont m_font;
    std::vector<QFont> m_saved;
};

struct CStatsGraph::Drawing
{
    Drawing(QPainter* painter, const GraphDrawContext& drawContext, const CGraphOptions& options,
            const Layout& drawLayout)
        : dc(painter), context(drawContext), layout(drawLayout),
          axisPen(MakePen(PS_SOLID, 2, RGB(0, 0, 0))), thinPen(MakePen(PS_SOLID, 1, RGB(0, 0, 0))),
          percentileTicPen(MakePen(PS_SOLID, 1, RGB(204, 0, 0))), rangePen(MakePen(PS_SOLID, 1, RGB(200, 200, 200))),
          horizontalGridPen(MakePen(LineStyleFromName(options.m_strHorizontalLineStyle), 1, RGB(200, 200, 200))),
          verticalGridPen(MakePen(LineStyleFromName(options.m_strVerticalLineStyle), 1, RGB(200, 200, 200))),
          titleFont(StatsGraphFont((layout.plotTop - layout.top) / 2, layout.leftMargin / 6, 700, 0)),
          verticalFont(StatsGraphFont(layout.leftMargin / 4,
                                      std::max((layout.plotTop - layout.top) / 4, kStatsMinTextHeight / 2), 700, 900)),
          tickFont(StatsGraphFont((layout.plotTop - layout.top) / 3, layout.leftMargin / 10, 400, 0)),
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
        dc.Text(x, y, text, align, escapement);
        textBoxes.AddText(TextInkRect(dc.font(), x, y, text, align, escapement), dc.font(), escapement);
    }
    // A text the drawing left out or cut for want of room.
    void LeftOut(const QString& text)
    {
        leftOut.push_back(text);
        if (mayLeaveOut && !mayLeaveOut->removeOne(text)) {
            notWhole = true;
        }
    }
    // Writes a text only where it stays inside the frame and clear of the
    // texts so far; false when it is left out.
    bool WriteIfClear(int x, int y, const QString& text, int align, int escapement = 0)
    {
        const QRect box = TextInkRect(dc.font(), x, y, text, align, escapement);
        if (!inside.contains(box) || textBoxes.Overlap(box)) {
            LeftOut(text);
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
        // Only those starting in reach of the box: sorted by their left.
        const auto from = [&](const auto& items, int span, auto leftOf) {
            return std::lower_bound(items.begin(), items.end(), clear.left() - span,
                                    [&](const auto& item, int x) { return leftOf(item) < x; });
        };
        const auto curveLeft = [](const QLine& c) { return std::min(c.x1(), c.x2()); };
        for (auto c = from(curves, curveSpan, curveLeft); c != curves.end() && curveLeft(*c) <= clear.right(); ++c) {
            if (LineMeetsBox(c->p1(), c->p2(), clear)) {
                return true;
            }
        }
        const auto markLeft = [](const QRect& m) { return m.left(); };
        for (auto m = from(markBoxes, markSpan, markLeft); m != markBoxes.end() && m->left() <= clear.right(); ++m) {
            if (m->intersects(clear)) {
                return true;
            }
        }
        return false;
    }
    // Sorts the obstacles by their left, once they are all collected.
    void SortObstacles()
    {
        curveSpan = markSpan = 0;
        for (const QLine& c : curves) {
            curveSpan = std::max(curveSpan, std::abs(c.x2() - c.x1()));
        }
        for (const QRect& m : markBoxes) {
            markSpan = std::max(markSpan, m.width());
        }
        SortByLeft(curves, [](const QLine& a, const QLine& b) { return std::min(a.x1(), a.x2()) < std::min(b.x1(), b.x2()); });
        SortByLeft(markBoxes, [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    }
    // Each line or series of marks comes in from the left: the sorted runs
    // are merged.
    template <class Items, class Less> static void SortByLeft(Items& items, Less less)
    {
        std::vector<size_t> runs = {0};
        for (size_t i = 1; i < items.size() && runs.size() <= 32; ++i) {
            if (less(items[i], items[i - 1])) {
                runs.push_back(i);
            }
        }
        if (runs.size() > 32) {
            std::sort(items.begin(), items.end(), less);
            return;
        }
        for (size_t r = 1; r < runs.size(); ++r) {
            const size_t end = r + 1 < runs.size() ? runs[r + 1] : items.size();
            std::inplace_merge(items.begin(), items.begin() + std::ptrdiff_t(runs[r]), items.begin() + std::ptrdiff_t(end), less);
        }
    }

    StatsSheet dc;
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
    int curveSpan = 0, markSpan = 0; // the widest of each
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

    // The texts left out or cut for want of room.
    QStringList leftOut;
    // Laid out only to learn whether the drawing is whole: the texts it
    // may leave out, each taken off as it is, and whether it left out
    // another one, which ends the layout.
    QStringList* mayLeaveOut = nullptr;
    bool notWhole = false;

    // The observation count and the stamp, worded once a drawing.
    mutable QString observationsText, stampText;

    // What was written, handed back to the graph when the drawing ends.
    std::vector<LegendEntry> legend;
    std::vector<QString> fireLegend;
};
