/*
 * Writes one text export made of an ERC time series, ERC percentiles with the moistures that go
 * with them, and tables of wind speed by direction. RunFireRiskExport compiles the needed
 * variables in one-day periods and calls FireRiskExport, which stops before opening a file when
 * there are no ERC values, gathers the winds station by station and appends the sections in order.
 * The wind tables use either the observed speeds or speeds drawn at random to resemble them. A
 * wind rose window may follow through a hook, shared under a mutex.
 */
#include "climatology/FireRiskExport.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "climatology/ClimReports.h"
#include "database/CReportOptionsSet.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "exchange/WeibullFit.h"
#include "output/TextReport.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "platform/text/NoValue.h"
#include "platform/time/FixedCalendar.h"
#include "shell/ReportCommand.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

namespace {

std::mutex g_roseMutex;
WindRoseHook g_roseHook;

// Indexes of compiled variables in the statistics table. The order of kMoistures is also the order
// of the moisture columns in the percentile section, so changing it moves the columns.
constexpr int kErc = 12;
constexpr int kMoistures[6] = {16, 17, 18, 19, 20, 21}; // FM1, FM10, FM100, FM1000, FMH, FMW
constexpr int kDraws = 100000;
// Draws above the maximum speed are thrown away; a cell gives up after this
// many, keeping what it has.
constexpr long kMaxRejected = 20L * kDraws;

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// Generated speeds of one cell: how many draws gave each whole speed.
using SpeedCounts = std::vector<long>;

void Count(SpeedCounts& counts, int speed, long n = 1)
{
    // Negative speeds are dropped, as the speed itself is the index; the list grows to the highest
    // speed seen.
    if (speed < 0)
        return;
    if (static_cast<size_t>(speed) >= counts.size())
        counts.resize(static_cast<size_t>(speed) + 1, 0);
    counts[static_cast<size_t>(speed)] += n;
}

QDate DayIn(int year, int month, int day)
{
    QDate d(year, month, day);
    // A start or end day of February 29 becomes February 28 in 2001 and stays the 29th in 2000.
    if (!d.isValid()) // February 29 of a common year
        d = QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
    return d;
}

// One wind table: per speed bin the percent of each octant, and the calm
// percent; kExportNoValue for a group without observations.
struct WindTable
{
    // The outer index is the speed bin, the inner one the octant from 0 (45 degrees) to 7 (360
    // degrees), in the column order of TableLines.
    std::vector<std::array<double, 8>> bins;
    double calm = 0.0;
};

// A group without observed speeds: every share and the calm percent are no
// value, not 0 (hours without observations are not calm).
WindTable UnobservedTable(int bins)
{
    WindTable t;
    std::array<double, 8> none;
    none.fill(kExportNoValue);
    t.bins.assign(static_cast<size_t>(bins), none);
    t.calm = kExportNoValue;
    return t;
}

int BinOf(int speed, int binSize, int bins)
{
    // With a size of 5 and 6 bins, speed 12 falls in bin 2 and speed 40 in bin 5, because the last
    // bin takes what lies above it. The size must not be 0.
    return std::min(speed / binSize, bins - 1);
}

WindTable ObservedTable(const std::array<std::vector<int>, 8>& lists, int calmLimit, int binSize,
                        int bins)
{
    WindTable t;
    t.bins.assign(static_cast<size_t>(bins), {});
    long total = 0, calm = 0;
    std::vector<std::array<long, 8>> counts(static_cast<size_t>(bins), std::array<long, 8>{});
    for (int d = 0; d < 8; ++d) {
        for (int s : lists[static_cast<size_t>(d)]) {
            ++total;
            // Calm speeds lose their direction but stay in the total, so the bins and the calm
            // percent together make 100.
            if (s <= calmLimit)
                ++calm;
            else
                ++counts[static_cast<size_t>(BinOf(s, binSize, bins))][static_cast<size_t>(d)];
        }
    }
    // Leaving here also keeps the divisions below from running on a total of 0.
    if (total == 0)
        return UnobservedTable(bins);
    for (int b = 0; b < bins; ++b)
        for (int d = 0; d < 8; ++d)
            t.bins[static_cast<size_t>(b)][static_cast<size_t>(d)] =
                static_cast<double>(counts[static_cast<size_t>(b)][static_cast<size_t>(d)]) /
                total * 100.0;
    t.calm = static_cast<double>(calm) / total * 100.0;
    return t;
}

WindTable GeneratedTable(const std::array<std::vector<int>, 8>& observed,
                         const std::array<SpeedCounts, 8>& generated, double draws, int calmLimit,
                         int binSize, int bins)
{
    long total = 0;
    for (const auto& list : observed)
        total += static_cast<long>(list.size());
    if (total == 0)
        return UnobservedTable(bins);
    WindTable t;
    t.bins.assign(static_cast<size_t>(bins), {});
    long calm = 0;
    for (int d = 0; d < 8; ++d) {
        // The number of draws in a cell says nothing about how often the wind blew from there, so
        // each octant is weighted by its share of the observed speeds.
        const double share = static_cast<double>(observed[static_cast<size_t>(d)].size()) / total;
        std::vector<long> counts(static_cast<size_t>(bins), 0);
        long calmCount = 0;
        const SpeedCounts& g = generated[static_cast<size_t>(d)];
        for (size_t s = 0; s < g.size(); ++s) {
            if (g[s] == 0)
                continue;
            if (static_cast<int>(s) <= calmLimit)
                calmCount += g[s];
            else
                counts[static_cast<size_t>(BinOf(static_cast<int>(s), binSize, bins))] += g[s];
        }
        // With 30 of 120 observations in the octant the share is 0.25; 40000 of 100000 draws in a
        // bin then give 0.4 * 0.25 * 100 = 10 percent.
        for (int b = 0; b < bins; ++b)
            t.bins[static_cast<size_t>(b)][static_cast<size_t>(d)] =
                static_cast<double>(counts[static_cast<size_t>(b)]) / draws * share * 100.0;
        // Calm draws get the same weight and are rounded to whole draws before the octants are
        // added up.
        calm += std::lround(static_cast<double>(calmCount) * share);
    }
    t.calm = static_cast<double>(calm) / draws * 100.0;
    return t;
}

QString TableLines(const WindTable& t, int binSize, bool monthLabels)
{
    QString out = QStringLiteral("speed\t  45\t\t  90\t\t 135\t\t 180\t\t 225\t\t 270\t\t 315\t\t 360\n");
    for (size_t b = 0; b < t.bins.size(); ++b) {
        // Rows are labelled with the upper end of their bin: a size of 5 gives 5, 10, 15. The
        // year's table prints it whole, the monthly ones with two decimals.
        const int upper = static_cast<int>(b + 1) * binSize;
        out += monthLabels ? CFormat("%.2f", static_cast<double>(upper)) : CFormat("%d", upper);
        for (double v : t.bins[b])
            out += CFormat(" \t%4.5f", v);
        out += QStringLiteral("\n");
    }
    // The calm percent closes the table on a line of its own, without a label.
    out += CFormat("%.5f\n", t.calm);
    return out;
}

// Draws kDraws whole speeds for one cell from the Weibull fit of its
// observed speeds, or from the speeds themselves when the fit fails.
void GenerateCell(const std::vector<int>& observed, int maxSpeed, std::mt19937& rng, SpeedCounts& cell,
                  SpeedCounts& all)
{
    // Both stay 0 when no fit is tried, which the test below reads as not fitted. A single speed
    // is too little to fit and is drawn as it is.
    double shape = 0.0, scale = 0.0;
    if (observed.size() >= 2)
        FitWeibullWinds(observed, shape, scale);
    const bool fitted = observed.size() >= 2 && shape > 0.0 && scale > 0.0 && std::isfinite(shape) &&
                        std::isfinite(scale);
    std::weibull_distribution<double> weibull(fitted ? shape : 1.0, fitted ? scale : 1.0);
    // The list must not be empty, or size() - 1 would wrap to a huge index; GenerateWinds skips
    // empty cells for this reason.
    std::uniform_int_distribution<size_t> pick(0, observed.size() - 1);
    long accepted = 0, rejected = 0;
    // The limit on rejected draws makes the loop end even when every observed speed lies above the
    // maximum and nothing can be accepted.
    while (accepted < kDraws && rejected < kMaxRejected) {
        // Fitted speeds are rounded to the nearest whole number, as the counts are indexed by
        // whole speeds.
        const int s = fitted ? static_cast<int>(std::lround(weibull(rng))) : observed[pick(rng)];
        if (maxSpeed > 0 && s > maxSpeed) {
            ++rejected;
            continue;
        }
        Count(cell, s);
        ++accepted;
    }
    if (all.size() < cell.size())
        all.resize(cell.size(), 0);
    // The whole cell is added to the octant's yearly counts, so a cell must be empty when its turn
    // comes and be generated once only.
    for (size_t s = 0; s < cell.size(); ++s)
        all[s] += cell[s];
}

} // namespace

GeneratedWinds GenerateWinds(const WindCollections& winds, int maxSpeed, std::uint32_t seed)
{
    GeneratedWinds out;
    // A single generator runs through the cells in fixed order, so the same seed, winds and
    // maximum speed repeat the result. Changing the order of the loops or drawing for empty cells
    // would shift the numbers of the cells that follow.
    std::mt19937 rng(seed);
    for (size_t m = 0; m < 12; ++m)
        for (size_t d = 0; d < 8; ++d) {
            const std::vector<int>& obs = winds.monthDirection[m][d];
            if (!obs.empty())
                GenerateCell(obs, maxSpeed, rng, out.monthDirection[m][d], out.direction[d]);
        }
    return out;
}

WindRoseHook SetWindRoseHook(WindRoseHook hook)
{
    std::lock_guard lock(g_roseMutex);
    std::swap(g_roseHook, hook);
    return hook;
}

int RoseSpeedClass(int mph)
{
    // Upper limits are inclusive: 7 gives class 2, 8 gives class 3, and 47 or more gives 9. Class
    // 0 is never returned.
    static const int kUpper[8] = {3, 7, 12, 18, 24, 31, 38, 46};
    for (int c = 0; c < 8; ++c)
        if (mph <= kUpper[c])
            return c + 1;
    return 9;
}

int OctantOfAzimuth(int degrees)
{
    if (degrees >= 23 && degrees <= 67)
        return 0;
    if (degrees >= 68 && degrees <= 112)
        return 1;
    if (degrees >= 113 && degrees <= 157)
        return 2;
    if (degrees >= 158 && degrees <= 202)
        return 3;
    if (degrees >= 203 && degrees <= 247)
        return 4;
    if (degrees >= 248 && degrees <= 292)
        return 5;
    if (degrees >= 293 && degrees <= 337)
        return 6;
    // North is what remains: 338 to 360 and 0 to 22. Values outside the circle would land here
    // too, so AddWind checks the range first.
    return 7;
}

int RoseDirectionOfAzimuth(int degrees)
{
    // Adding half a sector centres the 16 sectors on their directions. 45 gives 56.25 / 22.5 =
    // 2.5, so sector 2; 350 gives 16.06, so 16, which is north again and becomes 0.
    const int i = static_cast<int>((degrees + 11.25) / 22.5);
    return i == 16 ? 0 : i;
}

void FillSeriesGaps(std::vector<double>& s, bool fillTail)
{
    const int n = static_cast<int>(s.size());
    int first = -1, last = -1;
    // Negative numbers count as gaps, so the marker for no value has to be negative and real
    // values must not be.
    for (int i = 0; i < n; ++i)
        if (s[static_cast<size_t>(i)] >= 0) {
            if (first < 0)
                first = i;
            last = i;
        }
    // A series without a single value has nothing to fill from and stays as it was.
    if (first < 0)
        return;
    for (int i = 0; i < first; ++i)
        s[static_cast<size_t>(i)] = s[static_cast<size_t>(first)];
    // The days after the last value are filled only on request; the current year leaves them open
    // because they have no value yet.
    if (fillTail)
        for (int i = last + 1; i < n; ++i)
            s[static_cast<size_t>(i)] = s[static_cast<size_t>(last)];
    for (int a = first; a < last;) {
        int b = a + 1;
        // The scan needs no bounds check, since the entry at last holds a value and stops it.
        while (s[static_cast<size_t>(b)] < 0)
            ++b;
        const int gap = b - a - 1;
        // Gaps inside are filled on a straight line: 10, gap, gap, 16 becomes 10, 12, 14, 16.
        for (int k = 1; k <= gap; ++k)
            s[static_cast<size_t>(a + k)] =
                s[static_cast<size_t>(a)] + k * (s[static_cast<size_t>(b)] - s[static_cast<size_t>(a)]) / (gap + 1);
        a = b;
    }
}

void FillAverageGaps(std::vector<double>& avg, std::vector<double>& dev)
{
    // Works like FillSeriesGaps on two lists of equal length, except that the tail is always
    // filled. The average alone decides where a gap is; the deviation is filled at the same
    // places.
    const int n = static_cast<int>(avg.size());
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i)
        if (avg[static_cast<size_t>(i)] >= 0) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return;
    for (int i = 0; i < n; ++i) {
        if (i < first || i > last) {
            const size_t from = static_cast<size_t>(i < first ? first : last);
            avg[static_cast<size_t>(i)] = avg[from];
            dev[static_cast<size_t>(i)] = dev[from];
        }
    }
    for (int a = first; a < last;) {
        int b = a + 1;
        while (avg[static_cast<size_t>(b)] < 0)
            ++b;
        const int gap = b - a - 1;
        for (int k = 1; k <= gap; ++k) {
            const size_t i = static_cast<size_t>(a + k);
            avg[i] = avg[static_cast<size_t>(a)] + k * (avg[static_cast<size_t>(b)] - avg[static_cast<size_t>(a)]) / (gap + 1);
            dev[i] = dev[static_cast<size_t>(a)] + k * (dev[static_cast<size_t>(b)] - dev[static_cast<size_t>(a)]) / (gap + 1);
        }
        a = b;
    }
}

std::vector<ErcPercentileRow> ErcPercentileRows(std::vector<ErcRecord> records)
{
    std::vector<ErcPercentileRow> rows;
    const long n = static_cast<long>(records.size());
    if (n == 0)
        return rows;
    // Sorted by rising ERC. The stable sort keeps records of equal ERC in their incoming order, so
    // the choice of records below does not vary between runs.
    std::stable_sort(records.begin(), records.end(),
                     [](const ErcRecord& a, const ErcRecord& b) { return a.erc < b.erc; });
    // Marks the records already averaged, so that none counts in two rows although the spans of
    // neighbouring rows overlap.
    std::vector<char> taken(records.size(), 0);
    const double width = n / 100.0;
    // Below 100 records this is 0 and the two span loops take nothing; the last loop, which starts
    // at the row's own record, then does the work.
    const long take = static_cast<long>(width);
    rows.resize(100);
    for (int k = 0; k < 100; ++k) {
        // Row 0 is the highest ERC and row 99 the lowest. With 250 records the width is 2.5: row 0
        // reads index 249, row 1 reads 246.5 cut to 246, row 99 reads 1.
        const long i = std::clamp(static_cast<long>(n - k * width - 1), 0L, n - 1);
        ErcPercentileRow& row = rows[static_cast<size_t>(k)];
        row.erc = records[static_cast<size_t>(i)].erc;
        // The row before has already used up the records of this ERC down to the lowest, so its
        // moistures are copied rather than averaged from nothing.
        if (k > 0 && row.erc == rows[static_cast<size_t>(k - 1)].erc) {
            row.moisture = rows[static_cast<size_t>(k - 1)].moisture;
            continue;
        }
        std::array<double, 6> sum{};
        std::array<long, 6> count{};
        auto use = [&](long r) {
            if (taken[static_cast<size_t>(r)])
                return;
            taken[static_cast<size_t>(r)] = 1;
            const ErcRecord& rec = records[static_cast<size_t>(r)];
            for (size_t m = 0; m < 6; ++m)
                if (rec.has[m]) {
                    sum[m] += rec.moisture[m];
                    ++count[m];
                }
        };
        // The span reaches up towards the row before, then down. For row 1 of 250 records that is
        // 246 and 247, then 246 and 245. Row 0 has nothing above it.
        if (k > 0)
            for (long r = i; r < i + take && r < n; ++r)
                use(r);
        for (long r = i; r > i - take && r >= 0; --r)
            use(r);
        // Carries on downwards while the ERC stays the same, so the moistures cover the whole run
        // of equal values and not just a part of it.
        for (long r = i - take; r >= 0 && records[static_cast<size_t>(r)].erc == row.erc; --r)
            use(r);
        // Each moisture has its own count because a record may lack some of them; one that no
        // record carries is written as no value.
        for (size_t m = 0; m < 6; ++m)
            row.moisture[m] = MeanOf(sum[m], static_cast<double>(count[m])).value_or(kExportNoValue);
    }
    return rows;
}

namespace {

// The station's weather records of the years and the time of year.
QString WindRecordFilter(const QString& stationID, const FriskExportOptions& o)
{
    // The two dates are compared within the leap year 2000, so February 29 is a real day and the
    // years of the data play no part.
    const bool wraps = DayIn(2000, o.startMonth, o.startDay) > DayIn(2000, o.endMonth, o.endDay);
    // The years limit calendar years, not seasons. A wrapping filter therefore takes both the
    // early and the late part of each year, which WindowDays counts the same way.
    QString filter =
        QStringLiteral("[StationID] = %1 and Year([ObsDate]) >= %2 and Year([ObsDate]) <= %3")
            .arg(SqlQuote(stationID.left(6).trimmed()), QString::number(o.startYear),
                 QString::number(o.endYear));
    // Adds the partial first and last months. Its last parenthesis closes the group opened by the
    // clause put before it, so the pieces must be changed together.
    const QString secondClause = CFormat(
        " or (Month([ObsDate]) = %d and Day([ObsDate]) >= %d) or (Month([ObsDate]) = %d and "
        "Day([ObsDate]) <= %d))",
        o.startMonth, o.startDay, o.endMonth, o.endDay);
    if (!wraps && o.startMonth == o.endMonth)
        return filter +
               CFormat(
                   " and Month([ObsDate]) = %d and Day([ObsDate]) >= %d and Day([ObsDate]) <= %d",
                   o.startMonth, o.startDay, o.endDay);
    // For May 15 to September 30 this takes June to August whole, May from the 15th and September
    // up to the 30th.
    if (!wraps)
        return filter +
               CFormat(" and ((Month([ObsDate]) > %d and Month([ObsDate]) < %d)", o.startMonth,
                       o.endMonth) +
               secondClause;
    filter +=
        CFormat(" and ((Month([ObsDate]) > %d or Month([ObsDate]) < %d)", o.startMonth, o.endMonth);
    // Wrapping within one month, such as June 20 to June 10. AND binds tighter than OR, so the
    // last day test applies to any month; that does no harm, as the other months are already
    // admitted in full.
    if (o.startMonth == o.endMonth)
        return filter +
               CFormat(
                   " or (Month([ObsDate]) = %d and Day([ObsDate]) >= %d or Day([ObsDate]) <= %d))",
                   o.startMonth, o.startDay, o.endDay);
    return filter + secondClause;
}

// A record's time outside the time of day; equal start and end take all
// hours, a start after the end wraps over midnight.
bool OutsideHours(const FriskExportOptions& o, int h, int m)
{
    const int startTime = o.startHour * 60 + o.startMinute;
    const int endTime = o.endHour * 60 + o.endMinute;
    if (startTime == endTime)
        return false;
    // Minutes matter only in the first and last hour, and the end minute is included. For 22:30 to
    // 06:15, the times 22:10 and 06:20 are outside and 06:15 is inside.
    if (h == o.startHour && m < o.startMinute)
        return true;
    if (h == o.endHour && m > o.endMinute)
        return true;
    // With a wrap a time is outside only between the end and the start hour, hence the AND: for 22
    // to 6, noon is outside and 23 is not.
    return startTime > endTime ? (h < o.startHour && h > o.endHour)
                               : (h < o.startHour || h > o.endHour);
}

// One speed to its octant's lists and the rose, by its azimuth or, without
// one, its direction code; a record without either adds nothing.
void AddWind(WindCollections& w, int speed, int azimuth, int code, int month)
{
    int octant = -1, rose = -1;
    // The azimuth wins over the code. A null field arrives as -1 and fails both range checks.
    if (azimuth >= 0 && azimuth <= 360) {
        octant = OctantOfAzimuth(azimuth);
        rose = RoseDirectionOfAzimuth(azimuth);
    } else if (code >= 1 && code <= 8) {
        // Codes count clockwise from northeast (1) to north (8).
        octant = code - 1;
        // Turns eight directions into sixteen sectors that start at north: northeast, code 1,
        // becomes sector 2, and north, code 8, becomes 16 % 16 = 0.
        rose = 2 * code % 16;
    } else if (code == 0) {
        octant = 0; // no direction: its speed still counts, no rose entry
    } else {
        return;
    }
    w.direction[static_cast<size_t>(octant)].push_back(speed);
    // A month out of range leaves the speed in the yearly list only.
    if (month >= 1 && month <= 12)
        w.monthDirection[static_cast<size_t>(month - 1)][static_cast<size_t>(octant)].push_back(
            speed);
    if (rose >= 0) {
        // The class is always 1 to 9, so column 0 of the rose gets no entries from here.
        ++w.rose[static_cast<size_t>(rose)][static_cast<size_t>(RoseSpeedClass(speed))];
        ++w.roseRecords;
    }
}

// The days of the time of year in each of the years.
int WindowDays(const FriskExportOptions& o)
{
    const bool wraps = DayIn(2000, o.startMonth, o.startDay) > DayIn(2000, o.endMonth, o.endDay);
    int days = 0;
    for (int y = o.startYear; y <= o.endYear; ++y) {
        const QDate s = DayIn(y, o.startMonth, o.startDay);
        const QDate e = DayIn(y, o.endMonth, o.endDay);
        // Both end days count, hence the + 1. A wrapping window has two parts in each year:
        // November 1 to March 31 gives 90 + 61 = 151 days in a common year.
        if (!wraps)
            days += static_cast<int>(s.daysTo(e)) + 1;
        else
            days += static_cast<int>(QDate(y, 1, 1).daysTo(e) + 1 + s.daysTo(QDate(y, 12, 31)) + 1);
    }
    return days;
}

} // namespace

void CClimAnalysis::CollectStationWinds(const QString& stationID, const FriskExportOptions& o,
                                        WindCollections& w)
{
    CWxSet rs(m_pDatabase);
    rs.m_strFilter = WindRecordFilter(stationID, o);
    // The duplicate check below only looks at the last record taken, so it depends on this order.
    rs.m_strSort = QStringLiteral("[ObsDate]");
    rs.Open();
    bool any = false;
    double lastDate = 0.0;
    const bool tenMinute = o.windType == 0 || o.windType == 2;
    const bool gusts = o.windType == 1 || o.windType == 2;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.IsFieldNull(&rs.m_ObsDate) || rs.m_ObsDate.GetStatus() != DateTime::valid)
            continue;
        const double dt = rs.m_ObsDate.m_dt;
        // A record less than half a second after the last one taken is a repeat of the same
        // observation and is skipped.
        if (any && dt - lastDate <= kHalfSecond)
            continue;
        if (OutsideHours(o, rs.m_ObsDate.GetHour(), rs.m_ObsDate.GetMinute()))
            continue;
        any = true;
        lastDate = dt;
        // Null becomes -1, which fails the speed, azimuth and code checks alike. The field is
        // taken by reference because IsFieldNull is asked by its address; a copy would have
        // another one.
        auto field = [&](const long& v) { return rs.IsFieldNull(&v) ? -1L : v; };
        const int month = rs.m_ObsDate.GetMonth();
        const int code = static_cast<int>(field(rs.m_WDir));
        // The average wind takes its azimuth from m_CORCT2 and the gust from m_GustDir, while both
        // fall back on the same direction code.
        if (tenMinute && field(rs.m_WS) >= 0)
            AddWind(w, static_cast<int>(field(rs.m_WS)), static_cast<int>(field(rs.m_CORCT2)), code,
                    month);
        // When both kinds are asked for, one record can add two speeds, so the rose counts speeds
        // rather than weather records.
        if (gusts && field(rs.m_GustSpd) >= 0)
            AddWind(w, static_cast<int>(field(rs.m_GustSpd)), static_cast<int>(field(rs.m_GustDir)),
                    code, month);
    }
    rs.Close();
    // Added once per station: three stations with a window of 30 days in a single year make 90
    // days.
    w.windowDays += WindowDays(o);
}

namespace {

// The head: title, printed-on and database lines, the options' header block,
// and the wind options chosen.
QString HeadLines(CClimAnalysis& e, const FriskExportOptions& o)
{
    CReportOptionsSet options(e.m_pDatabase);
    options.Open();
    QString out = QStringLiteral("Vantrel Fire Risk Export for Glimfen\n") + ReportPrintedLines(e) +
                  ReportHeaderBlock(e, options);
    options.Close();
    out += CFormat("Calm Wind Threshold: %d   Start Time %02d:%02d End Time %02d:%02d Using "
                   "WeibullWinds: %s\n",
                   o.calmLimit, o.startHour, o.startMinute, o.endHour, o.endMinute,
                   o.useWeibull ? "Yes" : "No");
    static const char* const kWindTypes[3] = {"Ten Minute Average Winds\n", "Wind Gusts\n",
                                              "Ten Minute Average Winds AND Wind Gusts\n"};
    // The clamp keeps an unexpected wind type from reading past the three texts.
    return out + QStringLiteral("Wind Type: ") +
           QString::fromLatin1(kWindTypes[std::clamp(o.windType, 0, 2)]) + QStringLiteral("\n");
}

// The ERC series of one-day periods. A filter that wraps over the new year
// makes each series a season ending in its year: its days before the new
// year come from the year before.
struct ErcSeasons
{
    // Only a reference is held, so the statistics must outlive this object and must not be
    // compiled anew while it is in use.
    const std::vector<CPeriodStats>& erc;
    int days = 0;
    int afterNewYear = 0; // first period after the new year; days when none

    ErcSeasons(const std::vector<CPeriodStats>& stats, int periods)
        : erc(stats), days(periods), afterNewYear(periods)
    {
        for (int p = 1; p < days; ++p)
            if (erc[static_cast<size_t>(p)].m_dtStart.GetMonth() <
                erc[static_cast<size_t>(p - 1)].m_dtStart.GetMonth()) {
                afterNewYear = p;
                break;
            }
    }
    // The year bucket (or, for dates, year) period p of a season takes.
    int Year(int seasonYear, int p) const
    {
        // In a filter from November to March, season 3 reads bucket 2 for November and bucket 3
        // for January. Without a wrap afterNewYear equals days and the year passes through
        // unchanged.
        return p < afterNewYear && afterNewYear < days ? seasonYear - 1 : seasonYear;
    }
    // The season's daily means, kExportNoValue on days without one; none at
    // all when it has no value.
    std::optional<std::vector<double>> Series(int seasonYear) const
    {
        std::vector<double> s(static_cast<size_t>(days), kExportNoValue);
        bool any = false;
        for (int p = 0; p < days; ++p) {
            const int y = Year(seasonYear, p);
            const CPeriodStats& ps = erc[static_cast<size_t>(p)];
            // The first season of a wrapping filter asks for year -1 on its days before the new
            // year; those stay without a value and are filled later.
            if (y < 0 || y >= static_cast<int>(ps.m_pBuckets.size()) ||
                ps.m_pBuckets[static_cast<size_t>(y)].m_nCount <= 0)
                continue;
            s[static_cast<size_t>(p)] = ps.m_pBuckets[static_cast<size_t>(y)].m_dMean;
            any = true;
        }
        return any ? std::optional(std::move(s)) : std::nullopt;
    }
};

// "Time Series Data": per day the average, deviation and current ERC (the
// current one no value after its last day), then each historic year that has
// values, gaps filled.
QString TimeSeriesLines(const ErcSeasons& seasons, int endYear)
{
    const int days = seasons.days;
    // Reading the first period needs at least one to exist; FireRiskExport has returned by then if
    // there are no ERC records.
    const int years = seasons.erc.front().m_nYears;
    std::vector<double> average(static_cast<size_t>(days)), deviation(static_cast<size_t>(days));
    for (int p = 0; p < days; ++p) {
        const CPeriodStats& ps = seasons.erc[static_cast<size_t>(p)];
        average[static_cast<size_t>(p)] = ps.m_nCount > 0 ? ps.m_dMean : kExportNoValue;
        deviation[static_cast<size_t>(p)] = ps.m_nCount > 0 ? ps.m_dStdDev : kExportNoValue;
    }
    FillAverageGaps(average, deviation);
    // The last year is the current one. Without any value it becomes a full column of no values,
    // so the lines keep their layout.
    std::vector<double> current = seasons.Series(years - 1).value_or(
        std::vector<double>(static_cast<size_t>(days), kExportNoValue));
    FillSeriesGaps(current, false);
    std::vector<std::vector<double>> historic;
    // Stops short of the last year, which already has its own column.
    for (int y = 0; y + 1 < years; ++y)
        if (std::optional<std::vector<double>> s = seasons.Series(y)) {
            FillSeriesGaps(*s, true);
            historic.push_back(std::move(*s));
        }

    // The second number tells a reader how many historic columns follow on each line, so the years
    // without values must have been dropped before it is written.
    QString out =
        QStringLiteral("Time Series Data\n") +
        CFormat("%d %d ERC_AVG ERC_STDDEV ERC_CURR\n", days, static_cast<int>(historic.size()));
    // Dates are printed in the short format of the default locale, so their look depends on the
    // settings of the program.
    const QLocale locale;
    for (int p = 0; p < days; ++p) {
        const size_t i = static_cast<size_t>(p);
        const DateTime& start = seasons.erc[i].m_dtStart;
        // The same rule that picks the bucket picks the calendar year here: with end year 2020,
        // the November days of a wrapping filter are dated 2019.
        const QDate day = DayIn(seasons.Year(endYear, p), start.GetMonth(), start.GetDay());
        const QByteArray date = U8(locale.toString(day, QLocale::ShortFormat));
        // The exact comparison works because gap filling never calculates with the marker; days
        // left open still hold it unchanged.
        out += current[i] == kExportNoValue
                   ? CFormat("%.1f \t%.1f\t%.0f\t%s", average[i], deviation[i], kExportNoValue,
                             date.constData())
                   : CFormat("%.1f \t%.1f \t%.1f\t%s", average[i], deviation[i], current[i],
                             date.constData());
        for (const std::vector<double>& s : historic)
            out += CFormat("\t%.1f", s[i]);
        out += QStringLiteral("\n");
    }
    return out;
}

// One record per ERC value, with the moistures of the same day at the same
// sorted position; a moisture bucket holding fewer values leaves that
// moisture out of the record.
std::vector<ErcRecord> ErcRecords(const CStatsTable& stats, int days)
{
    std::vector<ErcRecord> records;
    const std::vector<CPeriodStats>& erc = stats[kErc];
    for (int p = 0; p < days; ++p) {
        const CPeriodStats& ps = erc[static_cast<size_t>(p)];
        for (size_t y = 0; y < ps.m_pBuckets.size(); ++y) {
            const std::vector<double>& values = ps.m_pBuckets[y].m_pValues;
            for (size_t j = 0; j < values.size(); ++j) {
                ErcRecord r;
                r.erc = values[j];
                for (size_t k = 0; k < 6; ++k) {
                    const CPeriodStats& mp = stats[kMoistures[k]][static_cast<size_t>(p)];
                    // Both the year and the position are checked before the value is read. With
                    // three ERC values and two of a moisture, the third record goes without that
                    // moisture.
                    r.has[k] = y < mp.m_pBuckets.size() && j < mp.m_pBuckets[y].m_pValues.size();
                    if (r.has[k])
                        r.moisture[k] = mp.m_pBuckets[y].m_pValues[j];
                }
                records.push_back(r);
            }
        }
    }
    return records;
}

QString PercentileLines(std::vector<ErcRecord> records)
{
    const std::vector<ErcPercentileRow> rows = ErcPercentileRows(std::move(records));
    QString out = QStringLiteral(
        "Percentiles\n ERC       \tFM1       \tFM10       \tFM100       \tFM1000       "
        "\tHERB       \tWOODY       \tX1000\n");
    // The rows come with the highest ERC first and are printed in reverse, from lowest to highest.
    // The last column is the same 12.0 on each line.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        out += CFormat("%6.1f   \t%6.2f \t%6.2f \t%6.2f \t%6.2f \t%6.2f \t%6.2f \t12.0\n", r->erc,
                       r->moisture[0], r->moisture[1], r->moisture[2], r->moisture[3],
                       r->moisture[4], r->moisture[5]);
    return out;
}

// The winds of the station, or of every member of the SIG; the members'
// "id-name" texts for the rose.
WindCollections CollectWinds(CClimAnalysis& e, const FriskExportOptions& o,
                             QStringList& memberNames)
{
    const QString sigStation = e.m_pWorkingSet->m_SIGStation;
    QStringList stations;
    // Text of more than 6 characters names a SIG, whose name starts at the seventh character of
    // the untrimmed text; anything shorter is a station ID.
    if (sigStation.trimmed().size() > 6) {
        CStationInSIGSet members(e.m_pDatabase);
        members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(sigStation.mid(6).trimmed());
        members.Open();
        CSIGStationSet station(e.m_pDatabase);
        for (; !members.IsEOF(); members.MoveNext()) {
            const QString id = members.m_StationID.trimmed();
            stations << id;
            station.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id);
            // One recordset serves all members: it is opened for the first and queried again with
            // the new filter for the others.
            if (station.IsOpen())
                station.Requery();
            else
                station.Open();
            memberNames << QStringLiteral("%1-%2").arg(
                id, station.IsEOF() ? QString() : station.m_Name.trimmed());
        }
    } else {
        // The member names stay empty here, which is how ShowWindRose knows that it has a single
        // station.
        stations << sigStation.trimmed();
    }
    WindCollections winds;
    for (const QString& id : stations)
        e.CollectStationWinds(id, o, winds);
    return winds;
}

// "Wind Speed vs Dir" of the whole year, then each month's table when
// asked; observed or generated speeds.
QString WindTableLines(const WindCollections& winds, const FriskExportOptions& o,
                       std::uint32_t seed)
{
    // A bin size of 0 or less would break the division in BinOf and the bin count below.
    const int binSize = std::max(1, o.binSize);
    GeneratedWinds generated;
    if (o.useWeibull)
        generated = GenerateWinds(winds, o.maxSpeed, seed);
    // Without a maximum speed the table reaches at least 30, and further when an observed or drawn
    // speed is higher.
    int top = 30;
    for (const auto& list : winds.direction)
        for (int s : list)
            top = std::max(top, s);
    for (const SpeedCounts& g : generated.direction)
        for (size_t s = 0; s < g.size(); ++s)
            if (g[s] > 0)
                top = std::max(top, static_cast<int>(s));
    // A top of 33 with a size of 5 gives 6.6, rounded up to 7 bins. Under a set maximum, faster
    // observed speeds end up in the last bin.
    const int bins =
        std::max(1, static_cast<int>(std::ceil(
                        static_cast<double>(o.maxSpeed > 0 ? o.maxSpeed : top) / binSize)));
    auto table = [&](const std::array<std::vector<int>, 8>& observed,
                     const std::array<SpeedCounts, 8>& drawn, double draws) {
        return o.useWeibull ? GeneratedTable(observed, drawn, draws, o.calmLimit, binSize, bins)
                            : ObservedTable(observed, o.calmLimit, binSize, bins);
    };
    // The yearly counts gather the draws of the twelve month cells, so they are divided by twelve
    // times the draws of one cell.
    QString out =
        QStringLiteral("Wind Speed vs Dir\n") + CFormat("%d 8\n", bins) +
        TableLines(table(winds.direction, generated.direction, 12.0 * kDraws), binSize, false);
    if (o.monthlySummaries)
        for (size_t m = 0; m < 12; ++m)
            out += CFormat("%s:\n", kMonthNames[m]) +
                   TableLines(table(winds.monthDirection[m], generated.monthDirection[m], kDraws),
                              binSize, true);
    return out;
}

// Hands the rose of the winds to the wind rose window, when one is hooked.
void ShowWindRose(CClimAnalysis& e, const FriskExportOptions& o, const WindCollections& winds,
                  const QStringList& memberNames)
{
    WindRoseHook hook;
    {
        // Copied under the lock and called later without it, so the window code is free to change
        // the hook.
        std::lock_guard lock(g_roseMutex);
        hook = g_roseHook;
    }
    if (!hook)
        return;
    WindRoseData rose;
    for (size_t d = 0; d < 16; ++d) {
        double sum = 0.0;
        for (size_t c = 0; c < 10; ++c) {
            // The caller must make sure that there are rose records, as this divides by their
            // number. With 5 of 200 in a cell the share is 2.5 percent.
            const double v = static_cast<double>(winds.rose[d][c]) / winds.roseRecords * 100.0;
            rose.percent[d][c] = v;
            sum += v;
        }
        rose.largestDirectionTotal = std::max(rose.largestDirectionTotal, sum);
    }
    rose.roseRecords = winds.roseRecords;
    rose.windowDays = winds.windowDays;
    rose.spareCount = -1; // the export never counts complete days
    rose.windsText = o.windType == 2   ? QStringLiteral("Winds: Both")
                     : o.windType == 0 ? QStringLiteral("Winds: Ave.")
                                       : QStringLiteral("Winds: Gusts");
    const QString sigStation = e.m_pWorkingSet->m_SIGStation;
    if (!memberNames.isEmpty()) {
        rose.stationsText = QStringLiteral("Stations: ") + memberNames.join(QStringLiteral(", "));
    } else {
        CSIGStationSet station(e.m_pDatabase);
        station.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(sigStation.trimmed());
        station.Open();
        // A station that is not in the table is still named, by the text of the working set.
        rose.stationsText = station.IsEOF()
                                ? QStringLiteral("Station: %1").arg(sigStation)
                                : QStringLiteral("Station: %1 %2")
                                      .arg(station.m_StationID.trimmed(), station.m_Name);
    }
    rose.filterText = CFormat("Annual filter dates:  %d/%d  thru  %d/%d", o.startMonth, o.startDay,
                              o.endMonth, o.endDay);
    rose.yearsText = CFormat("Data years:  %d - %d", o.startYear, o.endYear);
    rose.hoursText =
        CFormat("Hours: %02d%02d-%02d%02d", o.startHour, o.startMinute, o.endHour, o.endMinute);
    rose.title = QStringLiteral("%1 - Wind Rose").arg(sigStation.trimmed());
    hook(rose);
}

} // namespace

QString CClimAnalysis::FireRiskExport(const FriskExportOptions& o,
                                      std::optional<std::uint32_t> seed)
{
    // Checked before anything is read: the sections below index the statistics table by these
    // numbers without looking again.
    for (int var : {kErc, 16, 17, 18, 19, 20, 21})
        if (!ReportVariableCompiled(*this, var))
            return QString();
    // Gathered ahead of the file, so that an export without ERC values ends with a message and no
    // report is started.
    const std::vector<ErcRecord> records = ErcRecords(*m_pStats, m_nPeriods);
    if (records.empty()) {
        GetPrompt().Message(
            QStringLiteral("Error: There are no ERC values for the fire risk export."),
            MsgIcon::Stop);
        return QString();
    }
    ReportFile rf;
    if (!rf.Open(m_pDatabase))
        return QString();
    QStringList memberNames;
    const WindCollections winds = CollectWinds(*this, o, memberNames);
    // The sections are appended in the order a reader expects them. A given seed makes the drawn
    // winds repeatable; without one each run starts from a random seed.
    rf << HeadLines(*this, o)
       << TimeSeriesLines(ErcSeasons((*m_pStats)[kErc], m_nPeriods),
                          static_cast<int>(m_pWorkingSet->m_EndYear))
       << PercentileLines(records)
       << WindTableLines(winds, o, seed ? *seed : std::random_device{}());
    if (!rf.Close())
        return QString();
    const QString sigStation = m_pWorkingSet->m_SIGStation.trimmed();
    OpenTextReport(rf.m_strPath,
                   QStringLiteral("%1 - Glimfen Fire Risk Export (unsaved)").arg(sigStation), true,
                   QStringLiteral("fire-risk-export.html#report"));
    // The count check also protects the percentages in ShowWindRose from a division by zero.
    if (o.windRose && winds.roseRecords > 0)
        ShowWindRose(*this, o, winds, memberNames);
    return rf.m_strPath;
}

QString RunFireRiskExport(CVantrelSet& workingSet, const FriskExportOptions& options,
                          std::optional<std::uint32_t> seed)
{
    CClimAnalysis engine(workingSet.m_pDatabase);
    engine.m_bCompileFireDays = 0;
    {
        // ErcSeasons and the day lines need periods of one day. The guard covers only the compile,
        // and its block ends before the export begins.
        PeriodLengthGuard period(workingSet, QStringLiteral("1"), false);
        // The list has to contain each variable that FireRiskExport checks for. Any result but 1
        // ends the run with an empty path.
        if (engine.CompileWithProgress({kErc, 16, 17, 18, 19, 20, 21}, &workingSet) != 1)
            return QString();
    }
    return engine.FireRiskExport(options, seed);
}
