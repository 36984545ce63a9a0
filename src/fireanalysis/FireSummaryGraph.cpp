#include "fireanalysis/FireSummaryGraph.h"

#include "fireanalysis/CFireSummary.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"

#include <QFontMetrics>
#include <QPainter>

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
    void Text(int x, int y, const QString& text, int align, int escapement = 0)
    {
        lay.AddText(font, x, y, text, align, escapement);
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

void DrawShareGraph(Page& dc, const ShareGraph& g, const QFont& font, const QFont& vertical)
{
    const int height = g.bottom - g.top;
    dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
    dc.Line(g.left, g.top, g.left, g.bottom);
    dc.Line(g.left, g.bottom, g.right, g.bottom);
    dc.SetFont(font);
    const int h = dc.Extent(QStringLiteral("0")).height();
    for (int p = 10; p <= 100; p += 10) {
        const int y = g.bottom - Trunc(p / 100.0 * height);
        dc.SetPen(MakePen(PS_SOLID, 1, kGrey));
        dc.Line(g.left + 1, y, g.right, y);
        if (p % 20 == 0) {
            dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
            dc.Text(g.left - 3 * g.frameWidth / 160, y - h / 2, CFormat("%d", p), TA_RIGHT | TA_TOP);
        }
    }
    dc.SetFont(vertical);
    // Two clear pixels inside the frame's left line.
    const QString percent = QStringLiteral("Percent");
    const int percentLeft = TextInkRect(vertical, g.percentX, g.top + height / 2, percent, TA_CENTER | TA_BASELINE, 900).left();
    dc.Text(g.percentX + std::max(0, g.frameLeft + 3 - percentLeft), g.top + height / 2, percent,
            TA_CENTER | TA_BASELINE, 900);

    const int u = (g.right - g.left) / (2 * g.bars);
    const auto barTop = [&](int k) {
        return g.counts[k] > 0 && g.total > 0 ? g.bottom - Trunc(double(g.counts[k]) / g.total * height)
                                              : g.bottom;
    };
    // The labels under the bars in a font small enough that neighbours keep
    // a gap: "9" and "10+" must not read "910+".
    QFont under = font;
    const int fitted = g.lastLabelWord || g.lastLabelNumber ? g.bars - 1 : g.bars;
    for (int k = 0; k < (g.lastLabelNumber ? g.bars : fitted); ++k) {
        const int room = std::max(1, 2 * u - 3);
        const int wide = QFontMetrics(under).horizontalAdvance(g.barLabel(k));
        if (wide > room && under.pixelSize() > 1)
            under.setPixelSize(std::max(1, under.pixelSize() * room / wide));
    }
    under = AtLeastFloor(under);
    for (int k = 0; k < g.bars; ++k) {
        const int xm = g.left + u * (2 * k + 1);
        const int count = g.counts[k];
        if (count > 0 && g.total > 0) {
            dc.SetPen(MakePen(PS_SOLID, 1, kRed));
            dc.SetBrush(MakeSolidBrush(kRed));
            dc.Rectangle(xm - u / 2, barTop(k), xm + u / 2, g.bottom);
        }
    }
    int labelsBottom = g.bottom;
    QRect previousLabel; // the ink of the label laid last
    for (int k = 0; k < g.bars; ++k) {
        const int xm = g.left + u * (2 * k + 1);
        const int count = g.counts[k];
        if (count > 0 && g.total > 0) {
            dc.SetFont(vertical);
            const QString text = CFormat("%d", count);
            // The upward text's baseline lies right of its glyphs: half a
            // line to the right centres it on the bar.
            const QSize extent = dc.Extent(text);
            const int x = xm + extent.height() / 2;
            // Upward from above the bars it spans, kept inside the frame.
            int start = barTop(k);
            QRect box = TextInkRect(vertical, x, start, text, TA_LEFT | TA_BASELINE, 900);
            // Two clear pixels above the bars it spans.
            int lowest = barTop(k) - 3;
            for (int j = std::max(0, k - 1); j <= std::min(g.bars - 1, k + 1); ++j) {
                const int left = g.left + u * (2 * j + 1) - u / 2, right = left + 2 * (u / 2);
                if (box.right() >= left - 2 && box.left() <= right + 2)
                    lowest = std::min(lowest, barTop(j) - 3);
            }
            start -= std::max(0, box.bottom() - lowest);
            if (start - extent.width() < g.labelLimit)
                start = g.labelLimit + 1 + extent.width();
            // The grid lines stop short of the figure.
            box = TextInkRect(vertical, x, start, text, TA_LEFT | TA_BASELINE, 900).adjusted(-3, -3, 3, 3);
            dc.lay.AddFill(MakeSolidBrush(kWhite),
                           box.intersected(QRect(QPoint(g.left + 1, g.labelLimit + 1), QPoint(g.right, barTop(k) - 1))));
            dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
            dc.Text(x, start, text, TA_LEFT | TA_BASELINE, 900);
        }
        dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
        QFont labelFont = under;
        int labelX = xm;
        const QString label = g.barLabel(k);
        if (k < fitted && QFontMetrics(under).horizontalAdvance(label) > std::max(1, 2 * u - 3)) {
            dc.LeaveOut();
            continue;
        }
        int leastLeft = g.frameLeft + 4;
        if (k >= fitted) {
            // From a space right of the neighbour's label ("9 Other", never
            // "9Other"), two before a number (one still reads "910+" among
            // labels a bar apart), to three pixels inside the frame's right
            // line.
            const int space = (g.lastLabelNumber ? 2 : 1) * std::max(3, TextSpace(under));
            const int left = !previousLabel.isEmpty() ? previousLabel.right() + 1 + space : leastLeft;
            leastLeft = left;
            const int right = g.frameLeft + g.frameWidth - 5;
            const int room = std::max(1, right - left + 1);
            const int wide = QFontMetrics(labelFont).boundingRect(label).width();
            if (wide > room && labelFont.pixelSize() > 1)
                labelFont.setPixelSize(std::max(1, labelFont.pixelSize() * room / wide));
            labelFont = AtLeastFloor(labelFont);
            if (QFontMetrics(labelFont).boundingRect(label).width() > room) {
                dc.LeaveOut();
                continue;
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
            continue;
        }
        dc.SetFont(labelFont);
        dc.Text(labelX, labelY, label, TA_CENTER | TA_TOP);
        previousLabel = labelInk;
        labelsBottom = std::max(labelsBottom, previousLabel.bottom());
    }

    // The title keeps a gap of a few pixels from the labels above it and the
    // frame's bottom line: centred between them where its place lacks that,
    // smaller where the room is short.
    const int cx = g.left + (g.right - g.left) / 2;
    const int roomTop = labelsBottom + 4, roomBottom = g.frameBottom - 5;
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
    }
    dc.SetPen(MakePen(PS_SOLID, 1, kBlack));
    dc.SetFont(titleFont);
    dc.Text(cx, baseline, g.title, TA_CENTER | TA_BASELINE);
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
    if (m_pSummary && R > L && B > T)
        Lay(page, L, T, R, B);
    if (leftOut)
        *leftOut = page.leftOut;
    return std::move(page.lay);
}

std::vector<DrawnText> FireSummaryGraph::Layout(int L, int T, int R, int B, int* leftOut) const
{
    std::vector<DrawnText> texts;
    for (const LaidText& t : LayOut(L, T, R, B, leftOut).texts)
        texts.push_back({t.text, t.anchor, t.align, t.escapement, t.font});
    return texts;
}

bool FireSummaryGraph::Holds(QSize size) const
{
    if (!m_pSummary || size.isEmpty())
        return true;
    return LayOut(0, 0, size.width(), size.height()).Whole(QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1));
}

QSize FireSummaryGraph::LeastSize(QSize shown) const
{
    if (!m_pSummary)
        return QSize(0, 0);
    return LeastWholeSize(shown, DrawingShape{kPageWidth, kPageHeight}, [this](QSize size) { return Holds(size); });
}

void FireSummaryGraph::Lay(Page& dc, int L, int T, int R, int B) const
{
    const CFireSummary& s = *m_pSummary;
    const int W = R - L;
    const int M = T + 3 * (B - T) / 5;
    const int X1 = L + W / 3, X2 = L + 2 * W / 3;
    const int topH = M - T, botH = B - M;

    // Never under the smallest letters, however small the page.
    const QFont font = MakeGraphFont(std::max(topH / 16, 1), (X2 - L) / 70, 400);
    const QFont vertical = MakeGraphFont(std::max(topH / 16, 1), (X2 - L) / 70, 400, 900);
    const QPen black = MakePen(PS_SOLID, 1, kBlack);
    dc.SetFont(font);

    // Frames.
    dc.SetPen(black);
    dc.SetBrush(MakeSolidBrush(kWhite));
    dc.Frame(L, T, X2, M);
    dc.Frame(X2, T, R, M);
    dc.Frame(L, M, X1, B);
    dc.Frame(X1, M, X2, B);
    dc.Frame(X2, M, R, B);

    // Fires and acres by year.
    const int Wy = X2 - L;
    const int xL = L + 2 * Wy / 15, xR = X2 - 2 * Wy / 15;
    const int yT = T + 3 * topH / 16, yB = M - 3 * topH / 16;
    const int H = yB - yT;
    dc.Line(xL, yT, xL, yB);
    dc.Line(xL, yB, xR, yB);
    dc.Line(xR, yB, xR, yT);
    // Two clear pixels above the frame's bottom line.
    const QString yearTitle = QStringLiteral("Total Fires and Acres by Year");
    const int yearTitleY = M - topH / 40;
    dc.Text(L + Wy / 2,
            yearTitleY - std::max(0, TextInkRect(font, L + Wy / 2, yearTitleY, yearTitle, TA_CENTER | TA_BASELINE).bottom() -
                                         (M - 4)),
            yearTitle, TA_CENTER | TA_BASELINE);
    // Each total over its fill's name; the total goes up when the font is
    // taller than the room between the two lines.
    const auto twoLines = [&](int x, int align, const QString& total, const QString& fill) {
        const int y2 = yT - 3 * topH / 64;
        const QRect second = TextInkRect(dc.font, x, y2, fill, align | TA_BASELINE);
        int y1 = yT - 3 * topH / 32;
        const QRect first = TextInkRect(dc.font, x, y1, total, align | TA_BASELINE);
        if (!first.isEmpty() && !second.isEmpty() && first.bottom() + 2 > second.top())
            y1 -= first.bottom() + 2 - second.top();
        // Both two clear pixels inside the frame's sides.
        int dx = 0;
        for (const QRect& ink : {TextInkRect(dc.font, x, y1, total, align | TA_BASELINE), second}) {
            if (!ink.isEmpty()) {
                dx = std::max(dx, L + 3 - ink.left());
                dx = std::min(dx, X2 - 4 - ink.right()); // the frame's right line is at X2 - 1
            }
        }
        dc.Text(x + dx, y1, total, align | TA_BASELINE);
        dc.Text(x + dx, y2, fill, align | TA_BASELINE);
    };
    twoLines(L + 2 * Wy / 300, TA_LEFT, CFormat("Fires (%ld)", m_nTotalFires),
             QStringLiteral("(Solid)"));
    twoLines(X2 - (X2 - xR) / 20, TA_RIGHT, CFormat("Acres (%.0f)", m_dTotalAcres),
             QStringLiteral("(Hatch)"));

    const int years = std::max(s.m_nYears, 1);
    const int b = (xR - xL) / (3 * years);
    int fireStep = 1;
    double acreStep = 1.0;
    ComputeAxisSteps(m_nMaxFires, m_dMaxAcres, &fireStep, &acreStep);
    const int h = dc.Extent(QStringLiteral("0")).height();
    // A flat plot has no room for figures: every step would sit on its
    // bottom line and the steps never end.
    if (H > 0) {
        // Each axis's figures in a font small enough to stay inside the frame.
        const auto fitted = [&](const std::vector<QString>& labels, int room) {
            QFont f = font;
            for (const QString& label : labels) {
                const int wide = QFontMetrics(f).boundingRect(label.trimmed()).right() + 1;
                if (wide > room && f.pixelSize() > 1)
                    f.setPixelSize(std::max(1, f.pixelSize() * std::max(1, room) / wide));
            }
            return AtLeastFloor(f);
        };
        std::vector<std::pair<int, QString>> fires, acres;
        for (int i = 0;; ++i) {
            const long v = long(i) * fireStep;
            const int y = yB - Trunc(double(v) / m_nMaxFires * H);
            if (y < yT)
                break;
            fires.emplace_back(y, CFormat("%ld ", v));
        }
        for (int i = 0;; ++i) {
            const double v = i * acreStep;
            const int y = yB - Trunc(v / m_dMaxAcres * H);
            if (y < yT)
                break;
            acres.emplace_back(y, CFormat("%.0f ", v));
        }
        const auto texts = [](const std::vector<std::pair<int, QString>>& labels) {
            std::vector<QString> list;
            for (const auto& label : labels)
                list.push_back(label.second);
            return list;
        };
        const int fx = xL - (xL - L) / 10;
        dc.SetFont(fitted(texts(fires), fx - L - 5));
        for (const auto& [y, label] : fires) {
            dc.Line(xL - 2 * Wy / 150, y, xL, y);
            dc.Text(fx, y - h / 2, label, TA_RIGHT | TA_TOP);
        }
        const int tx = xR + (X2 - xR) / 10 + 2; // two clear pixels off the tick
        dc.SetFont(fitted(texts(acres), X2 - 5 - tx));
        for (const auto& [y, label] : acres) {
            dc.Line(tx - 3, y, xR, y);
            dc.Text(tx, y - h / 2, label, TA_LEFT | TA_TOP);
        }
        dc.SetFont(font);
    }
    const int tick = dc.Extent(QStringLiteral("2000")).height() / 2;
    for (int i = 0; i < s.m_nYears; ++i) {
        const int fires = s.m_pFires[size_t(i)];
        const double acres = s.m_pAcres[size_t(i)];
        if (fires > 0) {
            dc.SetPen(MakePen(PS_SOLID, 1, kRed));
            dc.SetBrush(MakeSolidBrush(kRed));
            dc.Rectangle(xL + b * (3 * i + 1), yB - Trunc(double(fires) / m_nMaxFires * H),
                          xL + b * (3 * i + 2), yB);
        }
        if (acres > 0) {
            dc.SetPen(MakePen(PS_SOLID, 1, kBlue));
            dc.SetBrush(MakeHatchBrush(HS_FDIAGONAL, kBlue));
            dc.Rectangle(xL + b * (3 * i + 2), yB - Trunc(acres / m_dMaxAcres * H),
                          xL + b * (3 * i + 3), yB);
        }
        dc.SetPen(black);
        const int x = xL + b * (3 * i + 2);
        dc.Line(x, yB, x, yB + tick);
        if (i % m_nYearLabelStep == 0) {
            // Two clear pixels under the tick's end.
            const QString year = CFormat("%4d", s.m_nFirstYear + i);
            const int inkTop = TextInkRect(dc.font, x, yB + tick, year, TA_CENTER | TA_TOP).top();
            dc.Text(x, yB + tick + std::max(0, yB + tick + 3 - inkTop), year, TA_CENTER | TA_TOP);
        }
    }

    // Month, size class, cause class and fires per fire-day.
    const int Wm = R - X2;
    const int mxL = X2 + 3 * Wm / 16, mxR = R - Wm / 16;
    const int myT = T + 3 * topH / 32;
    DrawShareGraph(dc,
                   {X2, Wm, mxL, mxR, myT, yB, M - topH / 40, T, X2 + 3 * Wm / 48, 12,
                    s.m_nMonthFires, s.m_nMonthFires[12], QStringLiteral("Month"), &MonthLetter, M},
                   font, vertical);
    const int syT = M + 3 * botH / 32, syB = B - 3 * botH / 16;
    const int titleY = B - botH / 40;
    DrawShareGraph(dc,
                   {L, W / 3, L + 3 * (W / 3) / 16, X1 - W / 48, syT, syB, titleY, M,
                    L + 3 * (W / 3) / 48, 7, s.m_nSizeClass, s.m_nSizeClass[7],
                    QStringLiteral("Size Class"), &SizeLetter, B},
                   font, vertical);
    // Every fire has its cause bar: the classes, then the rest; each a
    // share of all the fires.
    const int Wc = X2 - X1;
    int causes[10];
    std::copy(s.m_nCauseClass, s.m_nCauseClass + 9, causes);
    causes[9] = s.m_nOtherCauses;
    DrawShareGraph(dc,
                   {X1, Wc, X1 + 3 * Wc / 16, X2 - Wc / 16, syT, syB, titleY, M, X1 + 3 * Wc / 48,
                    10, causes, s.m_nMonthFires[12], QStringLiteral("Cause Class"),
                    &CauseNumber, B, true},
                   font, vertical);
    DrawShareGraph(dc,
                   {X2, Wm, mxL, mxR, syT, syB, titleY, M, X2 + 3 * Wm / 48, 10, s.m_nFiresPerDay,
                    s.m_nFireDays, CFormat("Fires/F-Day(F-Days=%d)", s.m_nFireDays),
                    &FiresPerDay, B, false, true},
                   font, vertical);

    // The association names over the year graph.
    dc.SetFont(font);
    dc.SetPen(black);
    int y = T;
    for (const QString& name : s.m_pAssociationNames) {
        if (name.isEmpty())
            continue;
        if (y == T) // the first two clear pixels under the frame's top line
            y += std::max(0, T + 3 - TextInkRect(font, L + Wy / 2, T, name, TA_CENTER | TA_TOP).top());
        dc.Text(L + Wy / 2, y, name, TA_CENTER | TA_TOP);
        y += dc.Extent(name).height() + 1;
    }
}
