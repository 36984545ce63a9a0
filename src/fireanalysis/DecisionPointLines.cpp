#include "fireanalysis/CFireStats.h"
#include "fireanalysis/DecisionPointClasses.h"
#include "fireanalysis/DecisionPointDrawing.h"
#include "fireanalysis/FireGraphText.h"
#include "output/GraphHelpers.h"
#include "platform/text/CFormat.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <vector>

void ApplyPage(const GraphDrawContext& context, int& left, int& top, int& right, int& bottom)
{
    if (context.bPrinting) {
        left = top = 0;
        right = context.page.width();
        bottom = context.page.height();
    }
}

void AddBackground(FireGraphLayout& drawn, int left, int top, int right, int bottom)
{
    drawn.AddFill(MakeSolidBrush(RGB(255, 255, 255)), QRect(left, top, right - left, bottom - top));
    drawn.AddPolyline(MakePen(PS_SOLID, 1, kDPBlack), Qt::NoBrush,
                      QPolygon({QPoint(left, top), QPoint(left, bottom - 1), QPoint(right - 1, bottom - 1),
                                QPoint(right - 1, top), QPoint(left, top)}));
}

namespace {

void Write(DPLineLayout& l, const QFont& font, int x, int y, const QString& text, int align, int escapement = 0)
{
    l.boxes.AddText(l.drawn.AddText(font, x, y, text, align, escapement), font);
}

// Inside the frame's line, with 2 clear pixels.
QRect Inside(const DPLineLayout& l)
{
    return QRect(QPoint(l.left + 3, l.top + 3), QPoint(l.right - 4, l.bottom - 4));
}

// Writes a text whose ink stays inside area and clear of what is written;
// false, writing nothing, when it has no room there.
bool WriteIfClear(DPLineLayout& l, const QFont& font, int x, int y, const QString& text, int align,
                  const QRect& area, int escapement = 0)
{
    QRect box = TextInkRect(font, x, y, text, align, escapement);
    // A text that ends at the plot's right end stays inside the area.
    if ((align & TA_CENTER) == TA_RIGHT && box.right() > area.right()) {
        x -= box.right() - area.right();
        box = TextInkRect(font, x, y, text, align, escapement);
    }
    if (!area.contains(box) || l.boxes.Overlap(box)) {
        l.drawn.leftOut = true;
        return false;
    }
    Write(l, font, x, y, text, align, escapement);
    return true;
}

// The first row a space below the value axis's labels: what stands there
// is not read as one of them.
int BelowAxisLabels(const DPLineLayout& l)
{
    return std::max(l.yBase + (l.bottom - l.yBase) / 10, l.labelsBottom) + 1 + std::max(2, TextSpace(l.small));
}

// Below the value axis's labels, inside the frame.
QRect UnderAxis(const DPLineLayout& l)
{
    QRect band = Inside(l);
    band.setTop(BelowAxisLabels(l));
    return band;
}

// A text placed in the band as PlaceInBand places it; one moved aside
// from x keeps a line's height off the texts of its row: a space after
// "Cause = All" a variable's name reads "Cause = All ERC".
BandPlaced PlaceApart(const DPLineLayout& l, const std::vector<QFont>& fonts, int x, int y, const QString& text,
                      int align, const QRect& band)
{
    const BandPlaced at = PlaceInBand(l.boxes, fonts, x, y, text, align, band);
    if (at.placed.x == x)
        return at;
    const int apart = QFontMetrics(at.placed.font).height();
    LabelBoxes wide = l.boxes;
    for (const LaidText& t : l.drawn.texts) {
        if (t.ink.intersects(band))
            wide.Add(t.ink.adjusted(-apart, 0, apart, 0));
    }
    return PlaceInBand(wide, fonts, x, y, text, align, band);
}

} // namespace

namespace {

// The percent labels, each left out where the one below leaves it no room,
// then the axis's title beside them where they leave it room.
void LayPercentScale(DPLineLayout& l, const QString& verticalTitle)
{
    const QPen thin = MakePen(PS_SOLID, 1, kDPBlack);
    l.h = QFontMetrics(l.small).height();
    for (int k = 1; k <= 10; ++k) {
        const int y = l.yBase - (k * l.D) / 10;
        const QString label = CFormat("%d", 10 * k);
        const QRect box = LeftTickLabelInk(l.small, l.x0, l.m / 10, y + l.h / 4, label);
        if (Inside(l).contains(box) && !l.boxes.Overlap(box)) {
            l.boxes.AddText(l.drawn.AddLeftTick(thin, l.small, l.x0, y, l.m / 10, y + l.h / 4, label), l.small);
        } else {
            l.drawn.leftOut = true;
            l.drawn.AddLine(thin, l.x0, y, l.x0 - l.m / 10, y);
        }
    }
    WriteIfClear(l, l.vertical, l.left + l.m / 3, (l.yBase + l.yTop) / 2, verticalTitle, TA_CENTER | TA_BASELINE,
                 Inside(l), 900);
}

// The value axis's ticks and labels on the all-days scale; no values or no
// value above 0: no scale.
void LayValueScale(DPLineLayout& l, const CFireStats& s)
{
    const QPen thin = MakePen(PS_SOLID, 1, kDPBlack);
    const int tickEnd = l.yBase + (l.bottom - l.yBase) / 10;
    l.labelsBottom = tickEnd + 2 + l.h;
    l.V = s.m_pAllDays.empty() ? 0.0 : s.m_pAllDays.back();
    if (!(l.V > 0.0) || l.X <= 0)
        return;
    l.scaled = true;
    const double stepValue = GetAxisTickStep(l.V);
    if (stepValue <= 0.0)
        return;
    for (int j = 0;; ++j) {
        const int x = l.x0 + int(stepValue * j / l.V * l.X);
        if (x > l.xR)
            break;
        l.drawn.AddLine(thin, x, l.yBase, x, tickEnd);
        // Its letters 2 clear pixels below the tick's end, moved in at the
        // right end to stay whole.
        const QString label = CFormat(stepValue < 1.0 ? "%.1f " : "%.0f ", stepValue * j);
        int y = tickEnd + 2;
        QRect box = TextInkRect(l.small, x, y, label, TA_CENTER | TA_TOP);
        y += std::max(0, tickEnd + 3 - box.top());
        box = TextInkRect(l.small, x, y, label, TA_CENTER | TA_TOP);
        // The labels' ink replaces the estimate made without them.
        if (j == 0)
            l.labelsBottom = box.bottom();
        l.labelsBottom = std::max(l.labelsBottom, box.bottom());
        Write(l, l.small, x + std::min(0, l.right - 4 - box.right()), y, label, TA_CENTER | TA_TOP);
    }
}

} // namespace

DPLineLayout LayLineFrame(const DecisionPointClasses& d, int left, int top, int right, int bottom,
                          const QString& verticalTitle, bool filterLine)
{
    const CFireStats& s = *d.m_pStats;
    DPLineLayout l;
    l.left = left, l.top = top, l.right = right, l.bottom = bottom;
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
    l.smaller = FireGraphSmaller(l.small);

    AddBackground(l.drawn, l.left, l.top, l.right, l.bottom);
    l.drawn.AddPolyline(MakePen(PS_SOLID, 2, kDPBlack), Qt::NoBrush,
                        QPolygon({QPoint(l.xR, l.yBase), QPoint(l.x0, l.yBase), QPoint(l.x0, l.yTop)}));
    const int xc = l.x0 + l.X / 2;
    // The title lines go by the metrics of the face really drawn: in a short
    // pane a tall face would otherwise leave the frame or touch the next line.
    const QFontMetrics titleMetrics(l.title);
    const int titleStep = titleMetrics.ascent() + titleMetrics.descent() + 1;
    const int siteY = std::max(l.top + l.g / 3 + 1, l.top + 3 + titleMetrics.ascent());
    Write(l, l.title, xc, siteY, s.m_strSite, TA_CENTER | TA_BASELINE);
    const int y0 = s.m_startDate.GetYear(), y1 = s.m_endDate.GetYear();
    const int yearsY = std::max(l.top + (l.g / 3) * 2 + 4, siteY + titleStep);
    Write(l, l.title, xc, yearsY, y0 < y1 ? CFormat("%d - %d", y0, y1) : CFormat("%d", y1), TA_CENTER | TA_BASELINE);
    if (filterLine)
        Write(l, l.title, xc, std::max(l.yTop + 5, yearsY + titleStep),
              CFormat("%d/%d - %d/%d", s.m_startDate.GetMonth(), s.m_startDate.GetDay(), s.m_endDate.GetMonth(),
                      s.m_endDate.GetDay()),
              TA_CENTER | TA_BASELINE);
    LayPercentScale(l, verticalTitle);
    LayValueScale(l, s);
    return l;
}

void LaySettings(DPLineLayout& l, const CFireStats& s, int xs)
{
    // The lowest line keeps 2 clear pixels above the frame's bottom line.
    const int step = (l.h * 5) / 4;
    // What has no room under the axis is left out.
    const QRect band = UnderAxis(l);
    const int y = l.bottom - step - 2;
    WriteIfClear(l, l.small, xs, y, CFormat("Multi = %d+", s.m_nMFDFires), TA_LEFT | TA_TOP, band);
    WriteIfClear(l, l.small, xs, y - step, CFormat("Large = %d+", s.m_nLFAcres), TA_LEFT | TA_TOP, band);
    WriteIfClear(l, l.small, l.xR, y, GraphStamp(s.m_runTime), TA_RIGHT | TA_TOP, band);
    if (!s.m_strModel.isEmpty())
        WriteIfClear(l, l.small, l.xR, y - step, QStringLiteral("Model: ") + s.m_strModel,
                     TA_RIGHT | TA_TOP, band);
    // A few human causes named can run long: smaller, on another line or
    // cut short where the texts beside it leave no room.
    const BandPlaced cause = PlaceApart(l, {l.small, l.smaller}, xs, y - 2 * step, s.CauseText(),
                                        TA_LEFT | TA_TOP, band);
    if (cause.placed.text != s.CauseText())
        l.drawn.leftOut = true;
    WriteIfClear(l, cause.placed.font, cause.placed.x, cause.y, cause.placed.text, TA_LEFT | TA_TOP,
                 band);
}

void LayVariableName(DPLineLayout& l, const CFireStats& s)
{
    const BandPlaced at = PlaceApart(l, {l.title, l.small, l.smaller}, l.x0 + l.X / 2,
                                     l.yBase + ((l.bottom - l.yBase) / 3) * 2, s.m_strVarName, TA_CENTER | TA_BASELINE,
                                     UnderAxis(l));
    if (!at.placed.clear || at.placed.text != s.m_strVarName)
        l.drawn.leftOut = true;
    if (!at.placed.clear)
        return;
    Write(l, at.placed.font, at.placed.x, at.y, at.placed.text, TA_CENTER | TA_BASELINE);
}

// One column where the rows fit, else two columns of shorter samples, else
// a smaller face down to the smallest letters, so that rows never touch;
// else none. Each row's text a clear gap from the next, the lowest 3 clear
// pixels above the frame's line, a space below the value axis's labels.
int LayLegend(DPLineLayout& l, const std::vector<LegendEntry>& entries, int preferredStep, int r)
{
    const int n = int(entries.size());
    const int first = BelowAxisLabels(l), last = l.bottom - 5;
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
        l.drawn.leftOut = true;
        return l.left;
    }
    const int rows = (n + columns - 1) / columns;
    const int sample = columns == 1 ? l.m / 2 : l.m / 4;
    int x1 = l.left + l.m / 8, right = x1;
    for (int c = 0; c < columns; ++c) {
        const int x2 = x1 + sample - 1, xm = (x1 + x2) / 2, xt = x2 + 4;
        int widest = 0;
        for (int row = 0; row < rows && c * rows + row < n; ++row) {
            const LegendEntry& e = entries[size_t(c * rows + row)];
            const int rowTop = last - h + 1 - (rows - 1 - row) * step;
            const int y = rowTop + h / 2;
            const QPen pen = MakePen(PS_SOLID, 1, e.colour);
            l.drawn.AddLine(pen, x1, y, x2, y);
            // Later texts keep off the sample and its marker too.
            l.boxes.Add(QRect(QPoint(x1, y - std::max(r, 1)), QPoint(x2, y + std::max(r, 1))));
            if (e.marker == 1) {
                l.drawn.AddEllipse(pen, MakeSolidBrush(kDPFire),
                                   QRect(QPoint(xm - r, y - r), QPoint(xm + r - 1, y + r - 1)));
            } else if (e.marker == 2) {
                l.drawn.AddPolyline(pen, Qt::NoBrush,
                                    QPolygon({QPoint(xm - r, y - r), QPoint(xm - r, y + r), QPoint(xm + r, y + r),
                                              QPoint(xm + r, y - r), QPoint(xm - r, y - r)}));
            } else if (e.marker == 3) {
                l.drawn.AddPolyline(pen, Qt::NoBrush,
                                    QPolygon({QPoint(xm, y - r), QPoint(xm - r, y), QPoint(xm, y + r),
                                              QPoint(xm + r, y), QPoint(xm, y - r)}));
            }
            const QString text = QString::fromLatin1(e.text);
            Write(l, font, xt, rowTop, text, TA_LEFT | TA_TOP);
            widest = std::max(widest, TextInkRect(font, xt, rowTop, text, TA_LEFT | TA_TOP).right());
        }
        right = std::max(right, widest);
        x1 = widest + h;
    }
    return right;
}

void StartPlot(DPLineLayout& l)
{
    l.trace.emplace(QRect(l.left, l.top, l.W, l.H));
    const QPolygon axes({QPoint(l.xR, l.yBase), QPoint(l.x0, l.yBase), QPoint(l.x0, l.yTop)});
    l.trace->Trace(MakePen(PS_SOLID, 2, kDPBlack), [&](QPainter& p) { p.drawPolyline(axes); });
}

void AddPlotPolyline(DPLineLayout& l, const QPen& pen, const QBrush& brush, const QPolygon& points)
{
    l.drawn.AddPolyline(pen, brush, points);
    l.trace->Trace(pen, [&](QPainter& p) { p.drawPolyline(points); });
}

void AddPlotEllipse(DPLineLayout& l, const QPen& pen, const QBrush& brush, const QRect& box)
{
    l.drawn.AddEllipse(pen, brush, box);
    l.trace->Trace(pen, [&](QPainter& p) { p.drawEllipse(box); });
}

bool LineLayoutWhole(const DPLineLayout& l)
{
    return l.drawn.Whole(QRect(QPoint(l.left + 1, l.top + 1), QPoint(l.right - 2, l.bottom - 2)));
}

namespace {

// A class's number as placed: its font, anchor and alignment; not shown
// when it finds no clear place.
struct ClassNumber
{
    QFont font;
    int x, y, align;
    bool shown = true;
};

// Where the class lines stand and where each starts: a space below a title
// it would strike through.
struct ClassLines
{
    ClassLines(const DPLineLayout& l, const DecisionPointClasses& d)
        : classes(std::min(d.m_nClassCount, DecisionPointClasses::kMaxClasses)), descending(d.m_bDescending)
    {
        // The texts' boxes hold 2 pixels' pad above and below already.
        const int below = std::max(0, TextSpace(l.title) - 2);
        for (int c = 0; c < classes; ++c) {
            const int x = l.x0 + int(d.m_dClassLimit[c] / l.V * l.X);
            xs.push_back(x);
            int lineTop = l.yTop;
            for (int y = l.yTop; y < l.yTop + l.D / 3; ++y) {
                if (l.boxes.Overlap(QRect(x, y - below, 1, below + 1)))
                    lineTop = y + 1;
            }
            tops.push_back(lineTop);
        }
    }
    // True when a class line runs within pad pixels of the box.
    bool Near(const DPLineLayout& l, const QRect& box, int pad) const
    {
        for (int k = 0; k < classes; ++k) {
            if (xs[size_t(k)] >= box.left() - pad && xs[size_t(k)] <= box.right() + pad &&
                tops[size_t(k)] <= box.bottom() + pad && l.yBase >= box.top() - pad)
                return true;
        }
        return false;
    }

    const int classes;
    const bool descending;
    std::vector<int> xs, tops;
};

// Class c's number within its own class, as near the top as the curves,
// lines and texts allow, trying the faces from the title's down to
// smaller; false when none has room.
bool PlaceNumberInClass(const DPLineLayout& l, const ClassLines& lines, int c, const QFont& smaller, ClassNumber& n)
{
    const bool descending = lines.descending;
    const int x = lines.xs[size_t(c)];
    // The far end of the class: the next line, else the y axis or the
    // frame past the axis's end.
    const int end = c + 1 < lines.classes ? lines.xs[size_t(c + 1)] : (descending ? l.x0 : l.right);
    const QString label = CFormat("%d", c + 1);
    const int align = (descending ? TA_RIGHT : TA_LEFT) | TA_TOP;
    const auto anchorX = [&](int pad, int dx) { return descending ? x - pad - dx : x + pad + 1 + dx; };
    const auto inClass = [&](const QRect& box, int pad) {
        return descending ? box.left() >= end + pad && box.right() <= x - pad
                          : box.left() >= x + pad && box.right() <= end - pad;
    };
    // The trace needs a pixel more than the lines known exactly. Above and
    // below, a space from the texts (their boxes hold 2 pixels' pad): "2"
    // just under "12/31" reads as part of it.
    const auto fits = [&](const QRect& box, int pad) {
        const int apart = std::max(0, TextSpace(l.small) - 2);
        return box.bottom() < l.yBase - 3 && box.left() > l.left + 2 && box.right() < l.right - 3 &&
               !l.boxes.Overlap(box.adjusted(0, -apart, 0, apart)) && l.trace->Clear(box, 3) &&
               !lines.Near(l, box, pad);
    };
    const struct
    {
        const QFont* font;
        int pad;
    } tries[] = {{&l.title, 3}, {&l.small, 3}, {&l.small, 2}, {&smaller, 2}};
    for (const auto& t : tries) {
        const int width = TextInkRect(*t.font, 0, 0, label, TA_LEFT | TA_TOP).width();
        for (int dx = 0; dx <= l.X; dx += std::max(1, width / 2)) {
            if (!inClass(TextInkRect(*t.font, anchorX(t.pad, dx), l.yTop, label, align), t.pad))
                break;
            for (int y = l.yTop; y < l.yBase; ++y) {
                if (fits(TextInkRect(*t.font, anchorX(t.pad, dx), y, label, align), t.pad)) {
                    n = {*t.font, anchorX(t.pad, dx), y, align};
                    return true;
                }
            }
        }
    }
    return false;
}

// A class too narrow for its number: the number beside its line, clear of
// the curves where they allow, else just above the plot, there moved up
// to its line to keep off the frame; the lines it reaches over start below
// it. With no clear place even so, it is left out.
void PlaceNarrowNumber(const DPLineLayout& l, ClassLines& lines, int c, const QFont& smaller, ClassNumber& n)
{
    const bool descending = lines.descending;
    const QString label = CFormat("%d", c + 1);
    const int align = n.align;
    const auto free = [&](int x, int y) {
        const QRect box = TextInkRect(smaller, x, y, label, align);
        const bool besideLine = descending ? box.right() < lines.xs[size_t(c)] : box.left() > lines.xs[size_t(c)];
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
    n.shown = clear;
    const QRect box = clear ? TextInkRect(smaller, n.x, n.y, label, align) : QRect();
    for (int k = c + 1; clear && k < lines.classes; ++k) {
        if (lines.xs[size_t(k)] >= box.left() - 3 && lines.xs[size_t(k)] <= box.right() + 3 &&
            lines.tops[size_t(k)] <= box.bottom() + 3)
            lines.tops[size_t(k)] = std::min(l.yBase, box.bottom() + 4);
    }
}

} // namespace

// Each class's number beside its line on the class's side, as near the top
// as the curves, lines and texts allow, in a smaller face where the class
// is narrow. A class too narrow for any face keeps its number at the top
// beside its line, and the next lines start below it.
void LayClassLines(DPLineLayout& l, const DecisionPointClasses& d)
{
    ClassLines lines(l, d);
    // The small face two thirds as high and wide, for narrow classes, but
    // no smaller than the smallest letters.
    const QFont smaller = FireGraphFont((l.g / 3) * 2 / 3, (l.m / 10) * 2 / 3, 400);
    std::vector<ClassNumber> numbers;
    for (int c = 0; c < lines.classes; ++c) {
        const int align = (lines.descending ? TA_RIGHT : TA_LEFT) | TA_TOP;
        const int x = lines.xs[size_t(c)];
        ClassNumber n{l.small, lines.descending ? x - 2 : x + 2 + 1, l.yTop, align};
        if (!PlaceNumberInClass(l, lines, c, smaller, n))
            PlaceNarrowNumber(l, lines, c, smaller, n);
        if (n.shown)
            l.boxes.AddText(TextInkRect(n.font, n.x, n.y, CFormat("%d", c + 1), n.align), n.font);
        numbers.push_back(n);
    }
    const QPen thin = MakePen(PS_SOLID, 1, kDPBlack);
    for (int c = 0; c < lines.classes; ++c) {
        if (lines.tops[size_t(c)] < l.yBase)
            AddPlotPolyline(l, thin, Qt::NoBrush,
                            QPolygon({QPoint(lines.xs[size_t(c)], l.yBase),
                                      QPoint(lines.xs[size_t(c)], lines.tops[size_t(c)])}));
    }
    for (int c = 0; c < lines.classes; ++c) {
        const ClassNumber& n = numbers[size_t(c)];
        if (n.shown)
            l.drawn.AddText(n.font, n.x, n.y, CFormat("%d", c + 1), n.align);
    }
}
