#include "hourly/DiurnalReport.h"

#include "climatology/VariableTables.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>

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

// What the diurnal graph has written so far, and where a text may go.
struct DiurnalTexts
{
    QPainter& dc;
    QRect inside;
    LabelBoxes boxes{kDiurnalTextGap};

    // Writes a text only inside the frame and clear of what is written;
    // false when it is left out.
    bool WriteIfClear(int x, int y, const QString& text, int align, int escapement = 0)
    {
        const QRect box = TextInkRect(dc.font(), x, y, text, align, escapement);
        if (box.isEmpty() || !inside.contains(box) || boxes.Overlap(box)) {
            return false;
        }
        DrawAnchoredText(dc, x, y, text, align, escapement);
        boxes.Add(box);
        return true;
    }
};

} // namespace

void DrawDiurnalGraph(QPainter& dc, int left, int top, int right, int bottom, const DiurnalGraphData& g, int v,
                      const QString& varName, const DiurnalRunInfo& info, const QString& buildId)
{
    BeginGraphPainting(dc);
    const int gap = kDiurnalTextGap;
    const int L = left + (right - left) / 8;
    const int R = right - (L - left) / 10;
    const int T = top + (bottom - top) / 10;
    const int B = bottom - 2 * ((bottom - top) / 10);
    const QPen thick = MakePen(PS_SOLID, 2, 0), thin = MakePen(PS_SOLID, 1, 0);
    const QFont title = MakeGraphFont((T - top) / 2, (L - left) / 6, 700);
    const QFont small = MakeGraphFont((T - top) / 3, (L - left) / 10, 400);

    dc.save();
    dc.setPen(thin);
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    DrawRectangle(dc, left, top, right, bottom);

    dc.setPen(thick);
    dc.drawLine(R, B, L, B);
    dc.drawLine(L, B, L, T);

    DiurnalTexts texts{dc, QRect(QPoint(left + 1 + gap, top + 1 + gap), QPoint(right - 2 - gap, bottom - 2 - gap))};
    dc.setPen(thin);
    const int cx = L + (R - L) / 2;
    const int y1 = info.startYear, y2 = info.endYear;
    // The three title lines between the window's top edge and the plot,
    // which a curve may reach, a line's gap apart (at least four pixels).
    QFont titleFont = title;
    const QRect band(QPoint(L + 2 + gap, texts.inside.top()), QPoint(texts.inside.right(), T - 1 - gap));
    const std::vector<PlacedText> lines = FitTitleLines(
        titleFont,
        {info.station, y1 == y2 ? QString::number(y1) : CFormat("%d - %d", y1, y2),
         CFormat("%d/%d - %d/%d", info.startMonth, info.startDay, info.endMonth, info.endDay)},
        cx, band, TA_BASELINE | TA_CENTER, 4);
    dc.setFont(titleFont);
    for (const PlacedText& line : lines) {
        texts.WriteIfClear(line.anchor.x(), line.anchor.y(), line.text, TA_BASELINE | TA_CENTER);
    }

    // The variable upwards, no longer than the plot is high.
    QFont vertical = MakeGraphFont((L - left) / 4, (T - top) / 4, 700, 900);
    const QString name = FitUpwardText(vertical, (v == 23 ? QStringLiteral("Mode ") : QStringLiteral("Avg ")) + varName,
                                       left + (L - left) / 3, (B + T) / 2, B - T);
    if (!name.isEmpty()) {
        dc.setFont(vertical);
        texts.WriteIfClear(left + (L - left) / 3, (B + T) / 2, name, TA_BASELINE | TA_CENTER, 900);
    }

    // Value labels two clear pixels left of their ticks; one without room
    // beside the one below it is left out.
    dc.setFont(small);
    const auto yOf = [&](double value) { return B - int(value / g.max * (B - T)); };
    const int tickLeft = L - (L - left) / 10;
    auto valueTick = [&](int y, const QString& label) {
        dc.setPen(thin);
        dc.drawLine(tickLeft, y, L, y);
        texts.boxes.Add(QRect(QPoint(tickLeft, y), QPoint(L, y)));
        const int at = tickLeft - TextExtent(dc, QStringLiteral(" ")).width();
        const int over = TextInkRect(dc.font(), at, y, label, TA_BASELINE | TA_RIGHT).right() - (tickLeft - 1 - gap);
        texts.WriteIfClear(at - std::max(0, over), y, label, TA_BASELINE | TA_RIGHT);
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
        dc.setPen(thin);
        dc.drawLine(x, B, x, tickEnd);
        texts.boxes.Add(QRect(QPoint(x, B), QPoint(x, tickEnd)));
        if (h % 2 == 0) {
            const QString label = QString::number(h);
            const int inkTop = TextInkRect(dc.font(), x, tickEnd, label, TA_TOP | TA_CENTER).top();
            const int y = tickEnd + std::max(0, tickEnd + 1 + gap - inkTop);
            if (texts.WriteIfClear(x, y, label, TA_TOP | TA_CENTER)) {
                labelsBottom = std::max(labelsBottom, TextInkRect(dc.font(), x, y, label, TA_TOP | TA_CENTER).bottom());
            }
        }
    }
    dc.setPen(thin);
    for (int h = 1; h < 24; ++h)
        dc.drawLine(xOf(h - 1), yOf(g.value[static_cast<size_t>(h - 1)]), xOf(h),
                    yOf(g.value[static_cast<size_t>(h)]));

    // Under the hour labels: "Hour of Day", where it stands or moved
    // sideways, and then smaller; then at the right the observations, the
    // model line above them and the stamp under them, each a text height
    // apart, as low as the frame lets them. Without a row for each the
    // stamp is left out first, then the model line.
    const int highest = labelsBottom + 1 + gap;
    const QString hours = QStringLiteral("Hour of Day");
    const int hoursY = B + 2 * ((bottom - B) / 3);
    dc.setPen(thin);
    for (const QFont& font : {title, small}) {
        const LabelBoxes::Placed placed =
            texts.boxes.Place({font}, cx, hoursY, hours, TA_BASELINE | TA_CENTER, texts.inside.left(), texts.inside.right());
        if (placed.clear && placed.text == hours && placed.box.top() >= highest &&
            placed.box.bottom() <= texts.inside.bottom()) {
            dc.setFont(font);
            texts.WriteIfClear(placed.x, hoursY, hours, TA_BASELINE | TA_CENTER);
            break;
        }
    }

    dc.setFont(small);
    const QString model = DiurnalShowsModel(v) && !info.model.isEmpty() ? QStringLiteral("Model: ") + info.model : QString();
    const QString observations = CFormat("%ld Wx Observations", info.observations);
    const QDateTime created = info.created.GetStatus() == DateTime::valid
                                  ? QDateTime(QDate(info.created.GetYear(), info.created.GetMonth(), info.created.GetDay()),
                                              QTime(info.created.GetHour(), info.created.GetMinute()))
                                  : QDateTime();
    const QString stamp = QStringLiteral("VT+5.0 build ") + buildId + QLatin1Char(' ') +
                          created.toString(QStringLiteral("MM/dd/yyyy-HH:mm"));
    const QRect ink = TextInkRect(small, 0, 0, model + observations + stamp, TA_BOTTOM | TA_LEFT);
    const int e = TextExtent(dc, observations).height();
    const int step = std::max(e, ink.height() + gap + 1);
    // The lowest row's anchor: the stamp's place, lifted clear of the frame.
    const int lowest = std::min(B + 6 * e, texts.inside.bottom() - ink.bottom());
    const int rows = ink.isEmpty() ? 0 : std::max(0, (lowest + ink.top() - highest) / step + 1);
    std::vector<QString> corner = {observations, stamp};
    if (!model.isEmpty()) {
        corner.insert(corner.begin(), model);
    }
    if (size_t(rows) < corner.size()) {
        corner.pop_back();
    }
    if (size_t(rows) < corner.size() && !model.isEmpty()) {
        corner.erase(corner.begin());
    }
    corner.resize(std::min(corner.size(), size_t(rows)));
    for (size_t i = 0; i < corner.size(); ++i) {
        const int y = lowest - int(corner.size() - 1 - i) * step;
        texts.WriteIfClear(R - TextExtent(dc, corner[i]).width(), y, corner[i], TA_BOTTOM | TA_LEFT);
    }
    dc.restore();
}
