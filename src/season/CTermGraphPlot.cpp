#include "season/CTermGraphPlot.h"

#include "output/GraphHelpers.h"
#include "output/TextsApart.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"
#include "season/CTermAnalysis.h"
#include "season/CTermWeibullFit.h"

#include <QFontMetrics>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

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

void CTermGraphPlot::PrepareDays() const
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

CTermGraphPlot::Layout CTermGraphPlot::LayOut(int L, int T, int R, int B) const
{
    Layout lay;
    if (!m_pTerm || R <= L || B <= T)
        return lay;
    PrepareDays();
    const int W = R - L;
    const int H = B - T;
    const PlotEdges e = Edges(L, T, R, B);
    const CTermAnalysis& term = *m_pTerm;
    lay.x0 = e.x0, lay.x1 = e.x1, lay.y0 = e.y0, lay.y1 = e.y1;
    QFont titleFont = MakeGraphFont(H / 20, W / 60, 700, 0);
    const QFont axisFont = MakeGraphFont(W / 40, H / 40, 700, 900);
    const QFont labelFont = MakeGraphFont(H / 30, W / 100, 400, 0);
    // The lines the texts keep two clear pixels from: the wide frame (by
    // keeping inside it), the axes, the ticks and the legend's samples.
    std::vector<QRect> lines = {QRect(QPoint(e.x0, e.y0), QPoint(e.x0, e.y1)),
                                QRect(QPoint(e.x0, e.y1), QPoint(e.x1, e.y1))};

    const int xm = e.x0 + (e.x1 - e.x0) / 2;
    // The three title lines above the plot, two clear pixels above a point
    // at 1.0 (radius 4): stacked, else the later two side by side, in
    // letters no smaller than the smallest graph letters (a window scrolls
    // instead of writing them smaller).
    const QString years =
        term.m_pYears.empty()
            ? QString()
            : CFormat("%d - %d", term.m_pYears.front(), term.m_pYears.back());
    std::vector<QString> titles = {term.m_strTitle};
    if (!years.isEmpty())
        titles.push_back(years);
    titles.push_back(QStringLiteral("Waiting Time to Term Event"));
    const QRect band(QPoint(L + 4, T + 4), QPoint(R - 5, e.y0 - 7));
    // Smaller letters keep at least the face's own width.
    if (UprightStretch(titleFont) < 100)
        SetUprightStretch(titleFont, 100);
    const std::vector<PlacedText> placed = FitTitleLines(titleFont, titles, xm, band, TA_CENTER | TA_BASELINE, 2);
    bool titlesFitted = placed.size() == titles.size();
    for (size_t i = 0; i < placed.size(); ++i) {
        titlesFitted = titlesFitted && placed[i].text == titles[i];
        lay.texts.push_back(LayText(titleFont, placed[i].anchor.x(), placed[i].anchor.y(), placed[i].text,
                                    TA_CENTER | TA_BASELINE));
    }
    lay.texts.push_back(LayText(titleFont, xm, e.y1 + 2 * ((B - e.y1) / 3), QStringLiteral("Day of Year"),
                                TA_CENTER | TA_BASELINE));
    lay.texts.push_back(LayText(axisFont, L + (e.x0 - L) / 3, (e.y0 + e.y1) / 2, QStringLiteral("Probability"),
                                TA_CENTER | TA_BASELINE, 900));

    // Probability axis: each label's ink two clear pixels short of its tick.
    const QFontMetrics labelMetrics(labelFont);
    const int charHeight = labelMetrics.height();
    const int tickLeft = e.x0 - (e.x0 - L) / 10;
    for (int i = 1; i <= 10; ++i) {
        const int y = e.y1 - (i * (e.y1 - e.y0)) / 10;
        lay.ticks.push_back(QLine(e.x0, y, tickLeft, y));
        lines.push_back(QRect(QPoint(tickLeft, y), QPoint(e.x0, y)));
        const QString label = CFormat("%.1f", i / 10.0);
        const int inkRight = TextInkRect(labelFont, tickLeft - 2, y + charHeight / 4, label, TA_RIGHT | TA_BASELINE).right();
        lay.texts.push_back(LayText(labelFont, tickLeft - 2 - std::max(0, inkRight - (tickLeft - 3)),
                                    y + charHeight / 4, label, TA_RIGHT | TA_BASELINE));
    }

    // Day axis: a labelled tick at the start, at each first of a month, and
    // at every day of a short axis; each label two clear pixels under its
    // tick, every other one a row lower.
    const int n = m_nGraphDays;
    const double step = DayStep(e.x1 - e.x0);
    const int majorEnd = e.y1 + (B - e.y1) / 10;
    const int minorEnd = e.y1 + (B - e.y1) / 15;
    int labels = 0;
    for (int k = 0; k < n; ++k) {
        const int x = e.x0 + static_cast<int>(k * step);
        const DateTime date = term.m_StartDate + DateTimeSpan(k, 0, 0, 0);
        if (k == 0 || date.GetDay() == 1 || n < 12) {
            lay.ticks.push_back(QLine(x, e.y1, x, majorEnd));
            lines.push_back(QRect(QPoint(x, e.y1), QPoint(x, majorEnd)));
            const QString label = CFormat("%d/%d", date.GetMonth(), date.GetDay());
            const int inkTop = TextInkRect(labelFont, x, majorEnd, label, TA_CENTER | TA_TOP).top();
            const int y = majorEnd + std::max(0, majorEnd + 3 - inkTop) + (labels % 2 == 1 ? charHeight : 0);
            // A label at the right end is moved in to stay whole, two clear
            // pixels off the wide frame.
            const QRect box = TextInkRect(labelFont, x, y, label, TA_CENTER | TA_TOP);
            lay.texts.push_back(LayText(labelFont, x + std::min(0, R - 5 - box.right()), y, label, TA_CENTER | TA_TOP));
            ++labels;
        } else {
            lay.ticks.push_back(QLine(x, e.y1, x, minorEnd));
            lines.push_back(QRect(QPoint(x, e.y1), QPoint(x, minorEnd)));
        }
    }

    // Legend: each sample centred on its text's ink, a few pixels before
    // it, and the lower text clear of the border.
    const int h = (e.x0 - L) / 2;
    const int lx = L + (e.x0 - L) / 8;
    const int textX = lx + h + 4;
    const QString estimated = QStringLiteral("Estimated"), empirical = QStringLiteral("Empirical");
    const int inkBottom = TextInkRect(labelFont, textX, 0, estimated, TA_LEFT | TA_TOP).bottom();
    const int row1 = std::min(B - 5 * charHeight / 4, B - 6 - inkBottom);
    const int row2 = row1 - 7 * charHeight / 4;
    lay.texts.push_back(LayText(labelFont, textX, row1, estimated, TA_LEFT | TA_TOP));
    lay.texts.push_back(LayText(labelFont, textX, row2, empirical, TA_LEFT | TA_TOP));
    lay.sampleLine = QLine(lx, lay.texts[lay.texts.size() - 2].ink.center().y(), lx + h - 1,
                           lay.texts[lay.texts.size() - 2].ink.center().y());
    lay.sampleDot = QPoint(lx + (h + 1) / 2, lay.texts.back().ink.center().y());
    lines.push_back(QRect(lay.sampleLine.p1(), lay.sampleLine.p2()).adjusted(0, -1, 0, 1));
    lines.push_back(QRect(lay.sampleDot - QPoint(4, 4), lay.sampleDot + QPoint(4, 4)));

    lay.texts.push_back(LayText(labelFont, e.x1, B - 5, term.m_strStamp, TA_RIGHT | TA_BOTTOM));
    lay.whole = titlesFitted && e.x1 > e.x0 && e.y1 > e.y0 &&
                TextsApart(lay.texts, QRect(QPoint(L + 4, T + 4), QPoint(R - 5, B - 5)), lines, 2) &&
                LettersReadable(lay.texts);
    return lay;
}

QSize CTermGraphPlot::LeastSize(QSize shown, const LeastSizeGuess& guess) const
{
    if (!m_pTerm)
        return QSize(0, 0);
    return LeastWholeSize(shown, kMadeForShape, [this](QSize size) {
        return LayOut(0, 0, size.width(), size.height()).whole;
    }, guess);
}

void CTermGraphPlot::DrawGraph(QPainter& dc, int L, int T, int R, int B)
{
    if (!m_pTerm || R <= L || B <= T)
        return;
    const Layout lay = LayOut(L, T, R, B);
    const CTermAnalysis& term = *m_pTerm;
    const int n = m_nGraphDays;
    const double step = DayStep(lay.x1 - lay.x0);

    dc.save();
    BeginGraphPainting(dc);
    const QPen black2 = MakePen(PS_SOLID, 2, RGB(0, 0, 0));
    const QPen black1 = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    const QPen teal = MakePen(PS_SOLID, 1, RGB(0, 200, 200));
    const QPen red = MakePen(PS_SOLID, 2, RGB(200, 0, 0));

    // Page and border.
    dc.setPen(black2);
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    DrawRectangle(dc, L, T, R, B);
    dc.setBrush(Qt::NoBrush);
    dc.drawPolyline(QPolygon(
        {QPoint(L, T), QPoint(L, B - 1), QPoint(R - 1, B - 1), QPoint(R - 1, T), QPoint(L, T)}));

    // Axes and ticks.
    dc.drawPolyline(QPolygon({QPoint(lay.x1, lay.y1), QPoint(lay.x0, lay.y1), QPoint(lay.x0, lay.y0)}));
    dc.setPen(black1);
    for (const QLine& tick : lay.ticks)
        dc.drawLine(tick);

    // Fitted curve; the start day is day 0 here.
    dc.setPen(red);
    QPolygon curve;
    curve << QPoint(lay.x0, lay.y1);
    for (int k = 0; k < n; ++k)
        curve << QPoint(
            lay.x0 + static_cast<int>(k * step),
            static_cast<int>(lay.y1 - (lay.y1 - lay.y0) * WeibullCdf(k, term.m_dAlpha, term.m_dBeta)));
    dc.drawPolyline(curve);

    // The legend's samples.
    dc.drawLine(lay.sampleLine);
    dc.setPen(teal);
    dc.setBrush(MakeSolidBrush(RGB(0, 200, 200)));
    dc.drawEllipse(lay.sampleDot, 4, 4);

    // Observed waiting times, in rank order.
    const int m = static_cast<int>(term.m_pDays.size());
    for (int i = 1; i <= m; ++i) {
        const int x = lay.x0 + static_cast<int>(term.m_pDays[i - 1] * step);
        const int y = static_cast<int>(lay.y1 - (lay.y1 - lay.y0) * double(i) / m);
        dc.drawEllipse(QPoint(x, y), 4, 4);
    }

    dc.setPen(black1);
    DrawLaidTexts(dc, lay.texts);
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
