#include "hourly/DiurnalReport.h"

#include "climatology/VariableTables.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

#include <array>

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

void DrawDiurnalGraph(QPainter& dc, int left, int top, int right, int bottom, const DiurnalGraphData& g, int v,
                      const QString& varName, const DiurnalRunInfo& info, const QString& buildId)
{
    BeginGraphPainting(dc);
    const int L = left + (right - left) / 8;
    const int R = right - (L - left) / 10;
    const int T = top + (bottom - top) / 10;
    const int B = bottom - 2 * ((bottom - top) / 10);
    const QPen thick = MakePen(PS_SOLID, 2, 0), thin = MakePen(PS_SOLID, 1, 0);
    const QString face = QStringLiteral("helvetica");
    const QFont title = MakeFont({face, (T - top) / 2, (L - left) / 6, 700, 0});
    const QFont vertical = MakeFont({face, (L - left) / 4, (T - top) / 4, 700, 900});
    const QFont small = MakeFont({face, (T - top) / 3, (L - left) / 10, 400, 0});

    dc.save();
    dc.setPen(thin);
    dc.setBrush(MakeSolidBrush(RGB(255, 255, 255)));
    DrawRectangle(dc, left, top, right, bottom);

    dc.setPen(thick);
    dc.drawLine(R, B, L, B);
    dc.drawLine(L, B, L, T);

    dc.setPen(thin);
    const int cx = L + (R - L) / 2;
    const int y1 = info.startYear, y2 = info.endYear;
    const QString titles[3] = {
        info.station, y1 == y2 ? QString::number(y1) : CFormat("%d - %d", y1, y2),
        CFormat("%d/%d - %d/%d", info.startMonth, info.startDay, info.endMonth, info.endDay)};
    // The three title lines stacked by their ink between the window's top
    // edge and the plot, which a curve may reach, two clear pixels off each
    // and a line's gap apart (the font's leading, a fifth of its height, at
    // least four pixels); a smaller title font when they do not fit.
    QFont titleFont = title;
    const int room = (T - 3) - (top + 3) + 1;
    std::array<QRect, 3> inks;
    int free = 0;
    int lineGap = 4;
    for (;;) {
        const QFontMetrics metrics(titleFont);
        lineGap = std::max({4, metrics.leading(), metrics.height() / 5});
        int inkHeight = 0;
        for (size_t i = 0; i < 3; ++i) {
            inks[i] = TextInkRect(titleFont, cx, 0, titles[i], TA_BASELINE | TA_CENTER);
            inkHeight += inks[i].height();
        }
        free = room - inkHeight;
        if (free >= 2 * lineGap || titleFont.pixelSize() <= 4)
            break;
        titleFont.setPixelSize(titleFont.pixelSize() - 1);
    }
    // Spare room widens the gaps a little; the block stands in the middle.
    const int gap = lineGap + std::max(0, free - 2 * lineGap) / 4;
    int inkTop = top + 3 + std::max(0, free - 2 * gap) / 2;
    dc.setFont(titleFont);
    for (size_t i = 0; i < 3; ++i) {
        DrawAnchoredText(dc, cx, inkTop - inks[i].top(), titles[i], TA_BASELINE | TA_CENTER);
        inkTop += inks[i].height() + gap;
    }
    dc.setFont(title);
    DrawAnchoredText(dc, cx, B + 2 * ((bottom - B) / 3), QStringLiteral("Hour of Day"), TA_BASELINE | TA_CENTER);

    dc.setFont(vertical);
    DrawAnchoredText(dc, left + (L - left) / 3, (B + T) / 2,
                     (v == 23 ? QStringLiteral("Mode ") : QStringLiteral("Avg ")) + varName, TA_BASELINE | TA_CENTER,
                     900);

    dc.setFont(small);
    const auto yOf = [&](double value) { return B - int(value / g.max * (B - T)); };
    const int tickLeft = L - (L - left) / 10;
    if (v == 23) {
        static const char* const labels[] = {"Calm", "NE", "E", "SE", "S", "SW", "W", "NW", "N"};
        for (int i = 0; i < 9; ++i) {
            const int y = yOf(i);
            dc.drawLine(tickLeft, y, L, y);
            // A space off the tick, as the numbers' own trailing space.
            const QString label = QString::fromLatin1(labels[i]);
            const int x = tickLeft - TextExtent(dc, QStringLiteral(" ")).width();
            const int over = TextInkRect(dc.font(), x, y, label, TA_BASELINE | TA_RIGHT).right() - (tickLeft - 3);
            DrawAnchoredText(dc, x - std::max(0, over), y, label, TA_BASELINE | TA_RIGHT);
        }
    } else if (B >= T && g.step > 0) {
        for (int i = 0;; ++i) {
            const double value = i * g.step;
            const int y = yOf(value);
            if (y < T)
                break;
            dc.drawLine(tickLeft, y, L, y);
            const QString label = g.step < 1    ? CFormat("%.1f ", value)
                                  : g.step < 10 ? CFormat("%.0f ", value)
                                                : CFormat("%5.0f ", value);
            // Its trailing space keeps it off the tick; two clear pixels at least.
            const int over = TextInkRect(dc.font(), tickLeft, y, label, TA_BASELINE | TA_RIGHT).right() - (tickLeft - 3);
            DrawAnchoredText(dc, tickLeft - std::max(0, over), y, label, TA_BASELINE | TA_RIGHT);
        }
    }

    const int xstep = (R - L) / 25;
    const auto xOf = [&](int h) { return L + xstep / 2 + h * xstep; };
    for (int h = 0; h < 24; ++h) {
        const int x = xOf(h);
        dc.drawLine(x, B, x, B + (bottom - B) / 10);
        if (h % 2 == 0) {
            // Two clear pixels below the tick's end.
            const int tickEnd = B + (bottom - B) / 10;
            const QString label = QString::number(h);
            const int inkTop = TextInkRect(dc.font(), x, tickEnd, label, TA_TOP | TA_CENTER).top();
            DrawAnchoredText(dc, x, tickEnd + std::max(0, tickEnd + 3 - inkTop), label, TA_TOP | TA_CENTER);
        }
    }
    for (int h = 1; h < 24; ++h)
        dc.drawLine(xOf(h - 1), yOf(g.value[static_cast<size_t>(h - 1)]), xOf(h),
                    yOf(g.value[static_cast<size_t>(h)]));

    QStringList lines;
    std::vector<int> rows;
    if (DiurnalShowsModel(v) && !info.model.isEmpty()) {
        lines << QStringLiteral("Model: ") + info.model;
        rows.push_back(4);
    }
    lines << CFormat("%ld Wx Observations", info.observations);
    rows.push_back(5);
    const QDateTime created = info.created.GetStatus() == DateTime::valid
                                  ? QDateTime(QDate(info.created.GetYear(), info.created.GetMonth(), info.created.GetDay()),
                                              QTime(info.created.GetHour(), info.created.GetMinute()))
                                  : QDateTime();
    lines << QStringLiteral("VT+5.0 build ") + buildId + QLatin1Char(' ') +
                 created.toString(QStringLiteral("MM/dd/yyyy-HH:mm"));
    rows.push_back(6);
    // Lifted together when the last would come within two clear pixels of
    // the frame's bottom line.
    const QSize lastExt = TextExtent(dc, lines.back());
    const int lift = std::max(0, TextInkRect(dc.font(), R - lastExt.width(), B + rows.back() * lastExt.height(),
                                             lines.back(), TA_BOTTOM | TA_LEFT)
                                         .bottom() -
                                     (bottom - 4));
    for (int i = 0; i < lines.size(); ++i) {
        const QSize ext = TextExtent(dc, lines[i]);
        DrawAnchoredText(dc, R - ext.width(), B + rows[static_cast<size_t>(i)] * ext.height() - lift, lines[i],
                         TA_BOTTOM | TA_LEFT);
    }
    dc.restore();
}
