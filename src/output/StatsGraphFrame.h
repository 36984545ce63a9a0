#pragma once

// What one drawing of the statistics graph shares between its steps; used
// by CStatsGraph's own source files only.

#include "output/CGraphOptions.h"
#include "output/CStatsGraph.h"
#include "output/GraphContext.h"
#include "output/GraphHelpers.h"
#include "output/LineStyles.h"
#include "platform/draw/DrawTools.h"

#include <QBrush>
#include <QFont>
#include <QLine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

// Fire markers of an overlay period.
inline constexpr int kFireDay = 1;
inline constexpr int kLargeFire = 2;
inline constexpr int kMultiFire = 4;

// Clear pixels a text keeps off the lines beside it.
inline constexpr int kStatsTextGap = 2;

// A dashed line of the pattern into path; solid without one.
inline CPatternLine StatsPatternPath(QPainterPath& path, const std::vector<int>& pattern)
{
    return CPatternLine(path, pattern.empty() ? nullptr : pattern.data(), int(pattern.size()));
}

// The layout, the pens and fonts, the boxes of the texts written so far.
struct CStatsGraph::Frame
{
    Frame(QPainter& painter, const GraphDrawContext& drawContext, const CGraphOptions& o, int l, int t, int r, int b)
        : dc(painter), context(drawContext), L(l), T(t), R(r), B(b), lm((R - L) / 8), PL(L + lm),
          PR(R - (R - L) / 80), PT(T + (B - T) / 10), PB(B - 2 * ((B - T) / 10)), W(PR - PL), H(PB - PT),
          axisPen(MakePen(PS_SOLID, 2, RGB(0, 0, 0))), thinPen(MakePen(PS_SOLID, 1, RGB(0, 0, 0))),
          cpTicPen(MakePen(PS_SOLID, 1, RGB(204, 0, 0))), rangePen(MakePen(PS_SOLID, 1, RGB(200, 200, 200))),
          hGridPen(MakePen(LineStyleFromName(o.m_strHorizontalLineStyle), 1, RGB(200, 200, 200))),
          vGridPen(MakePen(LineStyleFromName(o.m_strVerticalLineStyle), 1, RGB(200, 200, 200))),
          titleFont(MakeFont({"helvetica", (PT - T) / 2, lm / 6, 700, 0})),
          verticalFont(MakeFont({"helvetica", lm / 4, (PT - T) / 4, 700, 900})),
          tickFont(MakeFont({"helvetica", (PT - T) / 3, lm / 10, 400, 0})),
          barBrush(MakeSolidBrush(RGB(221, 221, 221))), whiteBrush(MakeSolidBrush(RGB(255, 255, 255)))
    {
    }

    // Every text goes through Write, which keeps its box so that the texts
    // placed later can keep clear of it.
    void Write(int x, int y, const QString& text, int align, int escapement = 0)
    {
        DrawAnchoredText(dc, x, y, text, align, escapement);
        boxes.Add(TextInkRect(dc.font(), x, y, text, align, escapement));
    }
    // The x of period j: a bar's middle, or the line's point.
    int PointX(int j) const { return bars ? PL + j * (s + g) + (s + g) / 2 : PL + int(j * d); }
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
        for (const QRect& m : marks) {
            if (m.intersects(clear)) {
                return true;
            }
        }
        return false;
    }

    QPainter& dc;
    const GraphDrawContext& context;
    const int L, T, R, B;
    const int lm, PL, PR, PT, PB, W, H;
    const QPen axisPen, thinPen, cpTicPen, rangePen, hGridPen, vGridPen;
    const QFont titleFont, verticalFont, tickFont;
    const QBrush barBrush, whiteBrush;
    LabelBoxes boxes{2};

    // The tick font's "M", and the fire marker sizes from it.
    QSize mSize;
    int h = 0, mw = 0, mh = 0, cr = 0;
    int n = 0;        // periods
    double range = 0; // of the value axis
    // Period slot and gap of bars, point spacing of lines.
    int s = 0, g = 0;
    double d = 0;
    bool bars = false;
    std::vector<int> gridYs;    // the horizontal grid lines
    std::vector<int> overallYs; // the overall percentile lines
    std::vector<QLine> curves;  // lines through the periods
    std::vector<QRect> marks;   // bars with their tics, fire markers
    int labels = 0;             // period labels so far, alternating two rows
    int firstColumnEnd = 0;     // right end of the legend's first column
    bool anyFireMarks = false;   // an overlay has fire markers
    struct FireLegendRow
    {
        QString text;
        int shape; // 0 circle, 1 upward triangle, 2 downward triangle
    };
    std::vector<FireLegendRow> fireRows;
    QPoint fireLegendAt; // the first row's marker centre x and top
    int fireTextX = 0;   // the anchor of the fire legend's texts
    QRect legendGround;  // the fire legend's white ground, empty without it
};
