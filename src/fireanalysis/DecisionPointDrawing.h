#pragma once

// What the decision point graphs share: their colours, the page, and the
// layout of the percentile and probability graphs around their curves.

#include "fireanalysis/FireGraphLayout.h"
#include "output/GraphContext.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LineTrace.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

class CFireStats;
class DecisionPointClasses;

inline constexpr int kDPBlack = RGB(0, 0, 0);
inline constexpr int kDPFire = RGB(0, 200, 200);
inline constexpr int kDPLarge = RGB(200, 0, 200);
inline constexpr int kDPMulti = RGB(200, 0, 0);

// A printer's page replaces the rectangle.
void ApplyPage(const GraphDrawContext& context, int& left, int& top, int& right, int& bottom);

// The white background in its black one-pixel frame.
void AddBackground(FireGraphLayout& drawn, int left, int top, int right, int bottom);

// Where a percentile or probability graph puts its frame, axes, titles,
// scales, legend, settings and variable name, and, once its plot is laid
// out, its curves, markers, class lines and class numbers.
struct DPLineLayout
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int W = 0, H = 0, x0 = 0, m = 0, xR = 0, g = 0, yTop = 0, yBase = 0, X = 0, D = 0, h = 0;
    // The lowest pixel row of the value axis's labels.
    int labelsBottom = 0;
    // The largest all-days value; scaled is false when no scale can be
    // formed from it.
    double V = 0.0;
    bool scaled = false;
    QFont title{}, vertical{}, small{};
    // The small face a step smaller, for texts short of room.
    QFont smaller{};
    // What is written and drawn, so that later texts keep clear of it.
    LabelBoxes boxes{2};
    FireGraphLayout drawn;
    // The plot's lines, traced so that the class numbers keep clear of
    // them; only once the plot is laid out.
    std::optional<LineTrace> trace{};
};

// The frame, titles and both scales; the axes' title on the left.
DPLineLayout LayLineFrame(const DecisionPointClasses& d, int left, int top, int right, int bottom,
                          const QString& verticalTitle, bool filterLine);

// A legend row: its line's colour, text and marker (0 none, 1 filled
// circle, 2 square, 3 diamond).
struct LegendEntry
{
    int colour;
    const char* text;
    int marker;
};
// The legend in the corner left of the settings; the right end of its
// texts.
int LayLegend(DPLineLayout& l, const std::vector<LegendEntry>& entries, int preferredStep, int r);

// Settings, stamp and model at the bottom, the settings from xs.
void LaySettings(DPLineLayout& l, const CFireStats& s, int xs);

// The variable's name under the plot, clear of the texts there.
void LayVariableName(DPLineLayout& l, const CFireStats& s);

// Starts the plot: the axes traced, so that the class numbers keep clear.
void StartPlot(DPLineLayout& l);
// A curve or marker outline in the plot, laid and traced.
void AddPlotPolyline(DPLineLayout& l, const QPen& pen, const QBrush& brush, const QPolygon& points);
void AddPlotEllipse(DPLineLayout& l, const QPen& pen, const QBrush& brush, const QRect& box);

// The class lines and each class's number within its own class, clear of
// the curves, lines and texts.
void LayClassLines(DPLineLayout& l, const DecisionPointClasses& d);

// True when the graph's texts are whole inside its rectangle.
bool LineLayoutWhole(const DPLineLayout& l);
