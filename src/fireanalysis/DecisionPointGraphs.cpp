#include "fireanalysis/DecisionPointGraphs.h"

#include "fireanalysis/CFireStats.h"
#include "fireanalysis/DecisionPointClasses.h"
#include "fireanalysis/FireGraphText.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LineTrace.h"
#include "platform/text/CFormat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int kBlack = RGB(0, 0, 0);
constexpr int kFire = RGB(0, 200, 200);
constexpr int kLarge = RGB(200, 0, 200);
constexpr int kMulti = RGB(200, 0, 0);

// The white background in its black one-pixel frame.
void DrawBackground(GraphCanvas& canvas, int left, int top, int right, int bottom)
{
    if (!canvas.Painter())
        return;
    QPainter& dc = *canvas.Painter();
    dc.setPen(Qt::NoPen);
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    dc.drawRect(QRect(left, top, right - left, bottom - top));
    dc.setBrush(Qt::NoBrush);
    dc.setPen(MakePen(PS_SOLID, 1, kBlack));
    dc.drawPolyline(QPolygon({QPoint(left, top), QPoint(left, bottom - 1), QPoint(right - 1, bottom - 1),
                              QPoint(right - 1, top), QPoint(left, top)}));
}

void ApplyPage(const GraphDrawContext& context, int& left, int& top, int& right, int& bottom)
{
    if (context.bPrinting) {
        left = top = 0;
        right = context.page.width();
        bottom = context.page.height();
    }
}

// What the percentile and probability graphs share: layout, frame, axes,
// titles, scales, class lines, settings and stamp. V is the largest
// all-days value; false (after the frame and titles) when no scale can be
// formed.
struct LineLayout
{
    int left, top, right, bottom, W, H, x0, m, xR, g, yTop, yBase, X, D, h;
    // The lowest pixel row of the value axis's labels.
    int labelsBottom = 0;
    double V = 0.0;
    QFont title{}, vertical{}, small{};
    // What is written and drawn, so that the class numbers keep clear of it.
    LabelBoxes boxes{2};
    std::optional<LineTrace> trace{};
};

void Write(GraphCanvas& dc, LineLayout& l, int x, int y, const QString& text, int align, int escapement = 0)
{
    DrawAnchoredText(dc, x, y, text, align, escapement);
    l.boxes.Add(TextInkRect(dc.font(), x, y, text, align, escapement));
}

// Writes a text whose ink stays inside area and clear of what is written;
// false, writing nothing, when it has no room there.
bool WriteIfClear(GraphCanvas& dc, LineLayout& l, int x, int y, const QString& text, int align, const QRect& area,
                  int escapement = 0)
{
    QRect box = TextInkRect(dc.font(), x, y, text, align, escapement);
    // A text that ends at the plot's right end stays inside the area.
    if ((align & TA_CENTER) == TA_RIGHT && box.right() > area.right()) {
        x -= box.right() - area.right();
        box = TextInkRect(dc.font(), x, y, text, align, escapement);
    }
    if (!area.contains(box) || l.boxes.Overlap(box)) {
        dc.LeftOut();
        return false;
    }
    Write(dc, l, x, y, text, align, escapement);
    return true;
}

// Inside the frame's line, with 2 clear pixels.
QRect Inside(const LineLayout& l)
{
    return QRect(QPoint(l.left + 3, l.top + 3), QPoint(l.right - 4, l.bottom - 4));
}

// Below the value axis's labels, inside the frame: what stands there is
// not read as one of them.
QRect UnderAxis(const LineLayout& l)
{
    QRect band = Inside(l);
    band.setTop(std::max(l.yBase + (l.bottom - l.yBase) / 10, l.labelsBottom) + 3);
    return band;
}

bool DrawLineFrame(GraphCanvas& dc, const DecisionPointClasses& d, LineLayout& l, const QString& verticalTitle,
                   bool filterLine)
{
    const CFireStats& s = *d.m_pStats;
    l.W = l.right - l.left;
    l.H = l.bottom - l.top;
    l.x0 = l.left + l.W / 10;
    l.m = l.x0 - l.left;
    l.xR = l.right - l.m / 10;
    l.g = l.H / 10;
    l.yTop = l.top + l.g;
    l.yBase = l.bottom - 2 * l.g;
    l.X = l.xR - l.x0;
    l.D = l.yBase - l.yTop;
    l.title = FireGraphFont(l.g / 2, l.m / 6, 700);
    l.vertical = FireGraphFont(l.m / 4, l.g / 4, 700, 900);
    l.small = FireGraphFont(l.g / 3, l.m / 10, 400);

    DrawBackground(dc, l.left, l.top, l.right, l.bottom);
    // The lines are traced only where they are painted.
    if (dc.Painter()) {
        l.trace.emplace(QRect(l.left, l.top, l.W, l.H));
        dc.setPen(MakePen(PS_SOLID, 2, kBlack));
        l.trace->Polyline(*dc.Painter(), QPolygon({QPoint(l.xR, l.yBase), QPoint(l.x0, l.yBase), QPoint(l.x0, l.yTop)}));
    }
    dc.setPen(QColor(Qt::black));
    dc.setFont(l.title);
    const int xc = l.x0 + l.X / 2;
    // The title lines go by the metrics of the face really drawn: in a short
    // pane a tall face would otherwise leave the frame or touch the next line.
    const QFontMetrics titleMetrics(l.title);
    const int titleStep = titleMetrics.ascent() + titleMetrics.descent() + 1;
    const int siteY = std::max(l.top + l.g / 3 + 1, l.top + 3 + titleMetrics.ascent());
    Write(dc, l, xc, siteY, s.m_strSite, TA_CENTER | TA_BASELINE);
    const int y0 = s.m_startDate.GetYear(), y1 = s.m_endDate.GetYear();
    const int yearsY = std::max(l.top + (l.g / 3) * 2 + 4, siteY + titleStep);
    Write(dc, l, xc, yearsY,
                     y0 < y1 ? CFormat("%d - %d", y0, y1) : CFormat("%d", y1),
                     TA_CENTER | TA_BASELINE);
    if (filterLine)
        Write(dc, l, xc, std::max(l.yTop + 5, yearsY + titleStep),
                         CFormat("%d/%d - %d/%d", s.m_startDate.GetMonth(), s.m_startDate.GetDay(),
                                           s.m_endDate.GetMonth(), s.m_endDate.GetDay()),
                         TA_CENTER | TA_BASELINE);
    // The percent labels, each left out where the one below leaves it no
    // room, then the axis's title beside them where they leave it room.
    dc.setFont(l.small);
    l.h = TextExtent(dc, QStringLiteral("M")).height();
    for (int k = 1; k <= 10; ++k) {
        const int y = l.yBase - (k * l.D) / 10;
        const QString label = CFormat("%d", 10 * k);
        const QRect box = LeftTickLabelInk(l.small, l.x0, l.m / 10, y + l.h / 4, label);
        if (Inside(l).contains(box) && !l.boxes.Overlap(box)) {
            l.boxes.Add(DrawLeftTick(dc, MakePen(PS_SOLID, 1, kBlack), l.x0, y, l.m / 10, y + l.h / 4, label));
        } else {
            dc.LeftOut();
            dc.setPen(MakePen(PS_SOLID, 1, kBlack));
            dc.drawLine(l.x0, y, l.x0 - l.m / 10, y);
            dc.setPen(QColor(Qt::black));
        }
    }
    dc.setFont(l.vertical);
    WriteIfClear(dc, l, l.left + l.m / 3, (l.yBase + l.yTop) / 2, verticalTitle, TA_CENTER | TA_BASELINE, Inside(l),
                 900);
    dc.setFont(l.small);

    // No values or no value above 0: no scale.
    const int tickEnd = l.yBase + (l.bottom - l.yBase) / 10;
    l.labelsBottom = tickEnd + 2 + l.h;
    l.V = s.m_pAllDays.empty() ? 0.0 : s.m_pAllDays.back();
    if (!(l.V > 0.0) || l.X <= 0)
        return false;
    const double stepValue = GetAxisTickStep(l.V);
    if (stepValue > 0.0) {
        for (int j = 0;; ++j) {
            const int x = l.x0 + int(stepValue * j / l.V * l.X);
            if (x > l.xR)
                break;
            dc.setPen(MakePen(PS_SOLID, 1, kBlack));
            dc.drawLine(x, l.yBase, x, l.yBase + (l.bottom - l.yBase) / 10);
            dc.setPen(QColor(Qt::black));
            // Its letters 2 clear pixels below the tick's end, moved in at
            // the right end to stay whole.
            const QString label = CFormat(stepValue < 1.0 ? "%.1f " : "%.0f ", stepValue * j);
            int y = tickEnd + 2;
            QRect box = TextInkRect(l.small, x, y, label, TA_CENTER | TA_TOP);
            y += std::max(0, tickEnd + 3 - box.top());
            box = TextInkRect(l.small, x, y, label, TA_CENTER | TA_TOP);
            // The labels' ink replaces the estimate made without them.
            if (j == 0)
                l.labelsBottom = box.bottom();
            l.labelsBottom = std::max(l.labelsBottom, box.bottom());
            Write(dc, l, x + std::min(0, l.right - 4 - box.right()), y, label, TA_CENTER | TA_TOP);
        }
    }
    return true;
}

// Settings, stamp and model at the bottom; the settings from xs, right of
// the legend.
void DrawSettings(GraphCanvas& dc, const CFireStats& s, LineLayout& l, int xs)
{
    dc.setPen(QColor(Qt::black));
    dc.setFont(l.small);
    // The lowest line keeps 2 clear pixels above the frame's bottom line.
    const int step = (l.h * 5) / 4;
    // What has no room under the axis is left out.
    const QRect band = UnderAxis(l);
    const int y = l.bottom - step - 2;
    WriteIfClear(dc, l, xs, y, CFormat("Multi = %d+", s.m_nMFDFires), TA_LEFT | TA_TOP, band);
    WriteIfClear(dc, l, xs, y - step, CFormat("Large = %d+", s.m_nLFAcres), TA_LEFT | TA_TOP, band);
    WriteIfClear(dc, l, l.xR, y, GraphStamp(s.m_runTime), TA_RIGHT | TA_TOP, band);
    if (!s.m_strModel.isEmpty())
        WriteIfClear(dc, l, l.xR, y - step, QStringLiteral("Model: ") + s.m_strModel, TA_RIGHT | TA_TOP, band);
    // A few human causes named can run long: smaller, on another line or
    // cut short where the texts beside it leave no room.
    const BandPlaced cause = PlaceInBand(l.boxes, {l.small, FireGraphSmaller(l.small)}, xs, y - 2 * step,
                                         s.CauseText(), TA_LEFT | TA_TOP, band);
    dc.setFont(cause.placed.font);
    if (cause.placed.text != s.CauseText())
        dc.LeftOut();
    WriteIfClear(dc, l, cause.placed.x, cause.y, cause.placed.text, TA_LEFT | TA_TOP, band);
    dc.setFont(l.small);
}

// The variable's name under the plot, written last: clear of the texts
// there, moved, smaller or cut short when they leave no room; left out
// when not even that fits.
void DrawVariableName(GraphCanvas& dc, const CFireStats& s, LineLayout& l)
{
    const int y = l.yBase + ((l.bottom - l.yBase) / 3) * 2;
    const BandPlaced at = PlaceInBand(l.boxes, {l.title, l.small, FireGraphSmaller(l.small)}, l.x0 + l.X / 2, y,
                                      s.m_strVarName, TA_CENTER | TA_BASELINE, UnderAxis(l));
    if (!at.placed.clear || at.placed.text != s.m_strVarName)
        dc.LeftOut();
    if (!at.placed.clear)
        return;
    dc.setPen(QColor(Qt::black));
    dc.setFont(at.placed.font);
    Write(dc, l, at.placed.x, at.y, at.placed.text, TA_CENTER | TA_BASELINE);
}

// The class lines, then each class's number within its own class: beside
// its line on the class's side, as near the top as the curves, lines and
// texts allow, in a smaller face where the class is narrow. A class too
// narrow for any face keeps its number at the top beside its line, and the
// next lines start below it.
void DrawClassLines(QPainter& dc, const DecisionPointClasses& d, LineLayout& l)
{
    const int classes = std::min(d.m_nClassCount, DecisionPointClasses::kMaxClasses);
    const bool descending = d.m_bDescending;
    std::vector<int> xs, tops;
    for (int c = 0; c < classes; ++c) {
        const int x = l.x0 + int(d.m_dClassLimit[c] / l.V * l.X);
        xs.push_back(x);
        // The line starts below a title it would strike through.
        int lineTop = l.yTop;
        for (int y = l.yTop; y < l.yTop + l.D / 3; ++y) {
            if (l.boxes.Overlap(QRect(x, y, 1, 1)))
                lineTop = y + 1;
        }
        tops.push_back(lineTop);
    }
    // True when a class line runs within pad pixels of the box.
    const auto nearLine = [&](const QRect& box, int pad) {
        for (int k = 0; k < classes; ++k) {
            if (xs[size_t(k)] >= box.left() - pad && xs[size_t(k)] <= box.right() + pad &&
                tops[size_t(k)] <= box.bottom() + pad && l.yBase >= box.top() - pad)
                return true;
        }
        return false;
    };
    // The trace needs a pixel more than the lines known exactly.
    const auto fits = [&](const QRect& box, int pad) {
        return box.bottom() < l.yBase - 3 && box.left() > l.left + 2 && box.right() < l.right - 3 &&
               !l.boxes.Overlap(box) && l.trace->Clear(box, 3) && !nearLine(box, pad);
    };
    // The small face two thirds as high and wide, for narrow classes, but
    // no smaller than the smallest letters.
    const QFont smaller = FireGraphFont((l.g / 3) * 2 / 3, (l.m / 10) * 2 / 3, 400);
    const struct
    {
        const QFont* font;
        int pad;
    } tries[] = {{&l.title, 3}, {&l.small, 3}, {&l.small, 2}, {&smaller, 2}};
    struct Number
    {
        QFont font;
        int x, y, align;
        bool shown = true;
    };
    std::vector<Number> numbers;
    for (int c = 0; c < classes; ++c) {
        const int x = xs[size_t(c)];
        // The far end of the class: the next line, else the y axis or the
        // frame past the axis's end.
        const int end = c + 1 < classes ? xs[size_t(c + 1)] : (descending ? l.x0 : l.right);
        const QString label = CFormat("%d", c + 1);
        const int align = (descending ? TA_RIGHT : TA_LEFT) | TA_TOP;
        const auto anchorX = [&](int pad, int dx) { return descending ? x - pad - dx : x + pad + 1 + dx; };
        const auto inClass = [&](const QRect& box, int pad) {
            return descending ? box.left() >= end + pad && box.right() <= x - pad
                              : box.left() >= x + pad && box.right() <= end - pad;
        };
        bool found = false;
        Number n{l.small, anchorX(2, 0), l.yTop, align};
        for (const auto& t : tries) {
            const int width = TextInkRect(*t.font, 0, 0, label, TA_LEFT | TA_TOP).width();
            for (int dx = 0; !found && dx <= l.X; dx += std::max(1, width / 2)) {
                if (!inClass(TextInkRect(*t.font, anchorX(t.pad, dx), l.yTop, label, align), t.pad))
                    break;
                for (int y = l.yTop; !found && y < l.yBase; ++y) {
                    if (fits(TextInkRect(*t.font, anchorX(t.pad, dx), y, label, align), t.pad)) {
                        n = {*t.font, anchorX(t.pad, dx), y, align};
                        found = true;
                    }
                }
            }
            if (found)
                break;
        }
        if (!found) {
            // Too narrow: beside its line, clear of the curves where they
            // allow, else just above the plot, there moved up to its line
            // to keep off the frame; the lines it reaches over start below
            // it.
            const auto free = [&](int x, int y) {
                const QRect box = TextInkRect(smaller, x, y, label, align);
                const bool besideLine = descending ? box.right() < xs[size_t(c)] : box.left() > xs[size_t(c)];
                return besideLine && Inside(l).contains(box) && !l.boxes.Overlap(box) && l.trace->Clear(box, 3);
            };
            bool clear = false;
            for (int y = l.yTop; !clear && y < l.yBase; ++y) {
                if (TextInkRect(smaller, n.x, y, label, align).bottom() < l.yBase - 3 && free(n.x, y)) {
                    n.y = y;
                    clear = true;
                }
            }
            const int above = 2 * l.yTop - 3 - TextInkRect(smaller, n.x, l.yTop, label, align).bottom();
            for (int shift = 0; !clear && shift <= 2; ++shift) {
                const int x = descending ? n.x + shift : n.x - shift;
                for (int y = above; !clear && y > l.top; --y) {
                    if (free(x, y)) {
                        n.x = x;
                        n.y = y;
                        clear = true;
                    }
                }
            }
            n.font = smaller;
            // No clear place even so: left out.
            n.shown = clear;
            const QRect box = clear ? TextInkRect(smaller, n.x, n.y, label, align) : QRect();
            for (int k = c + 1; clear && k < classes; ++k) {
                if (xs[size_t(k)] >= box.left() - 3 && xs[size_t(k)] <= box.right() + 3 && tops[size_t(k)] <= box.bottom() + 3)
                    tops[size_t(k)] = std::min(l.yBase, box.bottom() + 4);
            }
        }
        if (n.shown)
            l.boxes.Add(TextInkRect(n.font, n.x, n.y, label, n.align));
        numbers.push_back(n);
    }
    dc.setPen(MakePen(PS_SOLID, 1, kBlack));
    for (int c = 0; c < classes; ++c) {
        if (tops[size_t(c)] < l.yBase)
            l.trace->Line(dc, QPoint(xs[size_t(c)], l.yBase), QPoint(xs[size_t(c)], tops[size_t(c)]));
    }
    dc.setPen(QColor(Qt::black));
    for (int c = 0; c < classes; ++c) {
        const Number& n = numbers[size_t(c)];
        if (!n.shown)
            continue;
        dc.setFont(n.font);
        DrawAnchoredText(dc, n.x, n.y, CFormat("%d", c + 1), n.align);
    }
}

// The legend in the corner left of the settings, below the value axis's
// labels: each row's text a clear gap from the next, the lowest 3 clear
// pixels above the frame's line. One column where the rows fit, else two
// columns of shorter samples, else a smaller face down to the smallest
// letters, so that rows never touch; else none.
struct LegendEntry
{
    int colour;
    const char* text;
    int marker; // 0 none, 1 filled circle, 2 square, 3 diamond
};

// Draws the entries, first at the top, and returns the right end of the
// legend's texts.
int DrawLegend(GraphCanvas& dc, LineLayout& l, const std::vector<LegendEntry>& entries, int preferredStep, int r)
{
    const int n = int(entries.size());
    const int first = l.labelsBottom + 3, last = l.bottom - 5;
    const int room = last - first + 1;
    QFont font = l.small;
    int columns = 1, h = 0, step = 0;
    bool fits = false;
    for (;;) {
        h = QFontMetrics(font).height();
        const int rows = (n + columns - 1) / columns;
        const int wanted = font == l.small && columns == 1 ? preferredStep : h * 6 / 5;
        step = rows > 1 ? std::max(h + 2, std::min(wanted, (room - h) / (rows - 1))) : h;
        fits = (rows - 1) * step + h <= room;
        if (fits)
            break;
        if (columns == 1) {
            columns = 2;
            continue;
        }
        const QFont next = FireGraphSmaller(font);
        if (next.pixelSize() >= font.pixelSize())
            break;
        font = next;
    }
    // No room even for two columns of the smallest letters: no legend.
    if (!fits) {
        dc.LeftOut();
        return l.left;
    }
    const int rows = (n + columns - 1) / columns;
    const int sample = columns == 1 ? l.m / 2 : l.m / 4;
    int x1 = l.left + l.m / 8, right = x1;
    dc.setFont(font);
    for (int c = 0; c < columns; ++c) {
        const int x2 = x1 + sample - 1, xm = (x1 + x2) / 2, xt = x2 + 4;
        int widest = 0;
        for (int row = 0; row < rows && c * rows + row < n; ++row) {
            const LegendEntry& e = entries[size_t(c * rows + row)];
            const int rowTop = last - h + 1 - (rows - 1 - row) * step;
            const int y = rowTop + h / 2;
            dc.setPen(MakePen(PS_SOLID, 1, e.colour));
            dc.drawLine(x1, y, x2, y);
            // Later texts keep off the sample and its marker too.
            l.boxes.Add(QRect(QPoint(x1, y - std::max(r, 1)), QPoint(x2, y + std::max(r, 1))));
            if (e.marker == 1) {
                dc.setBrush(MakeSolidBrush(kFire));
                dc.drawEllipse(QRect(QPoint(xm - r, y - r), QPoint(xm + r - 1, y + r - 1)));
                dc.setBrush(Qt::NoBrush);
            } else if (e.marker == 2) {
                dc.drawPolyline(QPolygon({QPoint(xm - r, y - r), QPoint(xm - r, y + r), QPoint(xm + r, y + r),
                                          QPoint(xm + r, y - r), QPoint(xm - r, y - r)}));
            } else if (e.marker == 3) {
                dc.drawPolyline(QPolygon({QPoint(xm, y - r), QPoint(xm - r, y), QPoint(xm, y + r),
                                          QPoint(xm + r, y), QPoint(xm, y - r)}));
            }
            dc.setPen(QColor(Qt::black));
            const QString text = QString::fromLatin1(e.text);
            Write(dc, l, xt, rowTop, text, TA_LEFT | TA_TOP);
            widest = std::max(widest, TextInkRect(font, xt, rowTop, text, TA_LEFT | TA_TOP).right());
        }
        right = std::max(right, widest);
        x1 = widest + h;
    }
    dc.setFont(l.small);
    return right;
}


// The percentile graph's frame, legend and settings: all its layout places
// but the curves, the class numbers and the variable's name. False when no
// scale can be formed.
bool LayPcntTexts(GraphCanvas& dc, const DecisionPointClasses& d, LineLayout& l)
{
    const bool scaled = DrawLineFrame(dc, d, l, QStringLiteral("Percentile"), false);
    const int legendRight = DrawLegend(dc, l,
                                       {{kBlack, "All Days", 0},
                                        {kFire, "Fire Day", 0},
                                        {kLarge, "Large Fire Day", 0},
                                        {kMulti, "Multi Fire Day", 0}},
                                       l.h * 6 / 5, 0);
    DrawSettings(dc, *d.m_pStats, l, std::max(l.left + l.W / 4, legendRight + l.h));
    return scaled;
}

// The same of the probability graph.
bool LayProbTexts(GraphCanvas& dc, const DecisionPointClasses& d, LineLayout& l)
{
    const bool scaled = DrawLineFrame(dc, d, l, QStringLiteral("Probability"), true);
    const int r = std::max(2, l.W / 200);
    const int legendRight = DrawLegend(
        dc, l, {{kFire, "Fire Day", 1}, {kLarge, "Large Fire Day", 2}, {kMulti, "Multi Fire Day", 3}}, l.h * 5 / 4, r);
    DrawSettings(dc, *d.m_pStats, l, std::max(l.left + l.W / 4, legendRight + l.h));
    return scaled;
}

// Whether a line graph of the size places every text whole, laid out
// without painting.
bool LineTextsHold(const DecisionPointClasses* d, QSize size,
                   bool (*lay)(GraphCanvas&, const DecisionPointClasses&, LineLayout&))
{
    if (!d || !d->m_pStats || size.isEmpty())
        return true;
    GraphCanvas canvas(nullptr);
    LineLayout l{0, 0, size.width(), size.height(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    lay(canvas, *d, l);
    DrawVariableName(canvas, *d->m_pStats, l);
    return canvas.Whole(QRect(QPoint(1, 1), QPoint(size.width() - 2, size.height() - 2)));
}

// The class ranges and, left of them, the site block (station, model,
// dates, years), from the top of the block down: each text placed, and
// whether every site line stands whole inside its block.
struct FormBlock
{
    std::vector<DrawnText> texts;
    LabelBoxes boxes{2};
    bool whole = true;
};

FormBlock LayFormBlock(const DecisionPointClasses& d, int left, int right, int bottom, const QFont& labelFont, int yRanges)
{
    const CFireStats& s = *d.m_pStats;
    const int W = right - left;
    FormBlock block;
    // The ranges keep a word's room beside them, so that the site's lines
    // never read on into them. Their rows are as far apart as their
    // letters' ink needs, and a row with no room above the frame's line is
    // left out.
    const int apart = 2 * QFontMetrics(labelFont).horizontalAdvance(QLatin1Char(' ')) + 2;
    const int rowStep = TextInkRect(labelFont, 0, 0, QStringLiteral("Mgy0"), TA_LEFT | TA_TOP).height() + 3;
    int rangesLeft = right;
    const auto write = [&](const QFont& font, int x, int y, const QString& text, int align, int aside) {
        const QRect ink = TextInkRect(font, x, y, text, align);
        if (ink.bottom() > bottom - 4)
            return;
        block.texts.push_back({text, QPoint(x, y), align, 0, font});
        block.boxes.Add(ink.adjusted(-aside, 0, aside, 0));
        if (aside > 0 && !ink.isEmpty())
            rangesLeft = std::min(rangesLeft, ink.left() - aside);
    };
    const QString heading = QStringLiteral("Class %1 Ranges").arg(s.m_strVarShortName);
    const int headingW = QFontMetrics(labelFont).horizontalAdvance(heading);
    const int xRanges = left + W / 6 + W / 4;
    write(labelFont, xRanges, yRanges, heading, TA_CENTER | TA_TOP, apart);
    const int classes = std::min(d.m_nClassCount, DecisionPointClasses::kMaxClasses);
    const double last = d.m_bDescending ? 0.0 : (s.m_pAllDays.empty() ? 1000.0 : s.m_pAllDays.back());
    for (int c = 0; c < classes; ++c) {
        const int column = c / 3;
        const int line = c % 3;
        const double next = c < classes - 1 ? d.m_dClassLimit[c + 1] : last;
        write(labelFont, xRanges + column * headingW, yRanges + (line + 1) * rowStep,
              CFormat("%d %5.1f - %5.1f", c + 1, d.m_dClassLimit[c], next), TA_CENTER | TA_TOP, apart);
    }
    // The site's lines stay in their block, left of the ranges: smaller, or
    // cut short where even that has no room (and the window scrolls to a
    // size where they are whole).
    QStringList site = {s.m_strSite};
    if (!s.m_strModel.isEmpty())
        site << s.m_strModel;
    site << CFormat("%d/%d - %d/%d", s.m_startDate.GetMonth(), s.m_startDate.GetDay(), s.m_endDate.GetMonth(),
                    s.m_endDate.GetDay())
         << CFormat("%d - %d", s.m_startDate.GetYear(), s.m_endDate.GetYear());
    const QFont smaller = FireGraphSmaller(labelFont);
    const int blockRight = std::min(right - 4, rangesLeft - 1);
    int y = yRanges;
    for (const QString& line : site) {
        const LabelBoxes::Placed placed =
            block.boxes.Place({labelFont, smaller}, left + W / 6, y, line, TA_CENTER | TA_TOP, left + 3, blockRight);
        if (!placed.clear || placed.text != line)
            block.whole = false;
        if (placed.clear)
            write(placed.font, placed.x, y, placed.text, TA_CENTER | TA_TOP, 0);
        y += rowStep;
    }
    return block;
}

} // namespace

void CDPFormGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const
{
    DrawGraph(dc, left, top, right, bottom, GraphDrawContext::FromPainter(dc));
}

void CDPFormGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom,
                             const GraphDrawContext& context) const
{
    if (!m_pDoc || !m_pDoc->m_pStats)
        return;
    ApplyPage(context, left, top, right, bottom);
    const DecisionPointClasses& d = *m_pDoc;
    const CFireStats& s = *d.m_pStats;
    dc.save();
    BeginGraphPainting(dc);
    const int W = right - left, H = bottom - top;
    const int x0 = left + W / 10, m = x0 - left, xR = right - m / 10;
    const int u = (H / 4) * 9 / 10;
    const int t = top + H / 20;
    GraphCanvas canvas(&dc);
    DrawBackground(canvas, left, top, right, bottom);

    const QFont titleFont = FireGraphFont(2 * (H / 20) / 3, m / 6, 700);
    const QFont labelFont = FireGraphFont((H / 20) / 2, m / 8, 400);
    dc.setFont(titleFont);
    dc.setPen(QColor(Qt::black));
    // Its ink 2 pixels clear of the top panel's 100 % line at t.
    const QString chartTitle = QStringLiteral("Classes and Percent Days Based on %1").arg(s.m_strVarShortName);
    const int titleInkBottom = TextInkRect(titleFont, left + W / 2, t - 2, chartTitle, TA_CENTER | TA_BOTTOM).bottom();
    DrawAnchoredText(dc, left + W / 2, t - 2 - std::max(0, titleInkBottom - (t - 3)), chartTitle, TA_CENTER | TA_BOTTOM);
    dc.setFont(labelFont);
    const int textH = TextExtent(dc, QStringLiteral("M")).height();

    const int classes = std::min(d.m_nClassCount, DecisionPointClasses::kMaxClasses);
    const int b = classes > 0 ? ((xR - x0) / 5) / classes : 10;
    struct Panel
    {
        int x1, x2, y1, y2;
    };
    const int row2 = t + u + u / 4, row3 = t + 2 * u + 2 * (u / 4);
    const int panelW = (W / 8) * 3;
    const Panel panels[5] = {{x0, xR, t, t + u},
                             {x0, x0 + panelW, row2, row2 + u},
                             {xR - panelW, xR, row2, row2 + u},
                             {x0, x0 + panelW, row3, row3 + u},
                             {xR - panelW, xR, row3, row3 + u}};
    const QBrush brushes[4] = {MakeSolidBrush(RGB(0, 0, 220)), MakeHatchBrush(HS_FDIAGONAL, kFire),
                               MakeHatchBrush(HS_CROSS, kLarge), MakeHatchBrush(HS_BDIAGONAL, kMulti)};
    const int* counts[4] = {d.m_nAllCount, d.m_nFireCount, d.m_nLargeCount, d.m_nMultiCount};
    const int totals[4] = {d.m_nAllTotal, d.m_nFireTotal, d.m_nLargeTotal, d.m_nMultiTotal};
    const auto barHeight = [&](int series, int c) {
        return totals[series] == 0 ? 0 : int(double(counts[series][c]) / totals[series] * u);
    };
    const auto drawBar = [&](const Panel& p, int series, int x, int c) {
        const int height = barHeight(series, c);
        dc.setPen(MakePen(PS_SOLID, 1, kBlack));
        dc.setBrush(brushes[series]);
        if (height > 0)
            DrawRectangle(dc, x, p.y2 - height, x + b, p.y2 + 1);
        dc.setBrush(Qt::NoBrush);
    };
    const auto classTick = [&](const Panel& p, int x, int c) {
        dc.setPen(MakePen(PS_SOLID, 1, kBlack));
        dc.drawLine(x, p.y2, x, p.y2 + u / 25);
        dc.setPen(QColor(Qt::black));
        DrawAnchoredText(dc, x, p.y2 + u / 25 + 2, CFormat("%d", c + 1), TA_CENTER | TA_TOP);
    };

    // The captions at the top left of the lower panels, one or two lines.
    const QStringList captions[5] = {
        {},
        {CFormat("All Days (%ld)", long(s.m_nAllDays))},
        {CFormat("Fire-Days (%ld)", long(s.m_nFireDays)),
         QFontMetrics(labelFont).elidedText(s.CauseText(), Qt::ElideRight, panelW - 6)},
        {CFormat("Large Fire-Days (%ld)", long(s.m_nLargeFireDays)), CFormat("%d Acres", s.m_nLFAcres)},
        {CFormat("Multi Fire-Days (%ld)", long(s.m_nMultiFireDays)), CFormat("%d Fires", s.m_nMFDFires)}};
    const auto captionBox = [&](const Panel& p, int line, const QString& text) {
        return TextInkRect(labelFont, p.x1 + 3, p.y1 + 3 + line * textH, text, TA_LEFT | TA_TOP);
    };
    const int labelAscent = QFontMetrics(labelFont).ascent();
    for (int i = 0; i < 5; ++i) {
        const Panel& p = panels[i];
        // Scale 0 to 100 % with dotted gridlines, which start past a caption
        // they would run through.
        for (int k = 1; k <= 5; ++k) {
            const int y = p.y2 - (k * u) / 5;
            int x1 = p.x1;
            for (int line = 0; line < captions[i].size(); ++line) {
                const QRect box = captionBox(p, line, captions[i][line]);
                if (box.top() - 3 <= y && y <= box.bottom() + 3)
                    x1 = std::max(x1, box.right() + 4);
            }
            dc.setPen(MakePen(PS_DOT, 1, RGB(220, 220, 220)));
            if (x1 < p.x2)
                dc.drawLine(x1, y, p.x2, y);
            DrawLeftTick(dc, MakePen(PS_SOLID, 1, kBlack), p.x1, y, m / 10, y - textH / 2 + labelAscent,
                         CFormat("%d", 20 * k));
        }
        // Left out where the frame leaves it no room.
        const int labelW = TextExtent(dc, QStringLiteral("100")).width();
        const QPoint percent(p.x1 - m / 10 - labelW, (p.y1 + p.y2) / 2 - textH / 2);
        if (TextInkRect(labelFont, percent.x(), percent.y(), QStringLiteral("%"), TA_RIGHT | TA_TOP).left() >= left + 3)
            DrawAnchoredText(dc, percent.x(), percent.y(), QStringLiteral("%"), TA_RIGHT | TA_TOP);
        dc.setPen(MakePen(PS_SOLID, 1, kBlack));
        dc.drawLine(p.x1, p.y1, p.x1, p.y2);
        dc.drawLine(p.x1, p.y2, p.x2, p.y2);
    }
    for (int c = 0; c < classes; ++c) {
        const int x = x0 + b / 2 + 5 * b * c;
        for (int series = 0; series < 4; ++series)
            drawBar(panels[0], series, x + series * b, c);
        classTick(panels[0], x + 2 * b, c);
        for (int series = 0; series < 4; ++series) {
            const Panel& p = panels[series + 1];
            const int bx = p.x1 + b / 2 + 2 * b * c;
            drawBar(p, series, bx, c);
            classTick(p, bx + b / 2, c);
        }
    }

    // Captions.
    dc.setPen(QColor(Qt::black));
    for (int i = 1; i < 5; ++i) {
        for (int line = 0; line < captions[i].size(); ++line)
            DrawAnchoredText(dc, panels[i].x1 + 3, panels[i].y1 + 3 + line * textH, captions[i][line], TA_LEFT | TA_TOP);
    }

    // Class ranges below the panels, then the site block left of them and the
    // stamp at the bottom right, each kept clear of what is written.
    const FormBlock block = LayFormBlock(d, left, right, bottom, labelFont, row3 + u + u / 5);
    LabelBoxes boxes = block.boxes;
    for (const DrawnText& t : block.texts) {
        dc.setFont(t.font);
        DrawAnchoredText(dc, t.anchor.x(), t.anchor.y(), t.text, t.align);
    }
    const int yRanges = row3 + u + u / 5;
    const QFont smaller = FireGraphSmaller(labelFont);
    // The stamp at the bottom right, else moved up beside the ranges, its
    // letters narrowed to the face's own proportions before made smaller.
    const QRect band(QPoint(left + 3, yRanges), QPoint(right - 4, bottom - 4));
    const QFont natural = FireGraphFont((H / 20) / 2, 0, 400);
    const BandPlaced stamp = PlaceInBand(boxes, {labelFont, natural, smaller}, right - 2, bottom - textH / 2,
                                         GraphStamp(s.m_runTime), TA_RIGHT | TA_BASELINE, band);
    dc.setFont(stamp.placed.font);
    DrawAnchoredText(dc, stamp.placed.x, stamp.y, stamp.placed.text, TA_RIGHT | TA_BASELINE);
    dc.restore();
}

bool CDPFormGraph::Holds(QSize size) const
{
    if (!m_pDoc || !m_pDoc->m_pStats)
        return true;
    const int W = size.width(), H = size.height();
    const int u = (H / 4) * 9 / 10;
    const int t = H / 20;
    const int row3 = t + 2 * u + 2 * (u / 4);
    const QFont labelFont = FireGraphFont((H / 20) / 2, (W / 10) / 8, 400);
    return LayFormBlock(*m_pDoc, 0, W, H, labelFont, row3 + u + u / 5).whole;
}

QSize CDPFormGraph::LeastSize(QSize shown) const
{
    return LeastHoldingSize(shown.expandedTo(kLeastSize), [this](QSize size) { return Holds(size); });
}

bool CDPPcntGraph::Holds(QSize size) const
{
    return LineTextsHold(m_pDoc, size, &LayPcntTexts);
}

QSize CDPPcntGraph::LeastSize(QSize shown) const
{
    return LeastHoldingSize(shown.expandedTo(kLeastSize), [this](QSize size) { return Holds(size); });
}

bool CDPProbGraph::Holds(QSize size) const
{
    return LineTextsHold(m_pDoc, size, &LayProbTexts);
}

QSize CDPProbGraph::LeastSize(QSize shown) const
{
    return LeastHoldingSize(shown.expandedTo(kLeastSize), [this](QSize size) { return Holds(size); });
}

void CDPPcntGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const
{
    DrawGraph(dc, left, top, right, bottom, GraphDrawContext::FromPainter(dc));
}

void CDPPcntGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom,
                             const GraphDrawContext& context) const
{
    if (!m_pDoc || !m_pDoc->m_pStats)
        return;
    ApplyPage(context, left, top, right, bottom);
    const DecisionPointClasses& d = *m_pDoc;
    const CFireStats& s = *d.m_pStats;
    dc.save();
    BeginGraphPainting(dc);
    LineLayout l{left, top, right, bottom, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    GraphCanvas canvas(&dc);
    const bool scaled = LayPcntTexts(canvas, d, l);
    const int colours[4] = {kBlack, kFire, kLarge, kMulti};

    if (scaled) {
        const std::vector<double>* series[4] = {&s.m_pAllDays, &s.m_pFireDays, &s.m_pLargeFireDays, &s.m_pMultiFireDays};
        const double e = s.m_nVarID == 9 ? 0.05 : 1.0;
        for (int i = 0; i < 4; ++i) {
            const std::vector<double>& v = *series[i];
            if (v.empty())
                continue;
            dc.setPen(MakePen(PS_SOLID, 1, colours[i]));
            QPoint previous(l.x0 + int(v.front() / l.V * l.X), l.yBase);
            const int n = int(v.size());
            for (int step = 0;; ++step) {
                const double x = step * e;
                if (x > l.V)
                    break;
                double f = 0.0;
                if (x >= v.back()) {
                    f = 1.0;
                } else if (x >= v.front()) {
                    const int j = int(std::upper_bound(v.begin(), v.end(), x) - v.begin()) - 1;
                    f = double(j) / n;
                }
                const QPoint next(l.x0 + int(x / l.V * l.X), int(l.yBase - f * l.D));
                l.trace->Line(dc, previous, next);
                previous = next;
            }
        }
        DrawClassLines(dc, d, l);
    }
    DrawVariableName(canvas, s, l);
    dc.restore();
}

void CDPProbGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom) const
{
    DrawGraph(dc, left, top, right, bottom, GraphDrawContext::FromPainter(dc));
}

void CDPProbGraph::DrawGraph(QPainter& dc, int left, int top, int right, int bottom,
                             const GraphDrawContext& context) const
{
    if (!m_pDoc || !m_pDoc->m_pStats)
        return;
    ApplyPage(context, left, top, right, bottom);
    const DecisionPointClasses& d = *m_pDoc;
    const CFireStats& s = *d.m_pStats;
    dc.save();
    BeginGraphPainting(dc);
    LineLayout l{left, top, right, bottom, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    GraphCanvas canvas(&dc);
    const bool scaled = LayProbTexts(canvas, d, l);
    const int r = std::max(2, l.W / 200);

    if (scaled) {
        const int colours[3] = {kFire, kLarge, kMulti};
        for (int model = 0; model < 3; ++model) {
            if (s.FitFailed(model))
                continue;
            dc.setPen(MakePen(PS_SOLID, 1, colours[model]));
            QPoint previous;
            for (int c = l.x0; c <= l.xR; ++c) {
                const double x = double(c - l.x0) / l.X * l.V;
                const double p = 1.0 / (1.0 + std::exp(-s.m_dCoef[model][0] - s.m_dCoef[model][1] * x));
                const QPoint point(c, l.yBase - int(p * l.D));
                if (c > l.x0)
                    l.trace->Line(dc, previous, point);
                previous = point;
            }
            for (int k = 0; k < s.m_nClasses[model] && size_t(k) < s.m_pClasses[model].size(); ++k) {
                const CFitClass& cls = s.m_pClasses[model][size_t(k)];
                const int days = cls.m_nObserved + cls.m_nObservedNon;
                if (days <= 0)
                    continue;
                // Whole and 2 pixels clear of the frame's line at the
                // axis's right end.
                const int x = std::min(l.x0 + int(cls.m_dMedian / l.V * l.X), std::max(l.x0, l.right - 4 - r));
                const int y = l.yBase - int(double(cls.m_nObserved) / days * l.D);
                if (model == 0) {
                    dc.setBrush(MakeSolidBrush(kFire));
                    l.trace->Ellipse(dc, QRect(QPoint(x - r, y - r), QPoint(x + r - 1, y + r - 1)));
                    dc.setBrush(Qt::NoBrush);
                } else if (model == 1) {
                    l.trace->Polyline(dc, QPolygon({QPoint(x - r, y - r), QPoint(x - r, y + r), QPoint(x + r, y + r),
                                                    QPoint(x + r, y - r), QPoint(x - r, y - r)}));
                } else {
                    l.trace->Polyline(dc, QPolygon({QPoint(x, y - r), QPoint(x - r, y), QPoint(x, y + r),
                                                    QPoint(x + r, y), QPoint(x, y - r)}));
                }
            }
        }
        DrawClassLines(dc, d, l);
    }
    DrawVariableName(canvas, s, l);
    dc.restore();
}
