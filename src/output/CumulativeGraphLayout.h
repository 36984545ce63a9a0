#pragma once

// The layout the cumulative bars and percentile curves share: the frame,
// the axes, the titles and the rows under the axis' labels. Used by their
// own source files only.

#include "database/ValueFilter.h"
#include "output/GraphContext.h"
#include "output/GraphHelpers.h"
#include "output/TextsApart.h"
#include "platform/draw/DrawTools.h"

#include <QFont>
#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

struct FireDayData;
class QPainter;

namespace cumulative {

inline constexpr double kNoFilter = -999.0;
inline constexpr int kFireColour = RGB(0, 200, 200);
inline constexpr int kLargeColour = RGB(200, 0, 200);
inline constexpr int kMultiColour = RGB(200, 0, 0);
// Clear pixels a text keeps off the lines and the other texts.
inline constexpr int kTextGap = 2;

struct Layout
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int W10 = 0, H10 = 0;
    int xAxis = 0, xRight = 0, yTop = 0, yBottom = 0;
    int plotW = 0, plotH = 0;
    int labelOffset = 0;
    // Where a text's ink may go: inside the frame, clear of its line.
    QRect inside;
    QFont titleFont;
    QFont textFont;
    int textH = 0; // the text font's "M"
    int labelsBottom = 0; // the value axis' labels' lowest ink
    // What is written so far, which later texts keep clear of.
    LabelBoxes boxes{kTextGap};
    QString varName;
    // What the paint writes, the ticks it draws, and the legend entries
    // that have their texts (entry, row).
    std::vector<LaidText> texts;
    std::vector<QLine> ticks;
    std::vector<std::pair<int, int>> legend;
    // Every text there and whole.
    bool whole = true;
};


// Places a text only inside the frame and clear of what is placed; false
// when it is left out.
bool WriteIfClear(Layout& l, const QFont& font, int x, int y, const QString& text, int align, int escapement = 0);
// As above for a text the graph must show: one left out makes the layout
// not whole.
void WriteNeeded(Layout& l, const QFont& font, int x, int y, const QString& text, int align, int escapement = 0);
// A tick left of the value axis and its label, right-aligned two clear
// pixels off the tick's end with its baseline at labelY.
void LeftTick(Layout& l, int y, int labelY, const QString& label);
// A label under a value tick at x, moved in to stay whole at the plot's
// right.
void TickLabel(Layout& l, int x, int tick, const QString& label);
// The frame, axes and titles both graphs share; the text font made
// textShrink pixels lower than the frame's own, its letters narrowed alike.
Layout LayOutFrame(int left, int top, int right, int bottom, const GraphDrawContext& context, const FireDayData* stats,
                   const QString& axisLabel, int textShrink);
// The first whole of layOut(0), layOut(1), ...: a text font a pixel lower
// each time, down to the smallest letters; layOut(0) when none is whole.
Layout LayOutShrinking(const std::function<Layout(int textShrink)>& layOut);
// The frame and the axes.
void PaintFrame(QPainter& dc, const Layout& l);
// The ticks and every text.
void PaintTicksAndTexts(QPainter& dc, const Layout& l);
// The rows under the axis' labels for the legends and the texts at the
// right, as top anchors of text-font rows, the lowest first; none on the
// labels' row. extent: what a row covers about its anchor.
std::vector<int> LowerRows(const Layout& l, const QRect& extent);
// The bottom-right texts: the model line over the stamp, on the lowest
// rows; without room for both the stamp is left out first.
void LayOutStamp(Layout& l, const FireDayData& stats, const std::vector<int>& rows);
// The variable's name under the plot, where it stands or moved sideways,
// else on a legend row; cut short only when it has no room whole anywhere.
void LayOutVariableName(Layout& l, const std::vector<int>& rows);
// A filter that left leftOut of count all-days values out: its line among
// the fire options, and its note over the plot when it left out every one.
void LayOutFilter(Layout& l, const ValueFilter& filter, int leftOut, int count, QStringList& options);
// The second legend column, past the first column's texts ending at
// legendRight.
int SecondColumn(const Layout& l, int legendRight);
// A column of texts on the rows from the lowest up.
void LayOutColumn(Layout& l, int x, const std::vector<int>& rows, const QStringList& texts);
// What a lower row covers about its top anchor: the texts' ink and a
// legend box a text height high.
QRect RowExtent(const Layout& l, const QStringList& texts);
// The anchor of a left-aligned text whose ink starts past x.
int TextAfter(const QFont& font, int x, const QString& text);
// A legend entry whose mark covers mark and whose text is at textX on row
// y, kept when both have room; the right end of its text.
int LayOutLegendEntry(Layout& l, int entry, int y, const QRect& mark, int textX, const QString& text);

// The plot inside a client area of w x h, as the read-outs take it.
struct ClientLayout
{
    int xl, xr, yt, yb;
};

inline ClientLayout ClientOf(int w, int h)
{
    return {w / 10, w - w / 100, h / 10, h - 2 * (h / 10)};
}


} // namespace cumulative
