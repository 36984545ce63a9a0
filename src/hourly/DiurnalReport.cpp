#include "hourly/DiurnalReport.h"

#include "climatology/VariableTables.h"
#include "output/GraphHelpers.h"
#include "output/LaidTexts.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"
#include "platform/text/CFormat.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetrics>
#include <QLine>
#include <QPoint>
#include <QPainter>
#include <QRect>
#include <QSize>

#include <array>
#include <vector>

#include <algorithm>

bool DiurnalShowsModel(int v)
{
    return (v >= 11 && v <= 21) || v == 39 || v == 42 || v == 43;
}

std::vector<int> DiurnalReportDays(int startMonth, int startDay, int endMonth, int endDay)
{
    const auto dayOf = [](int m, int d) {
        const QDate date(2000, std::clamp(m, 1, 12), 1);
        return date.dayOfYear() + std::clamp(d, 1, date.daysInMonth()) - 1;
    };
    const int s = dayOf(startMonth, startDay), e = dayOf(endMonth, endDay);
    std::vector<int> days;
    if (s <= e) {
        for (int d = s; d <= e; ++d)
            days.push_back(d);
    } else {
        for (int d = s; d <= 366; ++d)
            days.push_back(d);
        for (int d = 1; d <= e; ++d)
            days.push_back(d);
    }
    return days;
}

QString DiurnalReportText(const CDiurnalAnalysis& a, int v, const QString& varName, const DiurnalRunInfo& info)
{
    QString t = QStringLiteral("Vantrel Diurnal Report\r\n") + varName + QStringLiteral("\r\n");
    if (DiurnalShowsModel(v) && !info.model.isEmpty())
        t += QStringLiteral("Station: ") + info.station + QStringLiteral("   Model:") + info.model +
             QStringLiteral("\r\n\r\n");
    else
        t += QStringLiteral("Station: ") + info.station + QStringLiteral("\r\n\r\n");
    t += CFormat(" Time Frame: %d/%d - %d/%d\r\n", info.startMonth, info.startDay,
                           info.endMonth, info.endDay);
    t += CFormat(" Data Years: %d - %d\r\n\r\n", info.startYear, info.endYear);
    t += v == 23 ? QStringLiteral("               Mode Values by Hour of Day by Date\r\n")
                 : QStringLiteral("                Avg Values by Hour of Day by Date\r\n");
    t += QStringLiteral("                           Hour\r\n");
    // Each hour column is a five-character number and a blank, as in the rows.
    QString header = QStringLiteral("Date ");
    for (int h = 0; h < 24; ++h)
        header += CFormat("%5d ", h);
    t += header + QStringLiteral("\r\n") + QString(header.size(), QLatin1Char('-')) + QStringLiteral("\r\n");

    const CDiurnalAnalysis::DayArray* days = a.Days(v);
    const QByteArray format = QByteArray("%") + (v >= 0 && v < 100 ? kVariableFormats[v] : "") + ' ';
    for (int doy : DiurnalReportDays(info.startMonth, info.startDay, info.endMonth, info.endDay)) {
        const QDate date = QDate(2000, 1, 1).addDays(doy - 1);
        QString row = CFormat("%2d/%2d", date.month(), date.day());
        for (int h = 0; h < 24; ++h) {
            const CStatBucket* b = days ? &(*days)[static_cast<size_t>(doy - 1)].m_hours[static_cast<size_t>(h)]
                                        : nullptr;
            if (!b || b->m_nCount < 1 || format.size() < 3)
                row += QStringLiteral("      ");
            else
                row += CFormat(format.constData(), v == 23 ? b->m_dMode : b->m_dMean);
        }
        t += row + QStringLiteral("\r\n");
    }
    t += CFormat("\r\n%ld weather observations used.\r\n", info.observations) + info.stamp +
         QStringLiteral("\r\n");
    return t;
}

DiurnalGraphData DiurnalGraphValues(const CDiurnalAnalysis& a, int v)
{
    DiurnalGraphData g;
    const CDiurnalAnalysis::DayArray* days = a.Days(v);
    if (!days)
        return g;
    std::array<CStatBucket, 24> hours;
    for (const Day& day : *days)
        for (int h = 0; h < 24; ++h) {
            const CStatBucket& b = day.m_hours[static_cast<size_t>(h)];
            if (b.m_nCount < 1)
                continue;
            g.max = std::max(g.max, b.m_dMean);
            if (v == 23)
                for (double value : b.m_pValues)
                    hours[static_cast<size_t>(h)].Add(value);
            else
                hours[static_cast<size_t>(h)].Add(b.m_dMean);
        }
    if (v == 23) {
        g.max = 9;
        g.step = 1;
    } else {
        g.step = GetAxisTickStep(g.max);
    }
    for (int h = 0; h < 24; ++h) {
        CStatBucket& b = hours[static_cast<size_t>(h)];
        b.Finalize();
        g.value[static_cast<size_t>(h)] = b.m_nCount < 1 ? 0.0 : v == 23 ? b.m_dMode : b.m_dMean;
    }
    return g;
}

namespace {

// Clear pixels a text of the diurnal graph keeps off the lines and the
// other texts.
constexpr int kDiurnalTextGap = 2;

// Where the diurnal graph puts its plot, its ticks and every text.
struct DiurnalLayout
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int L = 0, R = 0, T = 0, B = 0; // the plot
    std::vector<QLine> ticks;
    std::vector<QPoint> curve;
    std::vector<LaidText> texts;
    // Where a text may go, and what is placed so far.
    QRect inside;
    LabelBoxes boxes{kDiurnalTextGap};
    // Every text there and whole.
    bool whole = true;

    // Places a text only inside the frame, clear of what is placed and a
    // space off a text on its row; false when it is left out.
    bool WriteIfClear(const QFont& font, int x, int y, const QString& text, int align, int escapement = 0)
    {
        const LaidText laid = LayText(font, x, y, text, align, escapement);
        if (laid.ink.isEmpty() || !inside.contains(laid.ink) || boxes.Overlap(laid.ink) ||
            std::any_of(texts.begin(), texts.end(), [&](const LaidText& t) { return TextsNear(t, laid); })) {
            return false;
        }
        boxes.AddText(laid.ink, font);
        texts.push_back(laid);
        return true;
    }
    // As above for a text the graph must show.
    void WriteNeeded(const QFont& font, int x, int y, const QString& text, int align, int escapement = 0)
    {
        whole = (text.trimmed().isEmpty() || WriteIfClear(font, x, y, text, align, escapement)) && whole;
    }
};

DiurnalLayout LayOutDiurnalGraph(int left, int top, int right, int bottom, const DiurnalGraphData& g, int v,
                                 const QString& varName, const DiurnalRunInfo& info, const QString& buildId)
{
    DiurnalLayout texts;
    const int gap = kDiurnalTextGap;
    const int L = left + (right - left) / 8;
    const int R = right - (L - left) / 10;
    const int T = top + (bottom - top) / 10;
    const int B = bottom - 2 * ((bottom - top) / 10);
    texts.left = left, texts.top = top, texts.right = right, texts.bottom = bottom;
    texts.L = L, texts.R = R, texts.T = T, texts.B = B;
    texts.whole = R > L && B > T;
    const QFont title = MakeGraphFont((T - top) / 2, (L - left) / 6, 700);
    const QFont small = MakeGraphFont((T - top) / 3, (L - left) / 10, 400);
    texts.inside = QRect(QPoint(left + 1 + gap, top + 1 + gap), QPoint(right - 2 - gap, bottom - 2 - gap));

    const int cx = L + (R - L) / 2;
    const int y1 = info.startYear, y2 = info.endYear;
    // The three title lines between the window's top edge and the plot,
    // which a curve may reach, a line's gap apart (at least four pixels).
    QFont titleFont = title;
    const QRect band(QPoint(L + 2 + gap, texts.inside.top()), QPoint(texts.inside.right(), T - 1 - gap));
    const std::vector<QString> titleLines = {
        info.station, y1 == y2 ? QString::number(y1) : CFormat("%d - %d", y1, y2),
        CFormat("%d/%d - %d/%d", info.startMonth, info.startDay, info.endMonth, info.endDay)};
    const std::vector<PlacedText> lines = FitTitleLines(titleFont, titleLines, cx, band, TA_BASELINE | TA_CENTER, 4);
    if (lines.size() != titleLines.size()) {
        texts.whole = false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        texts.whole = texts.whole && lines[i].text == titleLines[i];
        texts.WriteNeeded(titleFont, lines[i].anchor.x(), lines[i].anchor.y(), lines[i].text, TA_BASELINE | TA_CENTER);
    }

    // The variable upwards, no longer than the plot is high.
    QFont vertical = MakeGraphFont((L - left) / 4, (T - top) / 4, 700, 900);
    const QString fullName = (v == 23 ? QStringLiteral("Mode ") : QStringLiteral("Avg ")) + varName;
    const QString name = FitUpwardText(vertical, fullName, left + (L - left) / 3, (B + T) / 2, B - T);
    texts.whole = texts.whole && name == fullName;
    if (!name.isEmpty()) {
        texts.WriteNeeded(vertical, left + (L - left) / 3, (B + T) / 2, name, TA_BASELINE | TA_CENTER, 900);
    }

    // Value labels two clear pixels left of their ticks.
    const auto yOf = [&](double value) { return B - int(value / g.max * (B - T)); };
    const int tickLeft = L - (L - left) / 10;
    const int space = QFontMetrics(small).horizontalAdvance(QLatin1Char(' '));
    auto valueTick = [&](int y, const QString& label) {
        texts.ticks.push_back(QLine(tickLeft, y, L, y));
        texts.boxes.Add(QRect(QPoint(tickLeft, y), QPoint(L, y)));
        const int at = tickLeft - space;
        const int over = TextInkRect(small, at, y, label, TA_BASELINE | TA_RIGHT).right() - (tickLeft - 1 - gap);
        texts.WriteNeeded(small, at - std::max(0, over), y, label, TA_BASELINE | TA_RIGHT);
    };
    if (v == 23) {
        static const char* const labels[] = {"Calm", "NE", "E", "SE", "S", "SW", "W", "NW", "N"};
        for (int i = 0; i < 9; ++i) {
            valueTick(yOf(i), QString::fromLatin1(labels[i]));
        }
    } else if (B > T && g.max > 0 && g.step > 0) {
        for (int i = 0;; ++i) {
            const double value = i * g.step;
            const int y = yOf(value);
            if (y < T)
                break;
            valueTick(y, g.step < 1    ? CFormat("%.1f ", value)
                         : g.step < 10 ? CFormat("%.0f ", value)
                                       : CFormat("%5.0f ", value));
        }
    }

    // The hours, labelled two clear pixels below the even hours' ticks.
    const int xstep = (R - L) / 25;
    const auto xOf = [&](int h) { return L + xstep / 2 + h * xstep; };
    const int tickEnd = B + (bottom - B) / 10;
    int labelsBottom = std::max(tickEnd, B + 1);
    for (int h = 0; h < 24; ++h) {
        const int x = xOf(h);
        texts.ticks.push_back(QLine(x, B, x, tickEnd));
        texts.boxes.Add(QRect(QPoint(x, B), QPoint(x, tickEnd)));
        if (h % 2 == 0) {
            const QString label = QString::number(h);
            const int inkTop = TextInkRect(small, x, tickEnd, label, TA_TOP | TA_CENTER).top();
            const int y = tickEnd + std::max(0, tickEnd + 1 + gap - inkTop);
            if (texts.WriteIfClear(small, x, y, label, TA_TOP | TA_CENTER)) {
                labelsBottom = std::max(labelsBottom, texts.texts.back().ink.bottom());
            } else {
                texts.whole = false;
            }
        }
    }
    for (int h = 0; h < 24; ++h) {
        texts.curve.push_back(QPoint(xOf(h), yOf(g.value[static_cast<size_t>(h)])));
    }

    // Under the hour labels: "Hour of Day", where it stands or moved
    // sideways, and then smaller; then at the right the observations, the
    // model line above them and the stamp under them, each a text height
    // apart, as low as the frame lets them. Without a row for each the
    // stamp is left out first, then the model line.
    const int highest = labelsBottom + 1 + gap;
    const QString hours = QStringLiteral("Hour of Day");
    const int hoursY = B + 2 * ((bottom - B) / 3);
    bool hoursPlaced = false;
    for (const QFont& font : {title, small}) {
        const LabelBoxes::Placed placed =
            texts.boxes.Place({font}, cx, hoursY, hours, TA_BASELINE | TA_CENTER, texts.inside.left(), texts.inside.right());
        if (placed.clear && placed.text == hours && placed.box.top() >= highest &&
            placed.box.bottom() <= texts.inside.bottom()) {
            hoursPlaced = texts.WriteIfClear(font, placed.x, hoursY, hours, TA_BASELINE | TA_CENTER);
            break;
        }
    }
    texts.whole = texts.whole && hoursPlaced;

    const QString model = DiurnalShowsModel(v) && !info.model.isEmpty() ? QStringLiteral("Model: ") + info.model : QString();
    const QString observations = CFormat("%ld Wx Observations", info.observations);
    const QDateTime created = info.created.GetStatus() == DateTime::valid
                                  ? QDateTime(QDate(info.created.GetYear(), info.created.GetMonth(), info.created.GetDay()),
                                              QTime(info.created.GetHour(), info.created.GetMinute()))
                                  : QDateTime();
    const QString stamp = QStringLiteral("VT+5.0 build ") + buildId + QLatin1Char(' ') +
                          created.toString(QStringLiteral("MM/dd/yyyy-HH:mm"));
    const QFontMetrics metrics(small);
    const QRect ink = TextInkRect(small, 0, 0, model + observations + stamp, TA_BOTTOM | TA_LEFT);
    const int e = metrics.height();
    const int step = std::max(e, ink.height() + gap + 1);
    // The lowest row's anchor: the stamp's place, lifted clear of the frame.
    const int lowest = std::min(B + 6 * e, texts.inside.bottom() - ink.bottom());
    const int rows = ink.isEmpty() ? 0 : std::max(0, (lowest + ink.top() - highest) / step + 1);
    std::vector<QString> corner = {observations, stamp};
    if (!model.isEmpty()) {
        corner.insert(corner.begin(), model);
    }
    const size_t wanted = corner.size();
    if (size_t(rows) < corner.size()) {
        corner.pop_back();
    }
    if (size_t(rows) < corner.size() && !model.isEmpty()) {
        corner.erase(corner.begin());
    }
    corner.resize(std::min(corner.size(), size_t(rows)));
    texts.whole = texts.whole && corner.size() == wanted;
    for (size_t i = 0; i < corner.size(); ++i) {
        const int y = lowest - int(corner.size() - 1 - i) * step;
        texts.WriteNeeded(small, R - metrics.horizontalAdvance(corner[i]), y, corner[i], TA_BOTTOM | TA_LEFT);
    }
    texts.whole = texts.whole && LettersReadable(texts.texts);
    return texts;
}

} // namespace

QSize DiurnalGraphLeastSize(QSize shown, const DiurnalGraphData& data, int varIndex, const QString& varName,
                            const DiurnalRunInfo& info, const QString& buildId)
{
    return LeastWholeSize(shown, kMadeForShape, [&](QSize size) {
        return LayOutDiurnalGraph(0, 0, size.width(), size.height(), data, varIndex, varName, info, buildId).whole;
    });
}

void DrawDiurnalGraph(QPainter& dc, int left, int top, int right, int bottom, const DiurnalGraphData& g, int v,
                      const QString& varName, const DiurnalRunInfo& info, const QString& buildId)
{
    const DiurnalLayout lay = LayOutDiurnalGraph(left, top, right, bottom, g, v, varName, info, buildId);
    BeginGraphPainting(dc);
    const QPen thick = MakePen(PS_SOLID, 2, 0), thin = MakePen(PS_SOLID, 1, 0);
    dc.save();
    dc.setPen(thin);
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    DrawRectangle(dc, left, top, right, bottom);

    dc.setPen(thick);
    dc.drawLine(lay.R, lay.B, lay.L, lay.B);
    dc.drawLine(lay.L, lay.B, lay.L, lay.T);

    dc.setPen(thin);
    for (const QLine& tick : lay.ticks) {
        dc.drawLine(tick);
    }
    for (size_t h = 1; h < lay.curve.size(); ++h) {
        dc.drawLine(lay.curve[h - 1], lay.curve[h]);
    }
    DrawLaidTexts(dc, lay.texts);
    dc.restore();
}
