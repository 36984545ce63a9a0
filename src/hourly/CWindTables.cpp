/*
 * Tallies wind observations by direction, speed and hour of day and turns the tallies into two
 * text reports and the data of the wind roses. RunWindsReport drives it: it saves the run, lets
 * ReadWindRows feed date-ordered weather rows through CWindTables::Enter, and then formats the
 * results. Each accepted entry goes into a 16-direction table, behind the frequency report and the
 * roses, and where it fits into an 8-direction table by calendar day, behind the speed and
 * direction report. Finish must follow the last row before the day counts are read. Percentages
 * and means are worked out on request and are empty for a period without entries.
 */
#include "hourly/CWindTables.h"

#include "climatology/CPeriodStats.h"
#include "climatology/ClimReportFrame.h"
#include "database/CReportOptionsSet.h"
#include "database/CRunSave.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "output/ReportHeader.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "platform/text/NoValue.h"
#include "platform/time/FixedCalendar.h"

#include <QFile>

#include <algorithm>

namespace {

// Saved options are looked up and stored under this number, so changing it would leave options
// already stored under the old one unread.
constexpr short kWindsReport = 14;

// First day index (fixed 366-day calendar) of each month.
int FixedDayIndex(int month, int day)
{
    // The clamp keeps the table lookup within months 1 to 12. The day is not checked here, so
    // callers pass one that the month has.
    return kFixedMonthStart[std::clamp(month, 1, 12)] + day - 1;
}

const char* const kPeriodLines[6] = {
    "                          Hourly Period: 0000 - 0300 hours\n\n",
    "                          Hourly Period: 0400 - 0700 hours\n\n",
    "                          Hourly Period: 0800 - 1100 hours\n\n",
    "                          Hourly Period: 1200 - 1500 hours (and daily observations)\n\n",
    "                          Hourly Period: 1600 - 1900 hours\n\n",
    "                          Hourly Period: 2000 - 2300 hours\n\n",
};

// "%d%%" of count / base truncated in single precision; no value of no
// base.
QString TruncatedPercentText(double count, double base)
{
    // Testing first keeps the division below from running on a zero base. The cast then drops the
    // fraction: 2 of 3 prints 66%, not 67%.
    if (!PercentOf(count, base))
        return QString::fromLatin1(kNoValueText);
    return CFormat("%d%%", int(float(count) / float(base) * 100.0f));
}

// The two closing lines' days line, the same in both reports.
QString DaysLine(const CWindTables& t)
{
    return CFormat("%d days (%d w/ complete wind dirs - ", t.m_nDays, t.m_nCompleteDays) +
           TruncatedPercentText(t.m_nCompleteDays, t.m_nDays) + QStringLiteral(")\n");
}

} // namespace

// The order is part of the contract: position i must name the same option that Value(i) and
// SetValue(i) handle. The names are also the stored keys, so renaming one loses its saved values.
const char* const WindOptions::kNames[8] = {"wind_0_4",   "wind_4_8",   "wind_8_12",   "wind_12_16",
                                            "wind_16_20", "wind_20_0", "splitGraphs", "windsType"};

int WindOptions::Value(int i) const
{
    // Indexes 0 to 5 are the hour periods, 6 is the split flag and 7 the wind type, matching
    // kNames.
    return i < 6 ? hours[static_cast<size_t>(i)] : i == 6 ? split : windsType;
}

void WindOptions::SetValue(int i, int value)
{
    // The index must be 0 to 7, since a negative one would reach outside the hours array. Only the
    // wind type is clamped; the other options count as on for any nonzero value.
    if (i < 6)
        hours[static_cast<size_t>(i)] = value;
    else if (i == 6)
        split = value;
    else
        windsType = std::clamp(value, 0, 2);
}

bool WindOptions::AllHours() const
{
    return std::all_of(hours.begin(), hours.end(), [](int h) { return h != 0; });
}

WindOptions WindOptions::Saved(CVantrelSet* ws)
{
    WindOptions o;
    QString value;
    // The first name serves as a probe: when it was not saved, the defaults are returned without
    // asking for the rest.
    if (!CRunSave::GetOption(0, kWindsReport, QString::fromLatin1(kNames[0]), &value, ws))
        return o;
    for (int i = 0; i < 8; ++i) {
        value.clear();
        // An option missing on its own keeps its default. Text that is not a number becomes 0,
        // which switches a period or the split off.
        if (CRunSave::GetOption(0, kWindsReport, QString::fromLatin1(kNames[i]), &value, ws))
            o.SetValue(i, value.trimmed().toInt());
    }
    return o;
}

WindRow WindRow::Read(const CWxSet& wx)
{
    WindRow r;
    const DateTime& obs = wx.m_ObsDate;
    r.year = obs.GetYear();
    r.month = obs.GetMonth();
    r.day = obs.GetDay();
    r.hour = obs.GetHour();
    r.minute = obs.GetMinute();
    // The result serves directly as a zero-based index into the per-day tables.
    r.dayIndex = GetDayOfYear(obs) - 1;
    // The field's address answers the null question and the value is passed beside it. Keeping
    // null apart from 0 matters, because 0 is a calm wind while null means nothing was recorded.
    const auto value = [&wx](const void* field, long v) -> std::optional<int> {
        if (wx.IsFieldNull(field))
            return std::nullopt;
        return int(v);
    };
    r.ws = value(&wx.m_WS, wx.m_WS);
    r.wdir = value(&wx.m_WDir, wx.m_WDir);
    r.corct2 = value(&wx.m_CORCT2, wx.m_CORCT2);
    r.gustSpd = value(&wx.m_GustSpd, wx.m_GustSpd);
    r.gustDir = value(&wx.m_GustDir, wx.m_GustDir);
    return r;
}

int WindSpeedClass(int mph)
{
    // Class 0 is kept for calm, and the direction totals leave it out by summing classes 1 to 9.
    return mph < 1 ? 0 : RoseSpeedClass(mph);
}

int DailyWindSpeedClass(int mph)
{
    // The limits are inclusive: 12 mph is class 2 and 13 mph is class 3. Anything above 24 falls
    // through to class 5.
    static const int kUpper[5] = {3, 7, 12, 18, 24};
    for (int c = 0; c < 5; ++c)
        if (mph <= kUpper[c])
            return c;
    return 5;
}

int CodeOfAzimuth(int degrees)
{
    // Adding half an octant centres each sector on its compass point: 22 degrees is still north
    // and 23 is already northeast. The remainder folds the top of the circle back, so 350 gives
    // 372.5 / 45 = 8, then 0, which is returned as code 8.
    const int octant = int((degrees + 22.5) / 45.0) % 8; // 0 north
    return octant == 0 ? 8 : octant;
}

CWindTables::CWindTables(const WindOptions& options)
    : m_options(options), m_dayCount(kDays), m_daySpeed(kDays)
{
    for (auto& day : m_dayCount)
        for (auto& row : day)
            row.fill(0);
    for (auto& day : m_daySpeed)
        day.fill(0.0);
}

void CWindTables::Enter(const WindRow& r)
{
    // A row without an average speed is dropped whole, even in a gusts run, and does not make its
    // day count.
    if (!r.ws)
        return;
    const int period = std::clamp(WindHourPeriod(r.hour), 0, 5);
    const int d = r.dayIndex;
    // A day is recognised by its index changing from the previous row, so rows must arrive in date
    // order. The flag added here belongs to the day just left; it starts at 0, so the first row
    // adds nothing. Each new day is taken as complete until Pass meets an entry without a
    // direction.
    if (d != m_previousDay) {
        m_nCompleteDays += m_dayFlag;
        ++m_nDays;
        m_dayFlag = 1;
        m_previousDay = d;
    }
    // This test comes after the day count, so a day with rows only in unselected hours still
    // counts as a day.
    if (!m_options.hours[static_cast<size_t>(period)])
        return;

    if (m_options.windsType != 1) {
        std::optional<int> sector;
        // The azimuth, when it lies within 0 to 360, wins over the 8-point code. A code outside 1
        // to 8 gives sector 0 only when the azimuth is null, which lets a calm observation be
        // entered. An azimuth present but out of range leaves the sector empty, and Pass then
        // marks the day incomplete.
        const bool azimuthOk = r.corct2 && *r.corct2 >= 0 && *r.corct2 <= 360;
        if (azimuthOk) {
            sector = RoseDirectionOfAzimuth(*r.corct2);
        } else if (r.wdir) {
            // Codes 1 NE .. 8 N; 9 and anything else is calm or unknown.
            if (*r.wdir >= 1 && *r.wdir <= 8)
                sector = SectorOfCode(*r.wdir);
            else if (!r.corct2)
                sector = 0;
        }
        // The per-day table goes by the recorded code, not by one derived from the azimuth. A
        // moving wind with an azimuth but no code is passed as code 0 and enters only the
        // 16-direction table.
        Pass(d, period, sector, r.wdir.value_or(0), *r.ws);
    }
    // With wind type 2 this runs as well as the block above, so one row can make two entries;
    // Possible counts 48 a day for that reason.
    if (m_options.windsType != 0) {
        std::optional<int> sector;
        int code = 0;
        // Gusts need both a direction and a speed. If either is missing the sector stays empty,
        // and the speed of 0 passed in its place is never tallied.
        if (r.gustDir && r.gustSpd && *r.gustDir >= 0) {
            sector = RoseDirectionOfAzimuth(*r.gustDir);
            code = CodeOfAzimuth(*r.gustDir);
        }
        Pass(d, period, sector, code, r.gustSpd.value_or(0));
    }
}

void CWindTables::Pass(int d, int period, std::optional<int> sector, int code, int speed)
{
    // One entry without a direction makes the whole day incomplete, since only the next day's
    // first row sets the flag again. The entry itself is not counted anywhere.
    if (!sector) {
        m_dayFlag = 0;
        return;
    }
    if (d >= 0 && d < kDays) {
        auto& day = m_dayCount[static_cast<size_t>(d)];
        // Calm goes to rows 9 and 10 whatever the code, and adds nothing to the speed sums.
        // Otherwise code 2 at 10 mph raises class 2 and the all-classes column of rows 2 and 10,
        // and adds 10 to both speed sums. Codes outside 1 to 9, and code 9 at 1 to 3 mph, are left
        // out here but still reach the 16-direction table below, so m_nDayEntries can be smaller
        // than m_entered[kAll].
        if (speed <= 0) {
            ++day[9][0];
            ++day[9][6];
            ++day[10][0];
            ++day[10][6];
            ++m_nDayEntries;
        } else if (code >= 1 && code <= 9 && !(code == 9 && speed <= 3)) {
            const int c = DailyWindSpeedClass(speed);
            ++day[static_cast<size_t>(code)][static_cast<size_t>(c)];
            ++day[static_cast<size_t>(code)][6];
            ++day[10][static_cast<size_t>(c)];
            ++day[10][6];
            m_daySpeed[static_cast<size_t>(d)][static_cast<size_t>(code)] += speed;
            m_daySpeed[static_cast<size_t>(d)][10] += speed;
            ++m_nDayEntries;
        }
    }
    // A sector outside 0 to 15 is folded to 0, so the array index stays in range.
    const size_t s = *sector >= 16 || *sector < 0 ? 0 : static_cast<size_t>(*sector);
    const size_t c = static_cast<size_t>(WindSpeedClass(speed));
    const size_t p = static_cast<size_t>(period);
    // Every entry is counted for its own period and for kAll, and for its class and for index 10,
    // all classes. These four must move together with m_entered, or the percentages and means stop
    // agreeing.
    ++m_count[s][c][p];
    ++m_count[s][10][p];
    ++m_count[s][c][kAll];
    ++m_count[s][10][kAll];
    m_speedSum[s][p] += speed;
    m_speedSum[s][kAll] += speed;
    ++m_entered[p];
    ++m_entered[kAll];
}

void CWindTables::Finish()
{
    // The last day has no following row to close it, so its flag is added here. Clearing the flag
    // keeps a second call from counting that day twice.
    m_nCompleteDays += m_dayFlag;
    m_dayFlag = 0;
}

std::optional<double> CWindTables::Percent(int sector, int speedClass, int period) const
{
    // The base is every entry of the period, calm ones included, not just those of the sector. The
    // shares of all sectors and classes 0 to 9 therefore add up to 100.
    return PercentOf(
        m_count[static_cast<size_t>(sector)][static_cast<size_t>(speedClass)][static_cast<size_t>(period)],
        m_entered[static_cast<size_t>(period)]);
}

std::optional<double> CWindTables::DirectionTotal(int sector, int period) const
{
    // One class is enough as a probe: whether there is a percentage depends on the period's entry
    // count, which all classes share. The dereferences below rely on that.
    if (!Percent(sector, 1, period))
        return std::nullopt;
    double sum = 0.0;
    for (int c = 1; c <= 9; ++c)
        sum += *Percent(sector, c, period);
    return sum;
}

std::optional<double> CWindTables::MaxDirectionTotal(int period) const
{
    // Sector 0 stands for all sectors here, because the base is the period's and not the sector's.
    if (!DirectionTotal(0, period))
        return std::nullopt;
    double best = 0.0;
    for (int s = 0; s < 16; ++s)
        best = std::max(best, *DirectionTotal(s, period));
    return best;
}

std::optional<double> CWindTables::CalmPercent(int period) const
{
    if (!DirectionTotal(0, period))
        return std::nullopt;
    double sum = 0.0;
    for (int s = 0; s < 16; ++s)
        sum += *DirectionTotal(s, period);
    // Calm is the remainder after all moving wind: with 5 calm entries out of 50 the direction
    // totals add up to 90, which leaves 10.
    return 100.0 - sum;
}

std::optional<double> CWindTables::AverageSpeed(int sector, int period) const
{
    const size_t p = static_cast<size_t>(period);
    // A negative sector asks for the whole period, whose speeds are added over all sectors and
    // divided by the period's entries.
    if (sector >= 0)
        return MeanOf(m_speedSum[static_cast<size_t>(sector)][p], m_count[static_cast<size_t>(sector)][10][p]);
    double sum = 0.0;
    for (const auto& speeds : m_speedSum)
        sum += speeds[p];
    return MeanOf(sum, m_entered[p]);
}

std::vector<int> CWindTables::ReportedPeriods() const
{
    std::vector<int> periods;
    // Without the split option only the combined period is reported. With it the combined period
    // still comes last, after the selected ones in order of hour.
    if (m_options.split)
        for (int p = 0; p < 6; ++p)
            if (m_options.hours[static_cast<size_t>(p)])
                periods.push_back(p);
    periods.push_back(kAll);
    return periods;
}

std::vector<NDayPeriod> CutNDayPeriods(int sm, int sd, int em, int ed, int length)
{
    std::vector<NDayPeriod> periods;
    sm = std::clamp(sm, 1, 12);
    em = std::clamp(em, 1, 12);
    // A length below 1 would never advance, so it is raised to 1. A length above 31 simply gives
    // one period per month.
    const int L = std::max(length, 1);
    // A day the month lacks in a 365-day year (29 February, 31 April)
    // stands for the month's last day.
    sd = std::clamp(sd, 1, kDaysInMonth[sm]);
    ed = std::clamp(ed, 1, kDaysInMonth[em]);
    int m = sm, s = sd;
    int e = std::min(s + L - 1, kDaysInMonth[m]);
    // A year holds at most 366 periods; the cap keeps a bad length finite.
    while (periods.size() < 400) {
        periods.push_back({m, s, m, e});
        const int last = kDaysInMonth[m];
        // The period holding the season's end is the last one and keeps its full length, even past
        // the end day. When the season ends earlier in its starting month than it begins, s <= ed
        // fails and the walk goes on around the year.
        if (em == m && s <= ed && e >= ed)
            break;
        // Another full period still fits in this month. With length 10 in a 31-day month, days
        // 1-10 are followed by 11-20 and 21-30.
        if (e + L <= last) {
            s = e + 1;
            e = std::min(s + L - 1, last);
            continue;
        }
        // The rest of the month is shorter than a period. If at least half a period is left it
        // becomes one of its own: length 10 from day 5 gives 5-14, 15-24 and 25-31. Otherwise the
        // previous period absorbs it: from day 1, the single day 31 turns 21-30 into 21-31.
        const int nDay = e + L - last; // day of N in the next month
        if (nDay <= L / 2) {
            if (e < last)
                periods.push_back({m, e + 1, m, last});
        } else {
            periods.back().endDay = last;
        }
        // The end day may lie in the days just added or absorbed, which the test above could not
        // see.
        if (em == m && s <= ed && ed <= last)
            break;
        // December is followed by January, so a season may run across the new year. Periods
        // restart at day 1 of each month and never cross a month's end.
        m = m % 12 + 1;
        s = 1;
        e = std::min(L, kDaysInMonth[m]);
    }
    return periods;
}

bool ReadWindRows(CVantrelSet& ws, CWindTables& t)
{
    QString filter;
    ws.BuildAnnualFilter(filter, QStringLiteral("ObsDate"), false, false);
    const QString text = ws.m_SIGStation;
    // Only trailing spaces are cut, because position counts: up to six characters are a station
    // ID, and in a longer text the SIG name starts at position 6.
    const QString trimmed = [&text] {
        QString s = text;
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        return s;
    }();
    if (trimmed.size() <= 6) {
        filter += QStringLiteral(" and [StationID] = ") + SqlQuote(trimmed.trimmed());
    } else {
        CStationInSIGSet members(ws.m_pDatabase);
        members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(trimmed.mid(6).trimmed());
        members.Open();
        QStringList ids;
        for (; !members.IsEOF(); members.MoveNext())
            ids << QStringLiteral("[StationID] = ") + SqlQuote(members.m_StationID.trimmed());
        members.Close();
        // Stopping here avoids an empty pair of brackets in the filter. The tables are still
        // untouched at this point.
        if (ids.isEmpty()) {
            GetPrompt().Message(QStringLiteral("ERROR: The SIG ") + trimmed.mid(6).trimmed() +
                                    QStringLiteral(" has no member stations."),
                                MsgIcon::Exclamation);
            return false;
        }
        filter += QStringLiteral(" and (") + ids.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    CWxSet wx(ws.m_pDatabase);
    wx.m_strFilter = filter;
    // Enter finds new days by comparing neighbouring rows, so this order is required. For a SIG it
    // also brings the member stations' rows of one date together, and they count as one day.
    wx.m_strSort = QStringLiteral("[ObsDate]");
    wx.Open();
    // A row without a date has no day or hour to be tallied under.
    for (; !wx.IsEOF(); wx.MoveNext())
        if (!wx.IsFieldNull(&wx.m_ObsDate))
            t.Enter(WindRow::Read(wx));
    wx.Close();
    t.Finish();
    return true;
}

QString WindReportHead(CVantrelSet& ws)
{
    QString head = ReportPrintedOnLine(ReportPrintedOnTime()) +
                   QStringLiteral("   using database: ") + ws.m_pDatabase->GetDatabaseName() +
                   QStringLiteral("\n\n");
    CReportOptionsSet options(ws.m_pDatabase);
    options.Open();
    // With no options row the head is just the printed-on and database line.
    if (!options.IsEOF())
        AppendReportHeader(options, &head, &ws);
    options.Close();
    return head;
}

QString WindFrequencyReport(const CWindTables& t, const QString& title, const QString& head)
{
    static const char* const kLabels[10] = {"",          "  1-4    ", "  4-8    ", "  8-13   ", " 13-19   ",
                                            " 19-25   ", " 25-32   ", " 32-39   ", " 39-47   ", " 47 +    "};
    static const char* const kCombined[6] = {"0-3, ", "4-7, ", "8-11, ", "12-15, ", "16-19, ", "20-23"};
    QString r = title + QStringLiteral(" - Frequency Table\n\n") + head;
    for (int p : t.ReportedPeriods()) {
        r += QStringLiteral("\n\n");
        if (p < 6) {
            r += QString::fromLatin1(kPeriodLines[p]);
        } else if (t.m_options.AllHours()) {
            r += QStringLiteral("                             Total of all hourly periods\n\n");
        } else {
            r += QStringLiteral("                          Combined Hours: ");
            for (int h = 0; h < 6; ++h)
                if (t.m_options.hours[static_cast<size_t>(h)])
                    r += QString::fromLatin1(kCombined[h]);
            r += QStringLiteral("\n\n");
        }
        r += QStringLiteral("  MPH      ____________________________________ Direction _______________________________\n"
                            " Range     N    NNE  NE   ENE  E    ESE  SE   SSE  S    SSW  SW   WSW  W    WNW  NW   NNW  "
                            "Total\n");
        // A period without entries has no percentages, calm or speeds.
        const bool entries = t.m_entered[static_cast<size_t>(p)] > 0;
        double grand = 0.0;
        for (int c = 1; c <= 9; ++c) {
            r += QString::fromLatin1(kLabels[c]);
            double sum = 0.0;
            for (int s = 0; s < 16; ++s) {
                // Missing percentages add 0 to the sums, so the sums alone cannot show that a
                // period is empty. The entries flag makes the totals print as no value instead of
                // 0.0.
                const std::optional<double> v = t.Percent(s, c, p);
                r += FormatOrNoValue("%5.1f", v);
                sum += v.value_or(0.0);
            }
            grand += sum;
            r += QLatin1Char(' ') + FormatOrNoValue("%5.1f", entries ? std::optional(sum) : std::nullopt) +
                 QLatin1Char('\n');
        }
        r += QStringLiteral("\nTotal (%)");
        for (int s = 0; s < 16; ++s)
            r += FormatOrNoValue("%5.1f", t.DirectionTotal(s, p));
        r += QLatin1Char(' ') + FormatOrNoValue("%5.1f", entries ? std::optional(grand) : std::nullopt) +
             QLatin1Char('\n');
        // The 80 spaces span the 16 direction columns of 5 characters, which puts the calm share
        // under the Total column. Together with the grand total above it makes 100, apart from
        // rounding.
        r += QStringLiteral("\nCalm (<1) ") + QString(80, QLatin1Char(' ')) +
             FormatOrNoValue("%5.1f", t.CalmPercent(p)) + QLatin1Char('\n');
        r += QStringLiteral("\nAve Speed");
        for (int s = 0; s < 16; ++s)
            r += FormatOrNoValue("%5.1f", t.AverageSpeed(s, p));
        r += QLatin1Char(' ') + FormatOrNoValue("%5.1f", t.AverageSpeed(-1, p)) + QStringLiteral("\n (MPH)\n");
        const int entered = t.m_entered[static_cast<size_t>(p)];
        r += t.m_options.windsType == 0   ? QStringLiteral("\nWind type: 10-minute average\n")
             : t.m_options.windsType == 1 ? QStringLiteral("\nWind type: Gusts\n")
                                          : QStringLiteral("\nWind type: Both\n");
        // The combined period gets no line of its own here, because the closing line after the
        // loop gives its entry count.
        if (p < 6)
            r += CFormat("\n%d observation records used\n", entered);
    }
    const int possible = t.Possible();
    r += CFormat("\n%d total observations used out of a possible %d (", t.m_entered[6], possible) +
         TruncatedPercentText(t.m_entered[6], possible) + QStringLiteral(")\n");
    return r + DaysLine(t);
}

QString WindSpeedDirectionReport(const CWindTables& t, const QString& title, const QString& head,
                                 const std::vector<NDayPeriod>& periods, int length)
{
    static const char* const kRows[11] = {"", " NE", "  E", " SE", "  S", " SW", "  W", " NW", "  N", "CLM", "TOT"};
    QString r = title + QStringLiteral(" - Wind Speed vs. Direction Report\n\n") + head;
    const char* type = t.m_options.windsType == 0 ? "Average" : t.m_options.windsType == 1 ? "Gusts" : "Both";
    for (const NDayPeriod& np : periods) {
        // The per-day tables are indexed by calendar day only, so these sums take in that day from
        // every data year read.
        std::array<std::array<long, 7>, 11> count{};
        std::array<double, 11> speed{};
        int first = FixedDayIndex(np.startMonth, np.startDay);
        int last = FixedDayIndex(np.endMonth, np.endDay);
        if (np.endMonth == 2 && np.endDay == 28)
            last = FixedDayIndex(2, 29); // 29 February goes with the end of February
        for (int d = first; d <= last && d < CWindTables::kDays; ++d)
            for (int row = 1; row <= 10; ++row) {
                for (int c = 0; c < 7; ++c)
                    count[static_cast<size_t>(row)][static_cast<size_t>(c)] +=
                        t.m_dayCount[static_cast<size_t>(d)][static_cast<size_t>(row)][static_cast<size_t>(c)];
                speed[static_cast<size_t>(row)] += t.m_daySpeed[static_cast<size_t>(d)][static_cast<size_t>(row)];
            }
        // The heading gives the requested length, even where the period was stretched or shortened
        // at a month's end: one covering 21 to 31 May is still headed as a 10-day period.
        r += CFormat("%d-Day Period Beginning %d/%d\n", length, np.startMonth, np.startDay);
        r += CFormat("                                           Wind Speed(%s), MPH\n", type);
        r += QStringLiteral("          0 - 3        4 - 7        8 - 12      13 - 18      19 - 24       >24          "
                            "TOTAL     AVG\n"
                            "Dir      N   PCT      N   PCT      N   PCT      N   PCT      N   PCT      N   PCT      N "
                            "  PCT   SPEED\n");
        r += QString(102, QLatin1Char('-')) + QLatin1Char('\n');
        // Every percentage in the block is taken of this one total, calm included, so the cells of
        // all rows can be compared with each other.
        const long total = count[10][6];
        for (int row = 1; row <= 10; ++row) {
            r += QString::fromLatin1(kRows[row]);
            for (int c = 0; c < 7; ++c) {
                const long n = count[static_cast<size_t>(row)][static_cast<size_t>(c)];
                // A filled cell is 8 characters of count and 5 of percentage, so the 13 blanks for
                // an empty one keep the columns aligned.
                if (n > 0)
                    r += CFormat("   %4ld ", n) + FormatOrNoValue("%5.1f", PercentOf(double(n), double(total)));
                else
                    r += QString(13, QLatin1Char(' '));
            }
            // A row without entries has no mean and ends without a speed.
            const std::optional<double> average =
                MeanOf(speed[static_cast<size_t>(row)], double(count[static_cast<size_t>(row)][6]));
            r += average ? CFormat("  %5.1f\n", *average) : QStringLiteral("\n");
            if (row == 9)
                r += QString(101, QLatin1Char('-')) + QLatin1Char('\n');
        }
        r += QLatin1Char('\n');
    }
    const int possible = t.Possible();
    r += CFormat("\n%ld observations used out of a possible %d (", t.m_nDayEntries, possible) +
         TruncatedPercentText(double(t.m_nDayEntries), possible) + QStringLiteral(")\n");
    return r + DaysLine(t);
}

WindRoseData WindRoseDataFor(const CWindTables& t, int p, CVantrelSet& ws)
{
    static const char* const kHours[6] = {"Hours: 0000-0300", "Hours: 0400-0700", "Hours: 0800-1100",
                                          "Hours: 1200-1500 + daily obs.", "Hours: 1600-1900", "Hours: 2000-2300"};
    static const char* const kTitles[6] = {"0000-0300 hrs", "0400-0700 hrs", "0800-1100 hrs",
                                           "1200-1500 hrs", "1600-1900 hrs", "2000-2300 hrs"};
    static const char* const kShort[6] = {"0-3,", "4-7,", "8-11,", "12-15,", "16-19,", "20-23"};
    WindRoseData rose;
    // Class 0 is not copied, so calm entries do not appear as a direction.
    for (int s = 0; s < 16; ++s)
        for (int c = 1; c <= 9; ++c)
            rose.percent[static_cast<size_t>(s)][static_cast<size_t>(c)] = t.Percent(s, c, p).value_or(0.0);
    // Without entries the rose draws no bars on its smallest scale and
    // says there were no observations.
    rose.largestDirectionTotal = t.MaxDirectionTotal(p).value_or(0.0);
    rose.roseRecords = t.m_entered[static_cast<size_t>(p)];
    rose.windowDays = t.m_nDays;
    // Despite its name, spareCount carries the number of days with complete wind directions.
    rose.spareCount = t.m_nCompleteDays;

    const QString id = ws.m_SIGStation;
    if (id.trimmed().size() > 6) {
        CStationInSIGSet members(ws.m_pDatabase);
        members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(id.trimmed().mid(6).trimmed());
        members.Open();
        QStringList names;
        for (; !members.IsEOF(); members.MoveNext()) {
            CSIGStationSet st(ws.m_pDatabase);
            st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(members.m_StationID.trimmed());
            st.Open();
            // A member with no station row is still listed, with nothing after the dash.
            names << members.m_StationID.trimmed() + QLatin1Char('-') + (st.IsEOF() ? QString() : st.m_Name.trimmed());
        }
        rose.stationsText = QStringLiteral("Stations: ") + names.join(QStringLiteral(", "));
    } else {
        CSIGStationSet st(ws.m_pDatabase);
        st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id.trimmed());
        st.Open();
        // When the station is not found, the working set's own text is shown in its place.
        const QString stationID = st.IsEOF() ? QString() : st.m_StationID.trimmed();
        rose.stationsText = stationID.isEmpty() ? QStringLiteral("Station: ") + id
                                                : QStringLiteral("Station: ") + stationID + QLatin1Char(' ') + st.m_Name;
    }
    rose.filterText = CFormat("Annual filter dates:  %s %ld  thru  %s %ld", U8(ws.m_StartMonth).constData(),
                                        ws.m_StartDay, U8(ws.m_EndMonth).constData(), ws.m_EndDay);
    rose.yearsText = CFormat("Data years:  %ld - %ld", ws.m_StartYear, ws.m_EndYear);
    if (p < 6) {
        rose.hoursText = QString::fromLatin1(kHours[p]);
        rose.title = id + QStringLiteral(" - Wind Rose - ") + QString::fromLatin1(kTitles[p]);
    } else if (t.m_options.AllHours()) {
        rose.hoursText = QStringLiteral("All hours combined");
        rose.title = id + QStringLiteral(" - Wind Rose - All hours combined");
    } else {
        rose.hoursText = QStringLiteral("Hrs: ");
        for (int h = 0; h < 6; ++h)
            if (t.m_options.hours[static_cast<size_t>(h)])
                rose.hoursText += QString::fromLatin1(kShort[h]);
        rose.title = id + QStringLiteral(" - Wind Rose - Combined hourly periods");
    }
    rose.windsText = t.m_options.windsType == 0   ? QStringLiteral("Winds: Ave.")
                     : t.m_options.windsType == 1 ? QStringLiteral("Winds: Gusts")
                                                  : QStringLiteral("Winds: Both");
    return rose;
}

std::optional<WindsOutput> RunWindsReport(CVantrelSet& ws, const WindOptions& o)
{
    WindsOutput out;
    {
        CRunSave saver(ws.m_pDatabase);
        if (saver.IsSaveOn()) {
            // The run and its options are written in one transaction that is committed only after
            // the last option.
            Transaction t(*ws.m_pDatabase);
            saver.SaveRun(QStringLiteral("Winds"), &ws, &out.title);
            saver.SaveClimateOptions(&ws);
            saver.SaveFireOptions(&ws);
            for (int i = 0; i < 8; ++i)
                saver.SaveOption(g_nCurrentRunID, kWindsReport, 0, QString::fromLatin1(WindOptions::kNames[i]),
                                 QString::number(o.Value(i)), &ws);
            t.Commit();
        }
    }
    // The title stays empty when run saving is off, so the station or SIG text takes its place.
    if (out.title.size() < 2)
        out.title = ws.m_SIGStation;

    CWindTables tables(o);
    // This comes before any report file is opened, so a failure leaves nothing to remove.
    if (!ReadWindRows(ws, tables))
        return std::nullopt;

    // The head is built once so that both reports carry the same printing time.
    const QString head = WindReportHead(ws);
    // Only the first word counts, so "10 days" gives 10. Empty or non-numeric text gives 0, which
    // is raised to 1.
    const int length = std::max(ws.m_PeriodLength.trimmed().section(QLatin1Char(' '), 0, 0).toInt(), 1);
    ReportFile speed, frequency;
    if (!speed.Open(ws.m_pDatabase))
        return std::nullopt;
    // The reports are delivered as a pair, so the first file is removed when the second cannot be
    // opened.
    if (!frequency.Open(ws.m_pDatabase)) {
        QFile::remove(speed.m_strPath);
        return std::nullopt;
    }
    speed << WindSpeedDirectionReport(
        tables, out.title, head,
        CutNDayPeriods(MonthNameToNumber(ws.m_StartMonth), int(ws.m_StartDay), MonthNameToNumber(ws.m_EndMonth),
                       int(ws.m_EndDay), length),
        length);
    frequency << WindFrequencyReport(tables, out.title, head);
    if (!speed.Close() || !frequency.Close()) {
        QFile::remove(speed.m_strPath);
        QFile::remove(frequency.m_strPath);
        return std::nullopt;
    }
    out.speedPath = speed.m_strPath;
    out.frequencyPath = frequency.m_strPath;
    // The roses follow the same order as the tables of the frequency report, with the combined one
    // last.
    for (int p : tables.ReportedPeriods())
        out.roses.push_back(WindRoseDataFor(tables, p, ws));
    return out;
}
