#include "fireanalysis/FireSummaryGraph.h"

#include "fireanalysis/CFireSummary.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kBlack = RGB(0, 0, 0), kBlue = RGB(0, 0, 200), kRed = RGB(200, 0, 0),
              kGrey = RGB(200, 200, 200), kWhite = RGB(255, 255, 255);

int Trunc(double v)
{
    return static_cast<int>(v);
}

// A font shrunk to fit, brought back to the smallest letters a graph
// writes, and as wide (larger, never stretched): a text that has no room
// then is left out.
QFont AtLeastFloor(QFont font)
{
    font = AboveGraphFloor(font);
    while (DrawnAverageWidth(font) < kGraphMinTextWidth && font.pixelSize() > 0 &&
           font.pixelSize() < 8 * kGraphMinTextHeight)
        font.setPixelSize(font.pixelSize() + 1);
    return font;
}

} // namespace

// The page as it is laid out: every text, frame, bar and line where the
// paint draws it, with the pen, brush and font of the moment.
struct FireSummaryGraph::Page
{
    FireGraphLayout lay;
    // Labels that had no room and were left out.
    int leftOut = 0;
    QFont font;
    QPen pen;
    QBrush brush;

    void SetFont(const QFont& f) { font = f; }
    void SetPen(const QPen& p) { pen = p; }
    void SetBrush(const QBrush& b) { brush = b; }
    void Line(int x1, int y1, int x2, int y2) { lay.AddLine(pen, x1, y1, x2, y2); }
    void Rectangle(int left, int top, int right, int bottom) { lay.AddBox(pen, brush, left, top, right, bottom); }
    // A graph's frame, which the texts keep clear of.
    void Frame(int left, int top, int right, int bottom)
    {
        Rectangle(left, top, right, bottom);
        lay.lines.push_back(QRect(QPoint(left, top), QPoint(right - 1, top)));
        lay.lines.push_back(QRect(QPoint(left, bottom - 1), QPoint(right - 1, bottom - 1)));
        lay.lines.push_back(QRect(QPoint(left, top), QPoint(left, bottom - 1)));
        lay.lines.push_back(QRect(QPoint(right - 1, top), QPoint(right - 1, bottom - 1)));
    }
    // The text's ink.
    QRect Text(int x, int y, const QString& text, int align, int escapement = 0)
    {
        return lay.AddText(font, x, y, text, align, escapement);
    }
    void LeaveOut()
    {
        ++leftOut;
        lay.leftOut = true;
    }
    QSize Extent(const QString& text) const
    {
        const QFontMetrics metrics(font);
        return QSize(metrics.horizontalAdvance(text), metrics.height());
    }

    // The page's rectangle, its row split M, its column splits X1 and X2,
    // and the heights of its two rows.
    int L = 0, T = 0, R = 0, B = 0, W = 0, M = 0, X1 = 0, X2 = 0, topH = 0, botH = 0;
    // The year graph: its width and plot.
    int Wy = 0, xL = 0, xR = 0, yT = 0, yB = 0, H = 0;
    // The labels' fonts, upright and written upwards.
    QFont labels, vertical;
};

namespace {

using Page = FireSummaryGraph::Page;

// One share graph: bars of counts as a percentage of a total.
struct ShareGraph
{
    int frameLeft, frameWidth;
    int left, right; // axis
    int top, bottom; // plot
    int titleBaseline;
    int labelLimit; // count labels end below this
    int percentX;
    int bars;
    const int* counts;
    int total;
    QString title;
    QString (*barLabel)(int k);
    int frameBottom; // the frame's bottom line lies just above it
    // The last label ("Other", "10+") takes the room from its neighbour's
    // label to the frame, in a font of its own where that is short; a word
    // leaves the other labels' font as it is, a number sizes it too.
    bool lastLabelWord = false;
    bool lastLabelNumber = false;
};

// Where a share graph's bars stand: bar k centred at Middle(k), up to
// Top(k).
struct ShareBars
{
    const ShareGraph& g;
    int height;
    int u;

    explicit ShareBars(const ShareGraph& g) : g(g), height(g.bottom - g.top), u((g.right - g.left) / (2 * g.bars)) {}
    int Middle(int k) const { return g.left + u * (2 * k + 1); }
    bool Standing(int k) const { return g.counts[k] > 0 && g.total > 0; }
    int Top(int k) const { return Standing(k) ? g.bottom - Trunc(double(g.counts[k]) / g.total * height) : g.bottom; }
};

// "Percent" up the left between the frame's left line (two clear pixels)
// and the scale's widest figure (a space of the wider-spaced font), in
// smaller letters where that room is short. Where even the smallest letters
// have no room, the page is not whole there.
void LayPercentName(Page& dc, const ShareGraph& g, const QFont& figures, int figuresLeft, const QFont& vertical)
{
    const QString percent = QStringLiteral("Percent");
    const int y = g.top + (g.bottom - g.top) / 2;
    const int left = g.frameLeft + 3;
    const auto ink = [&](const QFont& f) {
        return TextInkRect(f, g.percentX, y, percent, TA_CENTER | TA_BASELINE, 900);
    };
    const auto right = [&](const QFont& f) {
        return figuresLeft - 1 - std::max(TextSpace(figures), TextSpace(f));
    };
    QFont font = vertical;
    while (ink(font).width() > right(font) - left + 1 && font.pixelSize() > 1) {
        QFont smaller = font;
        smaller.setPixelSize(font.pixelSize() - 1);
        if (UnderGraphFloor(smaller) || DrawnAverageWidth(smaller) < kGraphMinTextWidth)
            break;
        font = smaller;
    }
    const QRect at = ink(font);
    const int dx = std::max(left - at.left(), std::min(0, right(font) - at.right()));
    if (at.right() + dx > right(font))
        dc.lay.leftOut = true;
    dc.SetFont(font);
    dc.Text(g.percentX + dx, y, percent, TA_CENTER | TA_BASELINE, 900);
}

// The axes, the grid with its percent figures, and "Percent" up the left.
void LayShareScale(Page& dc, const ShareGraph& g, const QFont& font, const QFont& vertical)
{
    const int height = g.bottom - g.top;
    dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
    dc.Line(g.left, g.top, g.left, g.bottom);
    dc.Line(g.left, g.bottom, g.right, g.bottom);
    dc.SetFont(font);
    const int h = dc.Extent(QStringLiteral("0")).height();
    int figuresLeft = g.left;
    for (int p = 10; p <= 100; p += 10) {
        const int y = g.bottom - Trunc(p / 100.0 * height);
        dc.SetPen(MakePen(PS_SOLID, 1, kGrey));
        dc.Line(g.left + 1, y, g.right, y);
        if (p % 20 == 0) {
            dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
            const QRect figure =
                dc.Text(g.left - 3 * g.frameWidth / 160, y - h / 2, CFormat("%d", p), TA_RIGHT | TA_TOP);
            if (!figure.isEmpty())
                figuresLeft = std::min(figuresLeft, figure.left());
        }
    }
    LayPercentName(dc, g, font, figuresLeft, vertical);
}

// The labels under the bars in a font small enough that neighbours keep a
// gap: "9" and "10+" must not read "910+". The last label, when it takes
// its own room, does not size it unless it is a number.
QFont ShareLabelFont(const ShareBars& bars, const QFont& font, int fitted)
{
    const ShareGraph& g = bars.g;
    QFont under = font;
    for (int k = 0; k < (g.lastLabelNumber ? g.bars : fitted); ++k) {
        const int room = std::max(1, 2 * bars.u - 3);
        const int wide = QFontMetrics(under).horizontalAdvance(g.barLabel(k));
        if (wide > room && under.pixelSize() > 1)
            under.setPixelSize(std::max(1, under.pixelSize() * room / wide));
    }
    return AtLeastFloor(under);
}

void LayShareBars(Page& dc, const ShareBars& bars)
{
    for (int k = 0; k < bars.g.bars; ++k) {
        const int xm = bars.Middle(k);
        if (bars.Standing(k)) {
            dc.SetPen(MakePen(PS_SOLID, 1, kRed));
            dc.SetBrush(MakeSolidBrush(kRed));
            dc.Rectangle(xm - bars.u / 2, bars.Top(k), xm + bars.u / 2, bars.g.bottom);
        }
    }
}

// The font of the counts written upward over the bars: their digits no
// higher than a bar's column less a space, so that each count stands on its
// own bar, clear of its neighbours' bars and counts, however they rise;
// the first, centred on its bar, keeps two clear pixels off the axis.
// Never under the smallest letters; fits is false when even those are too
// high for the column.
QFont CountFont(const ShareBars& bars, const QFont& vertical, bool* fits)
{
    const auto across = [](const QFont& f) {
        return TextInkRect(f, 0, 0, QStringLiteral("0123456789"), TA_LEFT | TA_BASELINE, 900).width() +
               std::max(TextSpace(f) + 1, 7);
    };
    const int column = 2 * bars.u;
    QFont font = vertical;
    for (int px = vertical.pixelSize() - 1; px > 0 && across(font) > column; --px) {
        QFont smaller = vertical;
        smaller.setPixelSize(px);
        for (int stretch = UprightStretch(smaller); DrawnAverageWidth(smaller) < kGraphMinTextWidth && stretch < 400;) {
            stretch += 5;
            SetUprightStretch(smaller, stretch);
        }
        if (UnderGraphFloor(smaller))
            break;
        font = smaller;
    }
    *fits = across(font) <= column;
    return font;
}

// A standing bar's count written upward, its ink centred on the bar two
// clear pixels above it, kept inside the frame; the grid lines stop short
// of it.
void LayCountLabel(Page& dc, const ShareBars& bars, const QFont& font, int k)
{
    const ShareGraph& g = bars.g;
    dc.SetFont(font);
    const QString text = CFormat("%d", g.counts[k]);
    const int length = dc.Extent(text).width();
    // The bar covers Middle - u/2 to Middle + u/2 - 1.
    const int xm = bars.Middle(k);
    const QRect at = TextInkRect(font, xm, 0, text, TA_LEFT | TA_BASELINE, 900);
    const int x = xm - (at.left() + at.right() - (2 * xm - 1)) / 2;
    int start = bars.Top(k);
    start -= std::max(0, TextInkRect(font, x, start, text, TA_LEFT | TA_BASELINE, 900).bottom() - (bars.Top(k) - 3));
    if (start - length < g.labelLimit)
        start = g.labelLimit + 1 + length;
    const QRect box = TextInkRect(font, x, start, text, TA_LEFT | TA_BASELINE, 900).adjusted(-3, -3, 3, 3);
    dc.lay.AddFill(MakeSolidBrush(kWhite),
                   box.intersected(QRect(QPoint(g.left + 1, g.labelLimit + 1), QPoint(g.right, bars.Top(k) - 1))));
    dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
    dc.Text(x, start, text, TA_LEFT | TA_BASELINE, 900);
}

// Bar k's label under the axis, after the label laid before it (previous,
// its ink, updated); the lowest row of the labels' ink goes to
// labelsBottom. A label with no room is left out.
void LayBarLabel(Page& dc, const ShareBars& bars, const QFont& under, int fitted, int k, QRect& previous,
                 int& labelsBottom)
{
    const ShareGraph& g = bars.g;
    const int xm = bars.Middle(k);
    dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
    QFont labelFont = under;
    int labelX = xm;
    const QString label = g.barLabel(k);
    if (k < fitted && QFontMetrics(under).horizontalAdvance(label) > std::max(1, 2 * bars.u - 3)) {
        dc.LeaveOut();
        return;
    }
    int leastLeft = g.frameLeft + 4;
    if (k >= fitted) {
        // From a space right of the neighbour's label ("9 Other", never
        // "9Other"), two before a number (one still reads "910+" among
        // labels a bar apart), to three pixels inside the frame's right
        // line.
        const int space = (g.lastLabelNumber ? 2 : 1) * std::max(3, TextSpace(under));
        const int left = !previous.isEmpty() ? previous.right() + 1 + space : leastLeft;
        leastLeft = left;
        const int right = g.frameLeft + g.frameWidth - 5;
        const int room = std::max(1, right - left + 1);
        const int wide = QFontMetrics(labelFont).boundingRect(label).width();
        if (wide > room && labelFont.pixelSize() > 1)
            labelFont.setPixelSize(std::max(1, labelFont.pixelSize() * room / wide));
        labelFont = AtLeastFloor(labelFont);
        if (QFontMetrics(labelFont).boundingRect(label).width() > room) {
            dc.LeaveOut();
            return;
        }
        const QRect ink = TextInkRect(labelFont, xm, g.bottom, label, TA_CENTER | TA_TOP);
        labelX += std::max(0, left - ink.left()) - std::max(0, ink.right() - right);
    }
    // Two clear pixels under the axis.
    const int labelY = g.bottom + 2 +
                       std::max(0, g.bottom + 3 - TextInkRect(labelFont, labelX, g.bottom + 2, label, TA_CENTER | TA_TOP).top());
    const QRect labelInk = TextInkRect(labelFont, labelX, labelY, label, TA_CENTER | TA_TOP);
    // Moved back in from the frame over the space: "910+".
    if (k >= fitted && labelInk.left() < leastLeft) {
        dc.LeaveOut();
        return;
    }
    dc.SetFont(labelFont);
    dc.Text(labelX, labelY, label, TA_CENTER | TA_TOP);
    previous = labelInk;
    labelsBottom = std::max(labelsBottom, previous.bottom());
}

// The title keeps a space from the labels above it and two clear pixels
// from the frame's bottom line: centred between them where its place lacks
// that, smaller where the room is short. Where even the smallest letters
// have no room, the page is not whole there.
void LayShareTitle(Page& dc, const ShareGraph& g, const QFont& font, int labelsBottom)
{
    const int cx = g.left + (g.right - g.left) / 2;
    const int roomTop = labelsBottom + 1 + std::max(3, TextSpace(font)), roomBottom = g.frameBottom - 5;
    QFont titleFont = font;
    const auto titleInk = [&](int baseline) {
        return TextInkRect(titleFont, cx, baseline, g.title, TA_CENTER | TA_BASELINE);
    };
    int baseline = g.titleBaseline;
    if (titleInk(baseline).top() < roomTop || titleInk(baseline).bottom() > roomBottom) {
        while (titleInk(0).height() > roomBottom - roomTop + 1 && titleFont.pixelSize() > 1) {
            QFont smaller = titleFont;
            smaller.setPixelSize(titleFont.pixelSize() - 1);
            if (UnderGraphFloor(smaller))
                break;
            titleFont = smaller;
        }
        baseline = (roomTop + roomBottom) / 2 - titleInk(0).center().y();
        if (titleInk(baseline).top() < roomTop) {
            baseline += roomTop - titleInk(baseline).top();
            dc.lay.leftOut = true;
        }
    }
    dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
    dc.SetFont(titleFont);
    dc.Text(cx, baseline, g.title, TA_CENTER | TA_BASELINE);
}

// One share graph: its scale, bars, the counts over them, the labels
// under them and its title.
void LayShareGraph(Page& dc, const ShareGraph& g)
{
    const QFont& font = dc.labels;
    const QFont& vertical = dc.vertical;
    LayShareScale(dc, g, font, vertical);
    const ShareBars bars(g);
    const int fitted = g.lastLabelWord || g.lastLabelNumber ? g.bars - 1 : g.bars;
    const QFont under = ShareLabelFont(bars, font, fitted);
    LayShareBars(dc, bars);
    bool countsFit = true;
    const QFont counts = CountFont(bars, vertical, &countsFit);
    int labelsBottom = g.bottom;
    QRect previousLabel; // the ink of the label laid last
    for (int k = 0; k < g.bars; ++k) {
        // Counts too high for their columns would stand over their
        // neighbours' bars: left out, and the window scrolls to a size
        // that holds them.
        if (bars.Standing(k) && !countsFit)
            dc.LeaveOut();
        else if (bars.Standing(k))
            LayCountLabel(dc, bars, counts, k);
        LayBarLabel(dc, bars, under, fitted, k, previousLabel, labelsBottom);
    }
    LayShareTitle(dc, g, font, labelsBottom);
}

QString MonthLetter(int k)
{
    return QString(QLatin1Char("JFMAMJJASOND"[k]));
}

QString SizeLetter(int k)
{
    return CFormat("%c", 'A' + k);
}

// Classes 1 to 9, then every other fire.
QString CauseNumber(int k)
{
    return k == 9 ? QStringLiteral("Other") : CFormat("%d", k + 1);
}

QString FiresPerDay(int k)
{
    return k == 9 ? QStringLiteral("10+") : CFormat("%d", k + 1);
}

// The page's splits and fonts; never under the smallest letters, however
// small the page.
void StartPage(Page& dc, int L, int T, int R, int B)
{
    dc.L = L, dc.T = T, dc.R = R, dc.B = B;
    dc.W = R - L;
    dc.M = T + 3 * (B - T) / 5;
    dc.X1 = L + dc.W / 3, dc.X2 = L + 2 * dc.W / 3;
    dc.topH = dc.M - T, dc.botH = B - dc.M;
    dc.labels = MakeGraphFont(std::max(dc.topH / 16, 1), (dc.X2 - L) / 70, 400);
    dc.vertical = MakeGraphFont(std::max(dc.topH / 16, 1), (dc.X2 - L) / 70, 400, 900);
    dc.Wy = dc.X2 - L;
    dc.xL = L + 2 * dc.Wy / 15, dc.xR = dc.X2 - 2 * dc.Wy / 15;
    dc.yT = T + 3 * dc.topH / 16, dc.yB = dc.M - 3 * dc.topH / 16;
    dc.H = dc.yB - dc.yT;
    dc.SetFont(dc.labels);
}

// The five graphs' frames.
void LayFrames(Page& dc)
{
    dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
    dc.SetBrush(MakeSolidBrush(kWhite));
    dc.Frame(dc.L, dc.T, dc.X2, dc.M);
    dc.Frame(dc.X2, dc.T, dc.R, dc.M);
    dc.Frame(dc.L, dc.M, dc.X1, dc.B);
    dc.Frame(dc.X1, dc.M, dc.X2, dc.B);
    dc.Frame(dc.X2, dc.M, dc.R, dc.B);
}

// Fires and acres by year: the axes, and the title two clear pixels above
// the frame's bottom line.
void LayYearAxes(Page& dc)
{
    dc.Line(dc.xL, dc.yT, dc.xL, dc.yB);
    dc.Line(dc.xL, dc.yB, dc.xR, dc.yB);
    dc.Line(dc.xR, dc.yB, dc.xR, dc.yT);
    const QString yearTitle = QStringLiteral("Total Fires and Acres by Year");
    const int x = dc.L + dc.Wy / 2, y = dc.M - dc.topH / 40;
    dc.Text(x, y - std::max(0, TextInkRect(dc.labels, x, y, yearTitle, TA_CENTER | TA_BASELINE).bottom() - (dc.M - 4)),
            yearTitle, TA_CENTER | TA_BASELINE);
}

// Each total over its fill's name; the total goes up when the font is
// taller than the room between the two lines. Both two clear pixels inside
// the frame's sides.
void LayTotalOverFill(Page& dc, int x, int align, const QString& total, const QString& fill)
{
    const int y2 = dc.yT - 3 * dc.topH / 64;
    const QRect second = TextInkRect(dc.font, x, y2, fill, align | TA_BASELINE);
    int y1 = dc.yT - 3 * dc.topH / 32;
    const QRect first = TextInkRect(dc.font, x, y1, total, align | TA_BASELINE);
    if (!first.isEmpty() && !second.isEmpty() && first.bottom() + 2 > second.top())
        y1 -= first.bottom() + 2 - second.top();
    int dx = 0;
    for (const QRect& ink : {TextInkRect(dc.font, x, y1, total, align | TA_BASELINE), second}) {
        if (!ink.isEmpty()) {
            dx = std::max(dx, dc.L + 3 - ink.left());
            dx = std::min(dx, dc.X2 - 4 - ink.right()); // the frame's right line is at X2 - 1
        }
    }
    dc.Text(x + dx, y1, total, align | TA_BASELINE);
    dc.Text(x + dx, y2, fill, align | TA_BASELINE);
}

void LayYearTotals(Page& dc, const FireSummaryGraph& graph)
{
    LayTotalOverFill(dc, dc.L + 2 * dc.Wy / 300, TA_LEFT, CFormat("Fires (%ld)", graph.m_nTotalFires),
                     QStringLiteral("(Solid)"));
    LayTotalOverFill(dc, dc.X2 - (dc.X2 - dc.xR) / 20, TA_RIGHT, CFormat("Acres (%.0f)", graph.m_dTotalAcres),
                     QStringLiteral("(Hatch)"));
}

// An axis's figures, each at its height, up to the plot's top.
using AxisFigures = std::vector<std::pair<int, QString>>;

// The font of an axis's figures, small enough to stay inside the frame.
QFont FiguresFont(const QFont& font, const AxisFigures& figures, int room)
{
    QFont f = font;
    for (const auto& figure : figures) {
        const int wide = QFontMetrics(f).boundingRect(figure.second.trimmed()).right() + 1;
        if (wide > room && f.pixelSize() > 1)
            f.setPixelSize(std::max(1, f.pixelSize() * std::max(1, room) / wide));
    }
    return AtLeastFloor(f);
}

// The fires axis on the left, the acres axis on the right. A flat plot has
// no room for figures: every step would sit on its bottom line and the
// steps never end.
void LayYearScales(Page& dc, const FireSummaryGraph& graph)
{
    if (dc.H <= 0)
        return;
    int fireStep = 1;
    double acreStep = 1.0;
    FireSummaryGraph::ComputeAxisSteps(graph.m_nMaxFires, graph.m_dMaxAcres, &fireStep, &acreStep);
    const int h = dc.Extent(QStringLiteral("0")).height();
    AxisFigures fires, acres;
    for (int i = 0;; ++i) {
        const long v = long(i) * fireStep;
        const int y = dc.yB - Trunc(double(v) / graph.m_nMaxFires * dc.H);
        if (y < dc.yT)
            break;
        fires.emplace_back(y, CFormat("%ld ", v));
    }
    for (int i = 0;; ++i) {
        const double v = i * acreStep;
        const int y = dc.yB - Trunc(v / graph.m_dMaxAcres * dc.H);
        if (y < dc.yT)
            break;
        acres.emplace_back(y, CFormat("%.0f ", v));
    }
    const int fx = dc.xL - (dc.xL - dc.L) / 10;
    dc.SetFont(FiguresFont(dc.labels, fires, fx - dc.L - 5));
    for (const auto& [y, label] : fires) {
        dc.Line(dc.xL - 2 * dc.Wy / 150, y, dc.xL, y);
        dc.Text(fx, y - h / 2, label, TA_RIGHT | TA_TOP);
    }
    const int tx = dc.xR + (dc.X2 - dc.xR) / 10 + 2; // two clear pixels off the tick
    dc.SetFont(FiguresFont(dc.labels, acres, dc.X2 - 5 - tx));
    for (const auto& [y, label] : acres) {
        dc.Line(tx - 3, y, dc.xR, y);
        dc.Text(tx, y - h / 2, label, TA_LEFT | TA_TOP);
    }
    dc.SetFont(dc.labels);
}

// Each year's fires and acres bars, its tick, and every so many years its
// year two clear pixels under the tick's end.
void LayYearBars(Page& dc, const FireSummaryGraph& graph)
{
    const CFireSummary& s = *graph.m_pSummary;
    const int b = (dc.xR - dc.xL) / (3 * std::max(s.m_nYears, 1));
    const int tick = dc.Extent(QStringLiteral("2000")).height() / 2;
    for (int i = 0; i < s.m_nYears; ++i) {
        const int fires = s.m_pFires[size_t(i)];
        const double acres = s.m_pAcres[size_t(i)];
        if (fires > 0) {
            dc.SetPen(MakePen(PS_SOLID, 1, kRed));
            dc.SetBrush(MakeSolidBrush(kRed));
            dc.Rectangle(dc.xL + b * (3 * i + 1), dc.yB - Trunc(double(fires) / graph.m_nMaxFires * dc.H),
                         dc.xL + b * (3 * i + 2), dc.yB);
        }
        if (acres > 0) {
            dc.SetPen(MakePen(PS_SOLID, 1, kBlue));
            dc.SetBrush(MakeHatchBrush(HS_FDIAGONAL, kBlue));
            dc.Rectangle(dc.xL + b * (3 * i + 2), dc.yB - Trunc(acres / graph.m_dMaxAcres * dc.H),
                         dc.xL + b * (3 * i + 3), dc.yB);
        }
        dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
        const int x = dc.xL + b * (3 * i + 2);
        dc.Line(x, dc.yB, x, dc.yB + tick);
        if (i % graph.m_nYearLabelStep == 0) {
            const QString year = CFormat("%4d", s.m_nFirstYear + i);
            const int inkTop = TextInkRect(dc.font, x, dc.yB + tick, year, TA_CENTER | TA_TOP).top();
            dc.Text(x, dc.yB + tick + std::max(0, dc.yB + tick + 3 - inkTop), year, TA_CENTER | TA_TOP);
        }
    }
}

// Month, size class, cause class and fires per fire-day.
void LayShareGraphs(Page& dc, const CFireSummary& s)
{
    const int L = dc.L, B = dc.B, M = dc.M, T = dc.T, W = dc.W, X1 = dc.X1, X2 = dc.X2;
    const int Wm = dc.R - X2;
    const int mxL = X2 + 3 * Wm / 16, mxR = dc.R - Wm / 16;
    const int myT = T + 3 * dc.topH / 32;
    LayShareGraph(dc, {X2, Wm, mxL, mxR, myT, dc.yB, M - dc.topH / 40, T, X2 + 3 * Wm / 48, 12, s.m_nMonthFires,
                       s.m_nMonthFires[12], QStringLiteral("Month"), &MonthLetter, M});
    const int syT = M + 3 * dc.botH / 32, syB = B - 3 * dc.botH / 16;
    const int titleY = B - dc.botH / 40;
    LayShareGraph(dc, {L, W / 3, L + 3 * (W / 3) / 16, X1 - W / 48, syT, syB, titleY, M, L + 3 * (W / 3) / 48, 7,
                       s.m_nSizeClass, s.m_nSizeClass[7], QStringLiteral("Size Class"), &SizeLetter, B});
    // Every fire has its cause bar: the classes, then the rest; each a
    // share of all the fires.
    const int Wc = X2 - X1;
    int causes[10];
    std::copy(s.m_nCauseClass, s.m_nCauseClass + 9, causes);
    causes[9] = s.m_nOtherCauses;
    LayShareGraph(dc, {X1, Wc, X1 + 3 * Wc / 16, X2 - Wc / 16, syT, syB, titleY, M, X1 + 3 * Wc / 48, 10, causes,
                       s.m_nMonthFires[12], QStringLiteral("Cause Class"), &CauseNumber, B, true});
    LayShareGraph(dc, {X2, Wm, mxL, mxR, syT, syB, titleY, M, X2 + 3 * Wm / 48, 10, s.m_nFiresPerDay, s.m_nFireDays,
                       CFormat("Fires/F-Day(F-Days=%d)", s.m_nFireDays), &FiresPerDay, B, false, true});
}

// The association names over the year graph, the first two clear pixels
// under the frame's top line.
void LayAssociationNames(Page& dc, const CFireSummary& s)
{
    dc.SetFont(dc.labels);
    dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
    const int x = dc.L + dc.Wy / 2;
    int y = dc.T;
    for (const QString& name : s.m_pAssociationNames) {
        if (name.isEmpty())
            continue;
        if (y == dc.T)
            y += std::max(0, dc.T + 3 - TextInkRect(dc.labels, x, dc.T, name, TA_CENTER | TA_TOP).top());
        dc.Text(x, y, name, TA_CENTER | TA_TOP);
        y += dc.Extent(name).height() + 1;
    }
}


} // namespace

void FireSummaryGraph::OnInitialUpdate()
{
    if (!m_pSummary)
        return;
    const int n = m_pSummary->m_nYears;
    m_nYearLabelStep = n <= 5 ? 1 : n <= 10 ? 2 : n <= 20 ? 4 : n <= 40 ? 5 : n / 5 + 1;
    m_nTotalFires = 0;
    m_dTotalAcres = 0.0;
    m_nMaxFires = 0;
    m_dMaxAcres = 0.0;
    for (int i = 0; i < n; ++i) {
        const int fires = m_pSummary->m_pFires[size_t(i)];
        const double acres = m_pSummary->m_pAcres[size_t(i)];
        m_nTotalFires += fires;
        m_dTotalAcres += acres;
        m_nMaxFires = std::max(m_nMaxFires, fires);
        m_dMaxAcres = std::max(m_dMaxAcres, acres);
    }
    if (m_nMaxFires == 0)
        m_nMaxFires = 1;
    if (m_dMaxAcres == 0.0)
        m_dMaxAcres = 1.0;
}

void FireSummaryGraph::ComputeAxisSteps(int maxFires, double maxAcres, int* fireStep,
                                        double* acreStep)
{
    const auto step = [](double maximum) {
        const double q = maximum * 0.25;
        const int e = static_cast<int>(std::log10(q));
        if (e <= 0)
            return std::max(q, 1.0);
        const double scale = std::pow(10.0, e);
        return std::floor(std::floor(q / scale) * scale);
    };
    *acreStep = maxAcres <= 0 ? 1.0 : step(maxAcres);
    *fireStep = maxFires <= 0 ? 1 : static_cast<int>(step(double(maxFires)));
}

void FireSummaryGraph::DrawGraph(QPainter& painter, int L, int T, int R, int B) const
{
    if (!m_pSummary || R <= L || B <= T)
        return;
    const FireGraphLayout lay = LayOut(L, T, R, B);
    painter.save();
    BeginGraphPainting(painter);
    painter.setBackgroundMode(Qt::TransparentMode);
    lay.Paint(painter);
    painter.restore();
}

FireGraphLayout FireSummaryGraph::LayOut(int L, int T, int R, int B, int* leftOut) const
{
    Page page;
    if (m_pSummary && R > L && B > T) {
        StartPage(page, L, T, R, B);
        LayFrames(page);
        LayYearAxes(page);
        LayYearTotals(page, *this);
        LayYearScales(page, *this);
        LayYearBars(page, *this);
        LayShareGraphs(page, *m_pSummary);
        LayAssociationNames(page, *m_pSummary);
    }
    if (leftOut)
        *leftOut = page.leftOut;
    return std::move(page.lay);
}

std::vector<LaidText> FireSummaryGraph::Layout(int L, int T, int R, int B, int* leftOut) const
{
    std::vector<LaidText> texts;
    for (const LaidText& t : LayOut(L, T, R, B, leftOut).texts)
        texts.push_back(t);
    return texts;
}

bool FireSummaryGraph::Holds(QSize size) const
{
    if (!m_pSummary || size.isEmpty())
        return true;
    return LayOut(0, 0, size.width(), size.height()).Whole(QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1));
}

QSize FireSummaryGraph::LeastSize(QSize shown, const LeastSizeGuess& guess) const
{
    if (!m_pSummary)
        return QSize(0, 0);
    return LeastWholeSize(shown, DrawingShape{kPageWidth, kPageHeight}, [this](QSize size) { return Holds(size); }, guess);
}
