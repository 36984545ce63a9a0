#include "fireanalysis/FireSummaryGraph.h"

#include "fireanalysis/CFireSummary.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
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
// writes, and as wide: a text that has no room then is left out.
QFont AtLeastFloor(QFont font)
{
    font = AboveGraphFloor(font);
    for (int stretch = font.stretch() > 0 ? font.stretch() : 100;
         QFontMetrics(font).averageCharWidth() < kGraphMinTextWidth && stretch < 400; stretch += 5) {
        font.setStretch(stretch + 5);
    }
    return font;
}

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
    // The last label is a word: it takes the room from its neighbour's
    // label to the frame, in a font of its own where that is short.
    bool lastLabelWord = false;
};

void DrawShareGraph(QPainter& dc, const ShareGraph& g, const QFont& font, const QFont& vertical)
{
    const int height = g.bottom - g.top;
    dc.setPen(MakePen(PS_SOLID, 1, kBlack));
    dc.drawLine(g.left, g.top, g.left, g.bottom);
    dc.drawLine(g.left, g.bottom, g.right, g.bottom);
    dc.setFont(font);
    const int h = TextExtent(dc, QStringLiteral("0")).height();
    for (int p = 10; p <= 100; p += 10) {
        const int y = g.bottom - Trunc(p / 100.0 * height);
        dc.setPen(MakePen(PS_SOLID, 1, kGrey));
        dc.drawLine(g.left + 1, y, g.right, y);
        if (p % 20 == 0) {
            dc.setPen(MakePen(PS_SOLID, 1, kBlack));
            DrawAnchoredText(dc, g.left - 3 * g.frameWidth / 160, y - h / 2,
                             CFormat("%d", p), TA_RIGHT | TA_TOP);
        }
    }
    dc.setFont(vertical);
    // Two clear pixels inside the frame's left line.
    const QString percent = QStringLiteral("Percent");
    const int percentLeft = TextInkRect(vertical, g.percentX, g.top + height / 2, percent, TA_CENTER | TA_BASELINE, 900).left();
    DrawAnchoredText(dc, g.percentX + std::max(0, g.frameLeft + 3 - percentLeft), g.top + height / 2, percent,
                     TA_CENTER | TA_BASELINE, 900);

    const int u = (g.right - g.left) / (2 * g.bars);
    const auto barTop = [&](int k) {
        return g.counts[k] > 0 && g.total > 0 ? g.bottom - Trunc(double(g.counts[k]) / g.total * height)
                                              : g.bottom;
    };
    // The labels under the bars in a font small enough that neighbours keep
    // a gap: "9" and "10+" must not read "910+".
    QFont under = font;
    const int fitted = g.lastLabelWord ? g.bars - 1 : g.bars;
    for (int k = 0; k < fitted; ++k) {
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
            dc.setPen(MakePen(PS_SOLID, 1, kRed));
            dc.setBrush(MakeSolidBrush(kRed));
            DrawRectangle(dc, xm - u / 2, barTop(k), xm + u / 2, g.bottom);
        }
    }
    int labelsBottom = g.bottom;
    for (int k = 0; k < g.bars; ++k) {
        const int xm = g.left + u * (2 * k + 1);
        const int count = g.counts[k];
        if (count > 0 && g.total > 0) {
            dc.setFont(vertical);
            const QString text = CFormat("%d", count);
            // The upward text's baseline lies right of its glyphs: half a
            // line to the right centres it on the bar.
            const QSize extent = TextExtent(dc, text);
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
            dc.setPen(Qt::NoPen);
            dc.setBrush(MakeSolidBrush(kWhite));
            dc.drawRect(box.intersected(QRect(QPoint(g.left + 1, g.labelLimit + 1), QPoint(g.right, barTop(k) - 1))));
            dc.setPen(MakePen(PS_SOLID, 1, kBlack));
            DrawAnchoredText(dc, x, start, text, TA_LEFT | TA_BASELINE, 900);
        }
        dc.setPen(MakePen(PS_SOLID, 1, kBlack));
        QFont labelFont = under;
        int labelX = xm;
        const QString label = g.barLabel(k);
        if (k < fitted && QFontMetrics(under).horizontalAdvance(label) > std::max(1, 2 * u - 3))
            continue;
        if (k >= fitted) {
            // From three pixels right of the neighbour's label to three
            // inside the frame's right line.
            const int left =
                k > 0 ? TextInkRect(under, xm - 2 * u, g.bottom, g.barLabel(k - 1), TA_CENTER | TA_TOP).right() + 4
                      : g.frameLeft + 4;
            const int right = g.frameLeft + g.frameWidth - 5;
            const int room = std::max(1, right - left + 1);
            const int wide = QFontMetrics(labelFont).boundingRect(label).width();
            if (wide > room && labelFont.pixelSize() > 1)
                labelFont.setPixelSize(std::max(1, labelFont.pixelSize() * room / wide));
            labelFont = AtLeastFloor(labelFont);
            if (QFontMetrics(labelFont).boundingRect(label).width() > room)
                continue;
            const QRect ink = TextInkRect(labelFont, xm, g.bottom, label, TA_CENTER | TA_TOP);
            labelX += std::max(0, left - ink.left()) - std::max(0, ink.right() - right);
        }
        dc.setFont(labelFont);
        // Two clear pixels under the axis.
        const int labelY = g.bottom + 2 +
                           std::max(0, g.bottom + 3 - TextInkRect(labelFont, labelX, g.bottom + 2, label, TA_CENTER | TA_TOP).top());
        DrawAnchoredText(dc, labelX, labelY, label, TA_CENTER | TA_TOP);
        labelsBottom = std::max(labelsBottom,
                                TextInkRect(labelFont, labelX, labelY, label, TA_CENTER | TA_TOP).bottom());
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
    dc.setPen(MakePen(PS_SOLID, 1, kBlack));
    dc.setFont(titleFont);
    DrawAnchoredText(dc, cx, baseline, g.title, TA_CENTER | TA_BASELINE);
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

void FireSummaryGraph::DrawGraph(QPainter& dc, int L, int T, int R, int B) const
{
    if (!m_pSummary || R <= L || B <= T)
        return;
    const CFireSummary& s = *m_pSummary;
    dc.save();
    BeginGraphPainting(dc);
    const int W = R - L;
    const int M = T + 3 * (B - T) / 5;
    const int X1 = L + W / 3, X2 = L + 2 * W / 3;
    const int topH = M - T, botH = B - M;

    FontDesc desc{QStringLiteral("helvetica"), std::max(topH / 16, 1), (X2 - L) / 70, 400, 0};
    const QFont font = MakeFont(desc);
    desc.escapement = 900;
    const QFont vertical = MakeFont(desc);
    const QPen black = MakePen(PS_SOLID, 1, kBlack);
    dc.setFont(font);
    dc.setBackgroundMode(Qt::TransparentMode);

    // Frames.
    dc.setPen(black);
    dc.setBrush(MakeSolidBrush(kWhite));
    DrawRectangle(dc, L, T, X2, M);
    DrawRectangle(dc, X2, T, R, M);
    DrawRectangle(dc, L, M, X1, B);
    DrawRectangle(dc, X1, M, X2, B);
    DrawRectangle(dc, X2, M, R, B);

    // Fires and acres by year.
    const int Wy = X2 - L;
    const int xL = L + 2 * Wy / 15, xR = X2 - 2 * Wy / 15;
    const int yT = T + 3 * topH / 16, yB = M - 3 * topH / 16;
    const int H = yB - yT;
    dc.drawLine(xL, yT, xL, yB);
    dc.drawLine(xL, yB, xR, yB);
    dc.drawLine(xR, yB, xR, yT);
    DrawAnchoredText(dc, L + Wy / 2, M - topH / 40, QStringLiteral("Total Fires and Acres by Year"),
                     TA_CENTER | TA_BASELINE);
    // Each total over its fill's name; the total goes up when the font is
    // taller than the room between the two lines.
    const auto twoLines = [&](int x, int align, const QString& total, const QString& fill) {
        const int y2 = yT - 3 * topH / 64;
        const QRect second = TextInkRect(dc.font(), x, y2, fill, align | TA_BASELINE);
        int y1 = yT - 3 * topH / 32;
        const QRect first = TextInkRect(dc.font(), x, y1, total, align | TA_BASELINE);
        if (!first.isEmpty() && !second.isEmpty() && first.bottom() + 2 > second.top())
            y1 -= first.bottom() + 2 - second.top();
        // Both two clear pixels inside the frame's sides.
        int dx = 0;
        for (const QRect& ink : {TextInkRect(dc.font(), x, y1, total, align | TA_BASELINE), second}) {
            if (!ink.isEmpty()) {
                dx = std::max(dx, L + 3 - ink.left());
                dx = std::min(dx, X2 - 4 - ink.right()); // the frame's right line is at X2 - 1
            }
        }
        DrawAnchoredText(dc, x + dx, y1, total, align | TA_BASELINE);
        DrawAnchoredText(dc, x + dx, y2, fill, align | TA_BASELINE);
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
    const int h = TextExtent(dc, QStringLiteral("0")).height();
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
        dc.setFont(fitted(texts(fires), fx - L - 5));
        for (const auto& [y, label] : fires) {
            dc.drawLine(xL - 2 * Wy / 150, y, xL, y);
            DrawAnchoredText(dc, fx, y - h / 2, label, TA_RIGHT | TA_TOP);
        }
        const int tx = xR + (X2 - xR) / 10 + 2; // two clear pixels off the tick
        dc.setFont(fitted(texts(acres), X2 - 5 - tx));
        for (const auto& [y, label] : acres) {
            dc.drawLine(tx - 3, y, xR, y);
            DrawAnchoredText(dc, tx, y - h / 2, label, TA_LEFT | TA_TOP);
        }
        dc.setFont(font);
    }
    const int tick = TextExtent(dc, QStringLiteral("2000")).height() / 2;
    for (int i = 0; i < s.m_nYears; ++i) {
        const int fires = s.m_pFires[size_t(i)];
        const double acres = s.m_pAcres[size_t(i)];
        if (fires > 0) {
            dc.setPen(MakePen(PS_SOLID, 1, kRed));
            dc.setBrush(MakeSolidBrush(kRed));
            DrawRectangle(dc, xL + b * (3 * i + 1), yB - Trunc(double(fires) / m_nMaxFires * H),
                          xL + b * (3 * i + 2), yB);
        }
        if (acres > 0) {
            dc.setPen(MakePen(PS_SOLID, 1, kBlue));
            dc.setBrush(MakeHatchBrush(HS_FDIAGONAL, kBlue));
            DrawRectangle(dc, xL + b * (3 * i + 2), yB - Trunc(acres / m_dMaxAcres * H),
                          xL + b * (3 * i + 3), yB);
        }
        dc.setPen(black);
        const int x = xL + b * (3 * i + 2);
        dc.drawLine(x, yB, x, yB + tick);
        if (i % m_nYearLabelStep == 0) {
            // Two clear pixels under the tick's end.
            const QString year = CFormat("%4d", s.m_nFirstYear + i);
            const int inkTop = TextInkRect(dc.font(), x, yB + tick, year, TA_CENTER | TA_TOP).top();
            DrawAnchoredText(dc, x, yB + tick + std::max(0, yB + tick + 3 - inkTop), year, TA_CENTER | TA_TOP);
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
                    &FiresPerDay, B},
                   font, vertical);

    // The association names over the year graph.
    dc.setFont(font);
    dc.setPen(black);
    int y = T;
    for (const QString& name : s.m_pAssociationNames) {
        if (name.isEmpty())
            continue;
        if (y == T) // the first two clear pixels under the frame's top line
            y += std::max(0, T + 3 - TextInkRect(font, L + Wy / 2, T, name, TA_CENTER | TA_TOP).top());
        DrawAnchoredText(dc, L + Wy / 2, y, name, TA_CENTER | TA_TOP);
        y += TextExtent(dc, name).height() + 1;
    }
    dc.restore();
}
