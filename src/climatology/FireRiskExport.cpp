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
    if (speed < 0)
        return;
    if (static_cast<size_t>(speed) >= counts.size())
        counts.resize(static_cast<size_t>(speed) + 1, 0);
    counts[static_cast<size_t>(speed)] += n;
}

QDate DayIn(int year, int month, int day)
{
    QDate d(year, month, day);
    if (!d.isValid()) // February 29 of a common year
        d = QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
    return d;
}

// One wind table: per speed bin the percent of each octant, and the calm
// percent.
struct WindTable
{
    std::vector<std::array<double, 8>> bins;
    double calm = 0.0;
};

int BinOf(int speed, int binSize, int bins)
{
    return std::min(speed / binSize, bins - 1);
}

WindTable ObservedTable(const std::array<std::vector<int>, 8>& lists, int calmLimit, int binSize, int bins)
{
    WindTable t;
    t.bins.assign(static_cast<size_t>(bins), {});
    long total = 0, calm = 0;
    std::vector<std::array<long, 8>> counts(static_cast<size_t>(bins), std::array<long, 8>{});
    for (int d = 0; d < 8; ++d) {
        for (int s : lists[static_cast<size_t>(d)]) {
            ++total;
            if (s <= calmLimit)
                ++calm;
            else
                ++counts[static_cast<size_t>(BinOf(s, binSize, bins))][static_cast<size_t>(d)];
        }
    }
    if (total == 0)
        return t;
    for (int b = 0; b < bins; ++b)
        for (int d = 0; d < 8; ++d)
            t.bins[static_cast<size_t>(b)][static_cast<size_t>(d)] =
                static_cast<double>(counts[static_cast<size_t>(b)][static_cast<size_t>(d)]) / total * 100.0;
    t.calm = static_cast<double>(calm) / total * 100.0;
    return t;
}

WindTable GeneratedTable(const std::array<std::vector<int>, 8>& observed, const std::array<SpeedCounts, 8>& generated,
                         double draws, int calmLimit, int binSize, int bins)
{
    WindTable t;
    t.bins.assign(static_cast<size_t>(bins), {});
    long total = 0;
    for (const auto& list : observed)
        total += static_cast<long>(list.size());
    long calm = 0;
    for (int d = 0; d < 8; ++d) {
        const double share = total > 0 ? static_cast<double>(observed[static_cast<size_t>(d)].size()) / total : 1.0;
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
        for (int b = 0; b < bins; ++b)
            t.bins[static_cast<size_t>(b)][static_cast<size_t>(d)] =
                static_cast<double>(counts[static_cast<size_t>(b)]) / draws * share * 100.0;
        calm += std::lround(static_cast<double>(calmCount) * share);
    }
    t.calm = static_cast<double>(calm) / draws * 100.0;
    return t;
}

QString TableLines(const WindTable& t, int binSize, bool monthLabels)
{
    QString out = QStringLiteral("speed\t  45\t\t  90\t\t 135\t\t 180\t\t 225\t\t 270\t\t 315\t\t 360\n");
    for (size_t b = 0; b < t.bins.size(); ++b) {
        const int upper = static_cast<int>(b + 1) * binSize;
        out += monthLabels ? CFormat("%.2f", static_cast<double>(upper)) : CFormat("%d", upper);
        for (double v : t.bins[b])
            out += CFormat(" \t%4.5f", v);
        out += QStringLiteral("\n");
    }
    out += CFormat("%.5f\n", t.calm);
    return out;
}

// Draws kDraws whole speeds for one cell from the Weibull fit of its
// observed speeds, or from the speeds themselves when the fit fails.
void GenerateCell(const std::vector<int>& observed, int maxSpeed, std::mt19937& rng, SpeedCounts& cell,
                  SpeedCounts& all)
{
    double shape = 0.0, scale = 0.0;
    if (observed.size() >= 2)
        FitWeibullWinds(observed, shape, scale);
    const bool fitted = observed.size() >= 2 && shape > 0.0 && scale > 0.0 && std::isfinite(shape) &&
                        std::isfinite(scale);
    std::weibull_distribution<double> weibull(fitted ? shape : 1.0, fitted ? scale : 1.0);
    std::uniform_int_distribution<size_t> pick(0, observed.size() - 1);
    long accepted = 0, rejected = 0;
    while (accepted < kDraws && rejected < kMaxRejected) {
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
    for (size_t s = 0; s < cell.size(); ++s)
        all[s] += cell[s];
}

} // namespace

GeneratedWinds GenerateWinds(const WindCollections& winds, int maxSpeed, std::uint32_t seed)
{
    GeneratedWinds out;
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
    return 7;
}

int RoseDirectionOfAzimuth(int degrees)
{
    const int i = static_cast<int>((degrees + 11.25) / 22.5);
    return i == 16 ? 0 : i;
}

void FillSeriesGaps(std::vector<double>& s, bool fillTail)
{
    const int n = static_cast<int>(s.size());
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i)
        if (s[static_cast<size_t>(i)] >= 0) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return;
    for (int i = 0; i < first; ++i)
        s[static_cast<size_t>(i)] = s[static_cast<size_t>(first)];
    if (fillTail)
        for (int i = last + 1; i < n; ++i)
            s[static_cast<size_t>(i)] = s[static_cast<size_t>(last)];
    for (int a = first; a < last;) {
        int b = a + 1;
        while (s[static_cast<size_t>(b)] < 0)
            ++b;
        const int gap = b - a - 1;
        for (int k = 1; k <= gap; ++k)
            s[static_cast<size_t>(a + k)] =
                s[static_cast<size_t>(a)] + k * (s[static_cast<size_t>(b)] - s[static_cast<size_t>(a)]) / (gap + 1);
        a = b;
    }
}

void FillAverageGaps(std::vector<double>& avg, std::vector<double>& dev)
{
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
    std::stable_sort(records.begin(), records.end(),
                     [](const ErcRecord& a, const ErcRecord& b) { return a.erc < b.erc; });
    std::vector<char> taken(records.size(), 0);
    const double width = n / 100.0;
    const long take = static_cast<long>(width);
    rows.resize(100);
    for (int k = 0; k < 100; ++k) {
        const long i = std::clamp(static_cast<long>(n - k * width - 1), 0L, n - 1);
        ErcPercentileRow& row = rows[static_cast<size_t>(k)];
        row.erc = records[static_cast<size_t>(i)].erc;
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
        if (k > 0)
            for (long r = i; r < i + take && r < n; ++r)
                use(r);
        for (long r = i; r > i - take && r >= 0; --r)
            use(r);
        for (long r = i - take; r >= 0 && records[static_cast<size_t>(r)].erc == row.erc; --r)
            use(r);
        for (size_t m = 0; m < 6; ++m)
            row.moisture[m] = MeanOf(sum[m], static_cast<double>(count[m])).value_or(kExportNoValue);
    }
    return rows;
}

void CClimAnalysis::CollectStationWinds(const QString& stationID, const FriskExportOptions& o,
                                        WindCollections& w)
{
    const QDate start = DayIn(2000, o.startMonth, o.startDay);
    const QDate end = DayIn(2000, o.endMonth, o.endDay);
    const bool wraps = start > end;

    QString filter = QStringLiteral("[StationID] = %1 and Year([ObsDate]) >= %2 and Year([ObsDate]) <= %3")
                         .arg(SqlQuote(stationID.left(6).trimmed()),
                              QString::number(o.startYear), QString::number(o.endYear));
    const QString secondClause =
        CFormat(" or (Month([ObsDate]) = %d and Day([ObsDate]) >= %d) or (Month([ObsDate]) = %d and "
                          "Day([ObsDate]) <= %d))",
                          o.startMonth, o.startDay, o.endMonth, o.endDay);
    if (!wraps && o.startMonth == o.endMonth)
        filter += CFormat(" and Month([ObsDate]) = %d and Day([ObsDate]) >= %d and Day([ObsDate]) <= %d",
                                    o.startMonth, o.startDay, o.endDay);
    else if (!wraps)
        filter += CFormat(" and ((Month([ObsDate]) > %d and Month([ObsDate]) < %d)", o.startMonth,
                                    o.endMonth) +
                  secondClause;
    else if (o.startMonth == o.endMonth)
        filter += CFormat(" and ((Month([ObsDate]) > %d or Month([ObsDate]) < %d)", o.startMonth,
                                    o.endMonth) +
                  CFormat(" or (Month([ObsDate]) = %d and Day([ObsDate]) >= %d or Day([ObsDate]) <= %d))",
                                    o.startMonth, o.startDay, o.endDay);
    else
        filter += CFormat(" and ((Month([ObsDate]) > %d or Month([ObsDate]) < %d)", o.startMonth,
                                    o.endMonth) +
                  secondClause;

    const int startTime = o.startHour * 60 + o.startMinute;
    const int endTime = o.endHour * 60 + o.endMinute;
    const bool allHours = startTime == endTime;
    const bool hoursWrap = startTime > endTime;
    auto outsideHours = [&](int h, int m) {
        if (allHours)
            return false;
        if (h == o.startHour && m < o.startMinute)
            return true;
        if (h == o.endHour && m > o.endMinute)
            return true;
        return hoursWrap ? (h < o.startHour && h > o.endHour) : (h < o.startHour || h > o.endHour);
    };

    auto add = [&](int speed, int azimuth, int code, int month) {
        int octant = -1, rose = -1;
        if (azimuth >= 0 && azimuth <= 360) {
            octant = OctantOfAzimuth(azimuth);
            rose = RoseDirectionOfAzimuth(azimuth);
        } else if (code >= 1 && code <= 8) {
            // Codes count clockwise from northeast (1) to north (8).
            octant = code - 1;
            rose = 2 * code % 16;
        } else if (code == 0) {
            octant = 0; // no direction: its speed still counts, no rose entry
        } else {
            return;
        }
        w.direction[static_cast<size_t>(octant)].push_back(speed);
        if (month >= 1 && month <= 12)
            w.monthDirection[static_cast<size_t>(month - 1)][static_cast<size_t>(octant)].push_back(speed);
        if (rose >= 0) {
            ++w.rose[static_cast<size_t>(rose)][static_cast<size_t>(RoseSpeedClass(speed))];
            ++w.roseRecords;
        }
    };

    CWxSet rs(m_pDatabase);
    rs.m_strFilter = filter;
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
        if (any && dt - lastDate <= kHalfSecond)
            continue;
        if (outsideHours(rs.m_ObsDate.GetHour(), rs.m_ObsDate.GetMinute()))
            continue;
        any = true;
        lastDate = dt;
        auto field = [&](const long& v) { return rs.IsFieldNull(&v) ? -1L : v; };
        const int month = rs.m_ObsDate.GetMonth();
        const int code = static_cast<int>(field(rs.m_WDir));
        if (tenMinute) {
            const long ws = field(rs.m_WS);
            if (ws >= 0)
                add(static_cast<int>(ws), static_cast<int>(field(rs.m_CORCT2)), code, month);
        }
        if (gusts) {
            const long gs = field(rs.m_GustSpd);
            if (gs >= 0)
                add(static_cast<int>(gs), static_cast<int>(field(rs.m_GustDir)), code, month);
        }
    }
    rs.Close();

    for (int y = o.startYear; y <= o.endYear; ++y) {
        const QDate s = DayIn(y, o.startMonth, o.startDay);
        const QDate e = DayIn(y, o.endMonth, o.endDay);
        if (!wraps)
            w.windowDays += static_cast<int>(s.daysTo(e)) + 1;
        else
            w.windowDays += static_cast<int>(QDate(y, 1, 1).daysTo(e) + 1 + s.daysTo(QDate(y, 12, 31)) + 1);
    }
}

QString CClimAnalysis::FireRiskExport(const FriskExportOptions& o, std::optional<std::uint32_t> seed)
{
    for (int var : {kErc, 16, 17, 18, 19, 20, 21})
        if (!ReportVariableCompiled(*this, var))
            return QString();
    const std::vector<CPeriodStats>& erc = (*m_pStats)[kErc];
    long ercValues = 0;
    for (const CPeriodStats& ps : erc)
        ercValues += ps.m_nCount;
    if (ercValues == 0) {
        GetPrompt().Message(QStringLiteral("Error: There are no ERC values for the fire risk export."),
                            MsgIcon::Stop);
        return QString();
    }
    const int binSize = std::max(1, o.binSize);

    ReportFile rf;
    if (!rf.Open(m_pDatabase))
        return QString();
    CReportOptionsSet options(m_pDatabase);
    options.Open();
    rf << QStringLiteral("Vantrel Fire Risk Export for Glimfen\n") << ReportPrintedLines(*this)
       << ReportHeaderBlock(*this, options);
    options.Close();
    rf << CFormat("Calm Wind Threshold: %d   Start Time %02d:%02d End Time %02d:%02d Using WeibullWinds: %s\n",
                            o.calmLimit, o.startHour, o.startMinute, o.endHour, o.endMinute,
                            o.useWeibull ? "Yes" : "No");
    static const char* const kWindTypes[3] = {"Ten Minute Average Winds\n", "Wind Gusts\n",
                                              "Ten Minute Average Winds AND Wind Gusts\n"};
    rf << QStringLiteral("Wind Type: ") << QString::fromLatin1(kWindTypes[std::clamp(o.windType, 0, 2)])
       << QStringLiteral("\n");

    // Time series. A filter that wraps over the new year makes each series
    // a season ending in its year: its days before the new year come from
    // the year before.
    const int days = m_nPeriods;
    const int years = erc.front().m_nYears;
    int afterNewYear = days;
    for (int p = 1; p < days; ++p)
        if (erc[static_cast<size_t>(p)].m_dtStart.GetMonth() < erc[static_cast<size_t>(p - 1)].m_dtStart.GetMonth()) {
            afterNewYear = p;
            break;
        }
    auto seasonBucket = [&](int seasonYear, int p) { return p < afterNewYear && afterNewYear < days ? seasonYear - 1 : seasonYear; };
    auto series = [&](int seasonYear, double gap, bool& anyValue) {
        std::vector<double> s(static_cast<size_t>(days), gap);
        anyValue = false;
        for (int p = 0; p < days; ++p) {
            const int y = seasonBucket(seasonYear, p);
            const CPeriodStats& ps = erc[static_cast<size_t>(p)];
            if (y < 0 || y >= static_cast<int>(ps.m_pBuckets.size()))
                continue;
            const CStatBucket& b = ps.m_pBuckets[static_cast<size_t>(y)];
            if (b.m_nCount > 0) {
                s[static_cast<size_t>(p)] = b.m_dMean;
                anyValue = true;
            }
        }
        return s;
    };
    std::vector<double> average(static_cast<size_t>(days)), deviation(static_cast<size_t>(days));
    for (int p = 0; p < days; ++p) {
        const CPeriodStats& ps = erc[static_cast<size_t>(p)];
        average[static_cast<size_t>(p)] = ps.m_nCount > 0 ? ps.m_dMean : -1.0;
        deviation[static_cast<size_t>(p)] = ps.m_nCount > 0 ? ps.m_dStdDev : 0.0;
    }
    FillAverageGaps(average, deviation);
    bool currentAny = false;
    std::vector<double> current = series(years - 1, -0.01, currentAny);
    int currentLast = -1;
    for (int p = 0; p < days; ++p)
        if (current[static_cast<size_t>(p)] >= 0)
            currentLast = p;
    FillSeriesGaps(current, false);
    std::vector<std::vector<double>> historic;
    for (int y = 0; y + 1 < years; ++y) {
        bool anyValue = false;
        std::vector<double> s = series(y, kExportNoValue, anyValue);
        if (!anyValue)
            continue;
        FillSeriesGaps(s, true);
        historic.push_back(std::move(s));
    }
    const int endYear = static_cast<int>(m_pWorkingSet->m_EndYear);
    rf << QStringLiteral("Time Series Data\n")
       << CFormat("%d %d ERC_AVG ERC_STDDEV ERC_CURR\n", days, static_cast<int>(historic.size()));
    const QLocale locale;
    for (int p = 0; p < days; ++p) {
        const size_t i = static_cast<size_t>(p);
        const DateTime& start = erc[i].m_dtStart;
        const int year = seasonBucket(endYear, p);
        const QString date = locale.toString(DayIn(year, start.GetMonth(), start.GetDay()), QLocale::ShortFormat);
        QString line = p <= currentLast
                           ? CFormat("%.1f \t%.1f \t%.1f\t%s", average[i], deviation[i], current[i],
                                               U8(date).constData())
                           : CFormat("%.1f \t%.1f\t-9999\t%s", average[i], deviation[i], U8(date).constData());
        for (const std::vector<double>& s : historic)
            line += CFormat("\t%.1f", s[i]);
        rf << line << QStringLiteral("\n");
    }

    // Percentiles: one record per ERC value, with the moistures of the same
    // day at the same sorted position. A moisture bucket holding fewer
    // values leaves that moisture out of the record.
    std::vector<ErcRecord> records;
    records.reserve(static_cast<size_t>(ercValues));
    for (int p = 0; p < days; ++p) {
        const CPeriodStats& ps = erc[static_cast<size_t>(p)];
        for (size_t y = 0; y < ps.m_pBuckets.size(); ++y) {
            const std::vector<double>& values = ps.m_pBuckets[y].m_pValues;
            for (size_t j = 0; j < values.size(); ++j) {
                ErcRecord r;
                r.erc = values[j];
                for (size_t k = 0; k < 6; ++k) {
                    const CPeriodStats& mp = (*m_pStats)[kMoistures[k]][static_cast<size_t>(p)];
                    r.has[k] = y < mp.m_pBuckets.size() && j < mp.m_pBuckets[y].m_pValues.size();
                    r.moisture[k] = r.has[k] ? mp.m_pBuckets[y].m_pValues[j] : 0.0;
                }
                records.push_back(r);
            }
        }
    }
    const std::vector<ErcPercentileRow> rows = ErcPercentileRows(std::move(records));
    rf << QStringLiteral("Percentiles\n ERC       \tFM1       \tFM10       \tFM100       \tFM1000       \tHERB       "
                         "\tWOODY       \tX1000\n");
    for (int k = 99; k >= 0; --k) {
        const ErcPercentileRow& r = rows[static_cast<size_t>(k)];
        rf << CFormat("%6.1f   \t%6.2f \t%6.2f \t%6.2f \t%6.2f \t%6.2f \t%6.2f \t12.0\n", r.erc,
                                r.moisture[0], r.moisture[1], r.moisture[2], r.moisture[3], r.moisture[4],
                                r.moisture[5]);
    }

    // Winds of the station, or of every member of the SIG.
    WindCollections winds;
    const QString sigStation = m_pWorkingSet->m_SIGStation;
    QStringList stations;
    QStringList roseNames;
    if (sigStation.trimmed().size() > 6) {
        CStationInSIGSet members(m_pDatabase);
        members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(sigStation.mid(6).trimmed());
        members.Open();
        CSIGStationSet station(m_pDatabase);
        for (; !members.IsEOF(); members.MoveNext()) {
            const QString id = members.m_StationID.trimmed();
            stations << id;
            station.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id);
            if (station.IsOpen())
                station.Requery();
            else
                station.Open();
            roseNames << QStringLiteral("%1-%2").arg(id, station.IsEOF() ? QString() : station.m_Name.trimmed());
        }
    } else {
        stations << sigStation.trimmed();
    }
    for (const QString& id : stations)
        CollectStationWinds(id, o, winds);

    // Generated speeds, counted per whole speed.
    GeneratedWinds generatedWinds;
    if (o.useWeibull)
        generatedWinds = GenerateWinds(winds, o.maxSpeed, seed ? *seed : std::random_device{}());
    const auto& generatedMonth = generatedWinds.monthDirection;
    const auto& generated = generatedWinds.direction;
    int top = 30;
    for (const auto& list : winds.direction)
        for (int s : list)
            top = std::max(top, s);
    for (const SpeedCounts& g : generated)
        for (size_t s = 0; s < g.size(); ++s)
            if (g[s] > 0)
                top = std::max(top, static_cast<int>(s));
    const int bins = std::max(1, static_cast<int>(std::ceil(static_cast<double>(o.maxSpeed > 0 ? o.maxSpeed : top) / binSize)));

    const WindTable whole = o.useWeibull
                                ? GeneratedTable(winds.direction, generated, 12.0 * kDraws, o.calmLimit, binSize, bins)
                                : ObservedTable(winds.direction, o.calmLimit, binSize, bins);
    rf << QStringLiteral("Wind Speed vs Dir\n") << CFormat("%d 8\n", bins) << TableLines(whole, binSize, false);
    if (o.monthlySummaries)
        for (int m = 0; m < 12; ++m) {
            const auto& obs = winds.monthDirection[static_cast<size_t>(m)];
            const WindTable t = o.useWeibull ? GeneratedTable(obs, generatedMonth[static_cast<size_t>(m)], kDraws,
                                                              o.calmLimit, binSize, bins)
                                             : ObservedTable(obs, o.calmLimit, binSize, bins);
            rf << CFormat("%s:\n", kMonthNames[m]) << TableLines(t, binSize, true);
        }
    if (!rf.Close())
        return QString();
    OpenTextReport(rf.m_strPath,
                   QStringLiteral("%1 - Glimfen Fire Risk Export (unsaved)").arg(sigStation.trimmed()), true);

    if (o.windRose && winds.roseRecords > 0) {
        WindRoseHook hook;
        {
            std::lock_guard lock(g_roseMutex);
            hook = g_roseHook;
        }
        if (hook) {
            WindRoseData rose;
            for (int d = 0; d < 16; ++d) {
                double sum = 0.0;
                for (int c = 0; c < 10; ++c) {
                    const double v = static_cast<double>(winds.rose[static_cast<size_t>(d)][static_cast<size_t>(c)]) /
                                     winds.roseRecords * 100.0;
                    rose.percent[static_cast<size_t>(d)][static_cast<size_t>(c)] = v;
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
            if (!roseNames.isEmpty()) {
                rose.stationsText = QStringLiteral("Stations: ") + roseNames.join(QStringLiteral(", "));
            } else {
                CSIGStationSet station(m_pDatabase);
                station.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(sigStation.trimmed());
                station.Open();
                rose.stationsText = station.IsEOF() ? QStringLiteral("Station: %1").arg(sigStation)
                                                    : QStringLiteral("Station: %1 %2").arg(station.m_StationID.trimmed(),
                                                                                             station.m_Name);
            }
            rose.filterText = CFormat("Annual filter dates:  %d/%d  thru  %d/%d", o.startMonth, o.startDay,
                                                o.endMonth, o.endDay);
            rose.yearsText = CFormat("Data years:  %d - %d", o.startYear, o.endYear);
            rose.hoursText = CFormat("Hours: %02d%02d-%02d%02d", o.startHour, o.startMinute, o.endHour,
                                               o.endMinute);
            rose.title = QStringLiteral("%1 - Wind Rose").arg(sigStation.trimmed());
            hook(rose);
        }
    }
    return rf.m_strPath;
}

QString RunFireRiskExport(CVantrelSet& workingSet, const FriskExportOptions& options,
                          std::optional<std::uint32_t> seed)
{
    CClimAnalysis engine(workingSet.m_pDatabase);
    engine.m_bCompileFireDays = 0;
    {
        PeriodLengthGuard period(workingSet, QStringLiteral("1"), false);
        if (engine.CompileWithProgress({kErc, 16, 17, 18, 19, 20, 21}, &workingSet) != 1)
            return QString();
    }
    return engine.FireRiskExport(options, seed);
}
