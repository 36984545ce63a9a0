#include "season/CTermGraphPlot.h"

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"
#include "season/CTermAnalysis.h"
#include "season/CTermWeibullFit.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

struct PlotEdges
{
    int x0, x1, y0, y1;
};

PlotEdges Edges(int left, int top, int right, int bottom)
{
    const int w = right - left;
    const int h = bottom - top;
    return {left + w / 10, right - (w / 10) / 10, top + h / 10, bottom - 2 * (h / 10)};
}

QString DayText(const DateTime& date)
{
    return QString::fromStdString(date.Format("%B %d"));
}

} // namespace

void CTermGraphPlot::SetTerm(const CTermAnalysis* term)
{
    m_pTerm = term;
    m_bPrepared = false;
}

void CTermGraphPlot::PrepareDays()
{
    if (m_bPrepared || !m_pTerm)
        return;
    m_bPrepared = true;
    m_nStartDayOfYear = m_pTerm->m_StartDate.GetDayOfYear();
    m_pGraphDays.clear();
    int maxDay = 0;
    for (const DateTime& date : m_pTerm->m_pDates) {
        const int day = TermWaitingDays(date, m_pTerm->m_StartDate);
        m_pGraphDays.push_back(day);
        maxDay = std::max(maxDay, day);
    }
    if (maxDay < 365) {
        int reach = 364;
        for (int d = maxDay; d <= 364; ++d) {
            if (WeibullCdf(d, m_pTerm->m_dAlpha, m_pTerm->m_dBeta) >= 0.9901) {
                reach = d;
                break;
            }
        }
        m_nGraphDays = std::min(365, static_cast<int>(1.1 * reach));
    } else {
        // A date a whole year after the start: the axis takes in day 365.
        m_nGraphDays = 366;
    }
    // The axis needs two days to have a length.
    m_nGraphDays = std::max(m_nGraphDays, 2);
}

double CTermGraphPlot::DayStep(int plotWidth) const
{
    if (m_nGraphDays < 2)
        return 0.0;
    const int step = plotWidth / (m_nGraphDays - 1);
    // Narrower than a pixel a day: spread the days over the plot rather than
    // piling them up at its left edge.
    return step > 0 ? step : double(plotWidth) / (m_nGraphDays - 1);
}

void CTermGraphPlot::DrawGraph(QPainter& dc, int L, int T, int R, int B)
{
    if (!m_pTerm || R <= L || B <= T)
        return;
    PrepareDays();
    const int W = R - L;
    const int H = B - T;
    const PlotEdges e = Edges(L, T, R, B);
    const CTermAnalysis& term = *m_pTerm;

    dc.save();
    BeginGraphPainting(dc);
    const QPen black2 = MakePen(PS_SOLID, 2, RGB(0, 0, 0));
    const QPen black1 = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen teal = MakePen(PS_SOLID, 1, RGB(0, 200, 200));
    const QPen red = MakePen(PS_SOLID, 2, RGB(200, 0, 0));
    QFont titleFont = MakeGraphFont(H / 20, W / 60, 700, 0);
    const QFont axisFont = MakeGraphFont(W / 40, H / 40, 700, 900);
    const QFont labelFont = MakeGraphFont(H / 30, W / 100, 400, 0);

    // Page and border.
    dc.setPen(black2);
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    DrawRectangle(dc, L, T, R, B);
    dc.setBrush(Qt::NoBrush);
    dc.drawPolyline(QPolygon(
        {QPoint(L, T), QPoint(L, B - 1), QPoint(R - 1, B - 1), QPoint(R - 1, T), QPoint(L, T)}));

    // Axes.
    dc.drawPolyline(QPolygon({QPoint(e.x1, e.y1), QPoint(e.x0, e.y1), QPoint(e.x0, e.y0)}));

    // Titles.
    dc.setPen(black1);
    const int xm = e.x0 + (e.x1 - e.x0) / 2;
    // The three title lines stack above the plot, clear of a point at 1.0
    // (radius 4): the font shrinks until they fit there and keep apart, but
    // never under the smallest graph letters (a window scrolls instead).
    const QString years =
        term.m_pYears.empty()
            ? QString()
            : CFormat("%d - %d", term.m_pYears.front(), term.m_pYears.back());
    const QString heading = QStringLiteral("Waiting Time to Term Event");
    int titleY[3] = {0, 0, 0};
    const auto titlesFit = [&]() {
        const QFontMetrics metrics(titleFont);
        const int lineStep = metrics.ascent() + metrics.descent() + 1;
        // From the bottom up: each line at its own height or higher.
        titleY[2] = e.y0 - 6 - metrics.descent();
        titleY[1] = std::min(T + 4 + 2 * ((H / 10) / 3), titleY[2] - lineStep);
        titleY[0] = std::min(T + 1 + (H / 10) / 3, titleY[1] - lineStep);
        return titleY[0] - metrics.ascent() >= T + 2 &&
               TextInkRect(titleFont, xm, titleY[2], heading, TA_CENTER | TA_BASELINE).width() <= W - 4;
    };
    while (!titlesFit()) {
        QFont smaller = titleFont;
        smaller.setPixelSize(titleFont.pixelSize() - 1);
        if (smaller.pixelSize() < 1 || UnderGraphFloor(smaller))
            break;
        // Letters too narrow on the smaller size are widened.
        for (int stretch = smaller.stretch() > 0 ? smaller.stretch() : 100;
             QFontMetrics(smaller).averageCharWidth() < kGraphMinTextWidth && stretch < 4000;) {
            stretch += 5;
            smaller.setStretch(stretch);
        }
        titleFont = smaller;
    }
    dc.setFont(titleFont);
    DrawAnchoredText(dc, xm, titleY[0], term.m_strTitle, TA_CENTER | TA_BASELINE);
    if (!years.isEmpty())
        DrawAnchoredText(dc, xm, titleY[1], years, TA_CENTER | TA_BASELINE);
    DrawAnchoredText(dc, xm, titleY[2], heading, TA_CENTER | TA_BASELINE);
    DrawAnchoredText(dc, xm, e.y1 + 2 * ((B - e.y1) / 3), QStringLiteral("Day of Year"),
                     TA_CENTER | TA_BASELINE);
    dc.setFont(axisFont);
    DrawAnchoredText(dc, L + (e.x0 - L) / 3, (e.y0 + e.y1) / 2, QStringLiteral("Probability"),
                     TA_CENTER | TA_BASELINE, 900);

    // Probability axis.
    dc.setFont(labelFont);
    const int charHeight = TextExtent(dc, QStringLiteral("M")).height();
    const int tickLeft = e.x0 - (e.x0 - L) / 10;
    for (int i = 1; i <= 10; ++i) {
        const int y = e.y1 - (i * (e.y1 - e.y0)) / 10;
        dc.drawLine(e.x0, y, tickLeft, y);
        // Its ink two clear pixels short of the tick.
        const QString label = CFormat("%.1f", i / 10.0);
        const int inkRight = TextInkRect(labelFont, tickLeft - 2, y + charHeight / 4, label, TA_RIGHT | TA_BASELINE).right();
        DrawAnchoredText(dc, tickLeft - 2 - std::max(0, inkRight - (tickLeft - 3)), y + charHeight / 4, label,
                         TA_RIGHT | TA_BASELINE);
    }

    // Day axis: a labelled tick at the start, at each first of a month, and
    // at every day of a short axis.
    const int n = m_nGraphDays;
    const double step = DayStep(e.x1 - e.x0);
    const int majorEnd = e.y1 + (B - e.y1) / 10;
    const int minorEnd = e.y1 + (B - e.y1) / 15;
    int labels = 0;
    for (int k = 0; k < n; ++k) {
        const int x = e.x0 + static_cast<int>(k * step);
        const DateTime date = term.m_StartDate + DateTimeSpan(k, 0, 0, 0);
        if (k == 0 || date.GetDay() == 1 || n < 12) {
            dc.drawLine(x, e.y1, x, majorEnd);
            const int y = majorEnd + (labels % 2 == 1 ? charHeight : 0);
            // A label at the right end is moved in to stay whole.
            const QString label = CFormat("%d/%d", date.GetMonth(), date.GetDay());
            const QRect box = TextInkRect(labelFont, x, y, label, TA_CENTER | TA_TOP);
            DrawAnchoredText(dc, x + std::min(0, R - 5 - box.right()), y, label, // two clear pixels off the wide frame
                             TA_CENTER | TA_TOP);
            ++labels;
        } else {
            dc.drawLine(x, e.y1, x, minorEnd);
        }
    }

    // Fitted curve; the start day is day 0 here.
    dc.setPen(red);
    QPolygon curve;
    curve << QPoint(e.x0, e.y1);
    for (int k = 0; k < n; ++k)
        curve << QPoint(
            e.x0 + static_cast<int>(k * step),
            static_cast<int>(e.y1 - (e.y1 - e.y0) * WeibullCdf(k, term.m_dAlpha, term.m_dBeta)));
    dc.drawPolyline(curve);

    // Legend: each sample centred on its text's ink, a few pixels before
    // it, and the lower text clear of the border.
    const int h = (e.x0 - L) / 2;
    const int lx = L + (e.x0 - L) / 8;
    const int textX = lx + h + 4;
    const QString estimated = QStringLiteral("Estimated"), empirical = QStringLiteral("Empirical");
    const int inkBottom = TextInkRect(labelFont, textX, 0, estimated, TA_LEFT | TA_TOP).bottom();
    const int row1 = std::min(B - 5 * charHeight / 4, B - 6 - inkBottom);
    const int row2 = row1 - 7 * charHeight / 4;
    const int middle1 = TextInkRect(labelFont, textX, row1, estimated, TA_LEFT | TA_TOP).center().y();
    const int middle2 = TextInkRect(labelFont, textX, row2, empirical, TA_LEFT | TA_TOP).center().y();
    dc.setPen(red);
    dc.drawLine(lx, middle1, lx + h - 1, middle1);
    dc.setPen(black1);
    DrawAnchoredText(dc, textX, row1, estimated, TA_LEFT | TA_TOP);
    dc.setPen(teal);
    dc.setBrush(MakeSolidBrush(RGB(0, 200, 200)));
    dc.drawEllipse(QPoint(lx + (h + 1) / 2, middle2), 4, 4);
    dc.setPen(black1);
    DrawAnchoredText(dc, textX, row2, empirical, TA_LEFT | TA_TOP);

    // Observed waiting times, in rank order.
    dc.setPen(teal);
    const int m = static_cast<int>(term.m_pDays.size());
    for (int i = 1; i <= m; ++i) {
        const int x = e.x0 + static_cast<int>(term.m_pDays[i - 1] * step);
        const int y = static_cast<int>(e.y1 - (e.y1 - e.y0) * double(i) / m);
        dc.drawEllipse(QPoint(x, y), 4, 4);
    }

    dc.setPen(black1);
    dc.setFont(labelFont);
    DrawAnchoredText(dc, e.x1, B - 5, term.m_strStamp, TA_RIGHT | TA_BOTTOM);
    dc.restore();
}

void CTermGraphPlot::ReadOut(int x, int width, QString& date, QString& probability)
{
    PrepareDays();
    const int n = m_nGraphDays;
    if (!m_pTerm || n <= 0) {
        date = QStringLiteral("NA");
        probability = QStringLiteral("0.00");
        return;
    }
    const PlotEdges e = Edges(0, 0, width, 1);
    const double step = DayStep(e.x1 - e.x0);
    int t = 0;
    if (n > 1 && step > 0.0)
        t = std::clamp(static_cast<int>((x - e.x0) / step), 0, n - 1);
    if (x < e.x0)
        t = 0;
    date = DayText(m_pTerm->m_StartDate + DateTimeSpan(t, 0, 0, 0));
    probability = CFormat("%.2f", WeibullCdf(t, m_pTerm->m_dAlpha, m_pTerm->m_dBeta));
}
