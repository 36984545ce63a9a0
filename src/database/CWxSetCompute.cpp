// Columns of WXObs derived from other columns of one station's rows: daily
// observation flags, 24-hour and hourly precipitation, and the state of
// weather and wet flag estimated from solar radiation.

#include "database/CSIGStationSet.h"
#include "database/CSowThresholdsSet.h"
#include "database/CWxSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/time/FixedCalendar.h"

#include <QStringList>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <map>
#include <tuple>
#include <vector>

namespace {

constexpr double kDegToRad = 0.017453293;

// Whole hours from prev to cur: the difference rounded away from zero by half
// a second, then truncated.
long long WholeHours(const DateTime& prev, const DateTime& cur)
{
    const DateTimeSpan span = cur - prev;
    if (span.GetStatus() != DateTimeSpan::valid)
        return 0;
    double days = span.GetTotalDays();
    days += days < 0 ? -kHalfSecond : kHalfSecond;
    return static_cast<long long>(std::trunc(days * 24.0));
}

// Whole hours between a first row and its neighbour, for the rule above: the
// station's newest stored row before it, else the next row of the walk, so
// the first line of a daily record counts as daily like the lines after it.
// 24 when it has neither: a lone daily line is daily too.
int FirstRowGap(CWxSet& set, Database& db, const QString& stationID)
{
    const DateTime first = set.m_ObsDate;
    const QVariant before = db.QueryValue(
        QStringLiteral("SELECT MAX(ObsDate) FROM WXObs WHERE StationID = ? AND ObsDate < ?"),
        {StoredText(stationID.left(6)), QString::fromStdString(first.ToDbText())});
    DateTime neighbour;
    if (!before.isNull() && neighbour.ParseDateTime(before.toString().toStdString()))
        return WxHoursBetween(neighbour, first);
    set.MoveNext();
    int gap = 24;
    if (!set.IsEOF())
        gap = WxHoursBetween(first, set.m_ObsDate);
    set.MoveFirst();
    return gap;
}

struct Thresholds
{
    long clear, scattered, broken;
    double drizzle, rain, showers;
    long dur3;
    double amt3;
    long dur24;
    double amt24;
};

// The station's thresholds row, added from its climate class when missing.
Thresholds LoadThresholds(Database* pDatabase, const QString& stationID, long climateCls)
{
    CSowThresholdsSet rs(pDatabase);
    rs.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(stationID);
    rs.Open();
    if (rs.IsBOF() || rs.IsEOF()) {
        rs.AddNew();
        rs.m_SIG_Station = stationID;
        CWxSet::SetNewSowThresholds(rs, climateCls);
        rs.Update();
        rs.Requery();
    }
    return {rs.m_PCNT_Clear,       rs.m_PCNT_Scattered,  rs.m_PCNT_Broken,     rs.m_1HR_Drizzle,
            rs.m_1HR_Rain,         rs.m_1HR_Showers,     rs.m_3HR_DUR_WetFlag, rs.m_3HR_AMT_WetFlag,
            rs.m_24HR_DUR_WetFlag, rs.m_24HR_AMT_WetFlag};
}

// The changes of one pass over a set, gathered during the walk and written
// after it, each row by its rowid, as Update writes them: only the fields
// whose values differ from those read, or that were null. One statement is
// prepared for each combination of changed fields.
class DeferredWrites
{
public:
    static constexpr int kMaxColumns = 2;

    DeferredWrites(CWxSet& rs, std::initializer_list<const void*> members) : m_rs(rs)
    {
        for (const void* m : members)
            m_columns.push_back(rs.GetWriteColumn(m));
    }

    // A long member: changed when it was null or its value differs.
    static bool Differs(bool bWasNull, long before, long after) { return bWasNull || before != after; }
    // A float member, compared bit for bit.
    static bool Differs(bool bWasNull, float before, float after)
    {
        return bWasNull || std::memcmp(&before, &after, sizeof(float)) != 0;
    }

    // The current row's new values (long or float members); nothing is kept
    // when no field changed. Throws where Edit would.
    template <typename A, typename B = long>
    void Add(bool changedA, A a, bool changedB = false, B b = B())
    {
        AddRow(m_rs.GetRowKeyForWrite(), changedA, a, changedB, b);
    }
    // The same for the row of rowid key.
    template <typename A, typename B = long>
    void AddRow(qint64 key, bool changedA, A a, bool changedB = false, B b = B())
    {
        const unsigned mask = (changedA ? 1u : 0u) | (changedB ? 2u : 0u);
        if (mask != 0)
            m_rows.push_back({key, mask, {Value(a), Value(b)}});
    }

    // Writes the gathered rows. A row no longer in the table throws as Update
    // does, or with bSkipMissing is passed over.
    void Write(bool bSkipMissing = false)
    {
        Database& db = *m_rs.m_pDatabase;
        std::unique_ptr<PreparedStatement> stmts[1u << kMaxColumns];
        for (const Row& row : m_rows) {
            std::unique_ptr<PreparedStatement>& stmt = stmts[row.mask];
            if (!stmt) {
                QStringList sets;
                for (size_t i = 0; i < m_columns.size(); ++i)
                    if (row.mask & (1u << i))
                        sets << m_columns[i] + QStringLiteral(" = ?");
                stmt = std::make_unique<PreparedStatement>(
                    db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                            .arg(m_rs.GetWriteTable(), sets.join(QLatin1String(", "))));
            }
            int param = 0;
            for (size_t i = 0; i < m_columns.size(); ++i) {
                if (row.mask & (1u << i)) {
                    const Cell& v = row.values[i];
                    if (v.bReal)
                        stmt->BindDouble(++param, v.real);
                    else
                        stmt->BindInt(++param, v.integer);
                }
            }
            stmt->BindInt(++param, row.key);
            stmt->Run();
            if (db.GetRowsAffected() == 0 && !bSkipMissing)
                throw DbException(QStringLiteral("The record has been deleted by another user."));
        }
        m_rows.clear();
    }

    // The gathered rows into keep instead of the table: the first column a
    // whole number and the second a float, or the first a float.
    void Keep(PrecipChanges& keep)
    {
        keep.rows.clear();
        keep.rows.reserve(m_rows.size());
        for (const Row& row : m_rows) {
            PrecipChanges::Row& k = keep.rows[row.key];
            k.mask = row.mask;
            if (keep.bHourly) {
                k.duration = 0;
                k.amount = static_cast<float>(row.values[0].real);
            } else {
                k.duration = static_cast<long>(row.values[0].integer);
                k.amount = static_cast<float>(row.values[1].real);
            }
        }
        m_rows.clear();
    }

private:
    // A value as it is bound: a long as an integer, a float as a double.
    struct Cell
    {
        bool bReal;
        qint64 integer;
        double real;
    };
    static Cell Value(long v) { return {false, v, 0.0}; }
    static Cell Value(float v) { return {true, 0, static_cast<double>(v)}; }

    struct Row
    {
        qint64 key;
        unsigned mask;
        Cell values[kMaxColumns];
    };
    CWxSet& m_rs;
    std::vector<QString> m_columns;
    std::vector<Row> m_rows;
};

} // namespace

int WxHoursBetween(const DateTime& prev, const DateTime& cur)
{
    const long long hours = WholeHours(prev, cur);
    return hours > 23 ? 24 : static_cast<int>(hours);
}

bool WxKeepsItsOwnValues(int gap, const QString& obsType)
{
    return gap > 20 && obsType.startsWith(QLatin1Char('O'));
}

void CWxSet::SetNewSowThresholds(CSowThresholdsSet& rs, long climateCls)
{
    struct Values
    {
        double drizzle, rain, showers;
        long dur3;
        double amt3;
        long dur24;
        double amt24;
    };
    Values v;
    switch (climateCls) {
    case 1:
        v = {0.10, 0.15, 0.50, 2, 0.75, 8, 2.0};
        break;
    case 2:
        v = {0.10, 0.15, 0.50, 2, 0.75, 10, 1.5};
        break;
    case 4:
        v = {0.05, 0.10, 0.25, 3, 0.40, 12, 0.75};
        break;
    default:
        v = {0.05, 0.10, 0.25, 3, 0.50, 12, 1.0};
        break;
    }
    rs.m_PCNT_Clear = 85;
    rs.m_PCNT_Scattered = 75;
    rs.m_PCNT_Broken = 50;
    rs.m_1HR_Drizzle = v.drizzle;
    rs.m_1HR_Rain = v.rain;
    rs.m_1HR_Showers = v.showers;
    rs.m_3HR_DUR_WetFlag = v.dur3;
    rs.m_3HR_AMT_WetFlag = v.amt3;
    rs.m_24HR_DUR_WetFlag = v.dur24;
    rs.m_24HR_AMT_WetFlag = v.amt24;
}

double CWxSet::ClearSkyRadiation(const DateTime& date, int hour, int minute, double latitude,
                                 double lonOffset)
{
    const double fh = minute / 60.0 + hour;
    const double t = date.GetDayOfYear() + fh / 24.0;
    const double solarLon = (t > 80 ? t - 80 : t + 285) * 0.986301 * kDegToRad;
    const double decl = std::asin(std::sin(0.4101523855) * std::sin(solarLon));
    const double lat = latitude * kDegToRad;
    const double g = t * 0.9863013698630136 * kDegToRad;
    const double w = (lonOffset / 15.0 + fh - 12.0) * 15.0 * kDegToRad;
    const double cosZ =
        std::cos(w) * std::cos(lat) * std::cos(decl) + std::sin(lat) * std::sin(decl);
    const double e = 1.00011 + 0.034221 * std::cos(g) + 0.00128 * std::sin(g) +
                     0.000719 * std::cos(2 * g) + 0.000077 * std::sin(2 * g);
    return cosZ * e * 1370.0;
}

long CWxSet::ComputeSrSowWetFlag()
{
    if (!IsOpen())
        return 0;
    MoveFirst();
    if (IsEOF())
        return 0; // no station to read thresholds for
    const QString stationID = m_StationID;

    // A station missing from the catalogue is rated at latitude 0 with the
    // thresholds of the ordinary climate class.
    double latitude = 0.0;
    long climateCls = 0;
    {
        CSIGStationSet station(m_pDatabase);
        station.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(stationID.left(6));
        station.Open();
        if (!station.IsEOF()) {
            latitude = station.m_LatDegrees;
            climateCls = station.m_ClimateCls;
        }
    }

    Transaction trans(*m_pDatabase);

    // The daytime daily observations, read before the thresholds row may be
    // written, so the walk reads straight from the query.
    struct Candidate
    {
        qint64 key;
        double hp, sum3, pct, amt;
        int count3;
        long solar, rh, dur;
        bool freezing;
        bool sowNull, wetNull;
        long sow, wet; // as read
    };
    std::vector<Candidate> candidates;
    // HourlyPrecip of the three rows before the current one, oldest first.
    double before[3] = {0.0, 0.0, 0.0};
    BeginFieldWalk({&m_HourlyPrecip, &m_DailyObs, &m_SolarRadiation, &m_ObsDate, &m_PPTAMT, &m_RH,
                    &m_PPTDUR, &m_Temp, &m_SR_SOW, &m_SR_WetFlag});
    for (; !IsEOF(); MoveNext()) {
        const double hp = IsFieldNull(&m_HourlyPrecip) ? 0.0 : double(m_HourlyPrecip);
        int count3 = 0;
        double sum3 = 0.0;
        for (const double v : before) {
            if (v > 0) {
                ++count3;
                sum3 += v;
            }
        }
        before[0] = before[1];
        before[1] = before[2];
        before[2] = hp;

        if (IsFieldNull(&m_DailyObs) || m_DailyObs != 1)
            continue;
        if (IsFieldNull(&m_SolarRadiation) || m_ObsDate.GetStatus() != DateTime::valid)
            continue;
        const double pot =
            ClearSkyRadiation(m_ObsDate, m_ObsDate.GetHour(), m_ObsDate.GetMinute(), latitude, 0.0);
        if (!(pot > 0))
            continue; // night

        const long solar = m_SolarRadiation;
        // A missing humidity never means fog, a missing duration never makes
        // the day wet and a missing temperature never means snow.
        candidates.push_back({GetRowKeyForWrite(), hp, sum3, solar / pot * 100.0,
                              IsFieldNull(&m_PPTAMT) ? 0.0 : double(m_PPTAMT), count3, solar,
                              IsFieldNull(&m_RH) ? 0 : m_RH, IsFieldNull(&m_PPTDUR) ? 0 : m_PPTDUR,
                              !IsFieldNull(&m_Temp) && float(m_Temp) <= 32.0f, IsFieldNull(&m_SR_SOW),
                              IsFieldNull(&m_SR_WetFlag), m_SR_SOW, m_SR_WetFlag});
    }

    const Thresholds th = LoadThresholds(m_pDatabase, stationID, climateCls);
    DeferredWrites writes(*this, {&m_SR_SOW, &m_SR_WetFlag});
    for (const Candidate& c : candidates) {
        const double hp = c.hp, sum3 = c.sum3, pct = c.pct, amt = c.amt;
        const int count3 = c.count3;
        const long solar = c.solar, rh = c.rh, dur = c.dur;
        const bool freezing = c.freezing;

        auto cloudClass = [&](bool fog) -> long {
            if (pct >= th.clear)
                return 0;
            if (pct >= th.scattered)
                return 1;
            if (pct >= th.broken)
                return 2;
            return fog ? 4 : 3;
        };
        const bool wet24 = dur > th.dur24 || amt > th.amt24;
        const bool wet3 = count3 > th.dur3 || sum3 > th.amt3;

        long sow = 0;
        long wetFlag = 0;
        if (amt <= 0) {
            sow = cloudClass(rh > 95);
            if (solar < 25)
                sow = 3;
        } else if (sum3 <= 0) {
            sow = cloudClass(rh >= 95);
            wetFlag = wet24 ? 1 : 0;
        } else if (hp <= 0) {
            sow = cloudClass(rh >= 95);
            wetFlag = wet3 ? 1 : 0;
        } else {
            if (hp <= th.drizzle) {
                sow = cloudClass(rh > 95);
                if (solar < 25)
                    sow = 3;
            }
            if (th.drizzle < hp && hp <= th.rain)
                sow = 6;
            if (th.rain < hp && hp <= th.showers)
                sow = 8;
            if (hp > th.showers)
                sow = 9;
            if (freezing && hp > th.drizzle) {
                sow = 7;
                wetFlag = 1;
            } else {
                wetFlag = (sow == 6 || wet24 || wet3) ? 1 : 0;
            }
        }
        writes.AddRow(c.key, DeferredWrites::Differs(c.sowNull, c.sow, sow), sow,
                   DeferredWrites::Differs(c.wetNull, c.wet, wetFlag), wetFlag);
    }
    writes.Write();
    trans.Commit();
    return static_cast<long>(candidates.size());
}

std::array<double, 24> CWxSet::LoadPrevHourlyPrecip(const QString& stationID,
                                                    const DateTime& firstDate)
{
    std::array<double, 24> amounts{};
    const DateTime start = firstDate - DateTimeSpan(1, 0, 0, 0);

    struct Reading
    {
        int day, hour;
        double amount;
    };
    std::vector<Reading> readings;
    {
        CWxSet day(m_pDatabase);
        day.m_strFilter = QStringLiteral("[StationID] = %1 AND [ObsDate] >= %2 AND [ObsDate] < %3")
                              .arg(SqlQuote(stationID.left(6)), SqlDate(start), SqlDate(firstDate));
        day.m_strSort = QStringLiteral("[ObsDate]");
        day.Open();
        for (; !day.IsEOF(); day.MoveNext()) {
            if (!day.IsFieldNull(&day.m_HourlyPrecip))
                readings.push_back(
                    {day.m_ObsDate.GetDay(), day.m_ObsDate.GetHour(), day.m_HourlyPrecip});
        }
    }

    // Each hour takes the first reading of its day of month and hour.
    for (int i = 0; i < 24; ++i) {
        const DateTime t = start + DateTimeSpan(0, i, 0, 0);
        const int d = t.GetDay();
        const int h = t.GetHour();
        for (const Reading& r : readings) {
            if (r.day == d && r.hour == h) {
                amounts[static_cast<size_t>(i)] = r.amount;
                break;
            }
        }
    }
    return amounts;
}

int CWxSet::Compute24HrPrecip(const QString& stationID, PrecipChanges* pKeep)
{
    return WalkPrecipWindow(stationID, false, pKeep);
}

int CWxSet::ComputeHourlyPrecip(const QString& stationID, PrecipChanges* pKeep)
{
    return WalkPrecipWindow(stationID, true, pKeep);
}

void CWxSet::ApplyPrecipChanges(const PrecipChanges& changes)
{
    if (changes.rows.empty())
        return;
    const auto it = changes.rows.find(GetRowKeyForWrite());
    if (it == changes.rows.end())
        return;
    const PrecipChanges::Row& row = it->second;
    if (changes.bHourly) {
        if (row.mask & 1u) {
            m_HourlyPrecip = row.amount;
            SetFieldNull(&m_HourlyPrecip, false);
        }
        return;
    }
    if (row.mask & 1u) {
        m_PPTDUR = row.duration;
        SetFieldNull(&m_PPTDUR, false);
    }
    if (row.mask & 2u) {
        m_PPTAMT = row.amount;
        SetFieldNull(&m_PPTAMT, false);
    }
}

// The window holds the hourly amounts of the hours before the current row,
// oldest first, each with the hour it falls in, counted from the first row:
// the 23 hours before the first row to start with. Hours without a row count
// as dry. Rows in the same hour all count, and leave the window together.
int CWxSet::WalkPrecipWindow(const QString& stationID, bool bHourlyFromTotals, PrecipChanges* pKeep)
{
    if (!IsOpen() || IsEOF())
        return -1;
    MoveFirst();
    if (IsEOF())
        return -1;

    struct HourAmount
    {
        long long hour;
        float amount;
    };
    std::deque<HourAmount> window;
    const DateTime first = m_ObsDate;
    const std::array<double, 24> dayBefore = LoadPrevHourlyPrecip(stationID, first);
    for (size_t i = 1; i < dayBefore.size(); ++i)
        window.push_back({static_cast<long long>(i) - 24, static_cast<float>(dayBefore[i])});

    Transaction trans(*m_pDatabase);
    DeferredWrites writes = bHourlyFromTotals ? DeferredWrites(*this, {&m_HourlyPrecip})
                                              : DeferredWrites(*this, {&m_PPTDUR, &m_PPTAMT});
    DateTime prev = first;
    const int firstGap = FirstRowGap(*this, *m_pDatabase, stationID);
    bool atFirst = true;
    BeginFieldWalk({&m_ObsDate, &m_ObsType, &m_HourlyPrecip, &m_PPTAMT, &m_PPTDUR});
    for (; !IsEOF(); MoveNext()) {
        const int gap = atFirst ? firstGap : WxHoursBetween(prev, m_ObsDate);
        atFirst = false;
        const long long hour = WholeHours(first, m_ObsDate);
        while (!window.empty() && window.front().hour <= hour - 24)
            window.pop_front();

        float sum = 0.0f;
        long wetHours = 0;
        for (const HourAmount& h : window) {
            sum += h.amount;
            if (h.amount > 0)
                ++wetHours;
        }
        const bool keep = WxKeepsItsOwnValues(gap, m_ObsType);

        if (bHourlyFromTotals) {
            const float total = IsFieldNull(&m_PPTAMT) ? 0.0f : m_PPTAMT;
            float hourly = total - sum;
            if (hourly < 0.001)
                hourly = 0.0f;
            window.push_back({hour, hourly});
            if (!keep)
                writes.Add(DeferredWrites::Differs(IsFieldNull(&m_HourlyPrecip), m_HourlyPrecip, hourly), hourly);
        } else {
            const float cur = IsFieldNull(&m_HourlyPrecip) ? 0.0f : m_HourlyPrecip;
            window.push_back({hour, cur});
            if (!keep) {
                const long duration = wetHours; // the current hour is not counted
                const float amount = sum + cur;
                writes.Add(DeferredWrites::Differs(IsFieldNull(&m_PPTDUR), m_PPTDUR, duration), duration,
                           DeferredWrites::Differs(IsFieldNull(&m_PPTAMT), m_PPTAMT, amount), amount);
            }
        }
        prev = m_ObsDate;
    }
    if (pKeep) {
        pKeep->bHourly = bHourlyFromTotals;
        writes.Keep(*pKeep);
    } else {
        writes.Write();
    }
    trans.Commit();
    Requery();
    return 0;
}

int CWxSet::ComputeHourlyPrecipAnchored(DateTime* pAnchorDate)
{
    if (!IsOpen() || IsEOF())
        return -1;
    MoveFirst();
    if (IsEOF())
        return -1;

    // The anchor: the first row with a measured 24-hour amount of 0, where
    // every earlier hour is known to be dry.
    int passed = 0;
    DateTime beforeAnchor;
    while (!IsEOF() && (IsFieldNull(&m_PPTAMT) || m_PPTAMT != 0.0f)) {
        ++passed;
        beforeAnchor = m_ObsDate;
        MoveNext();
    }
    if (IsEOF())
        return -1;
    if (pAnchorDate)
        *pAnchorDate = m_ObsDate;
    // The anchor's own gap, for whether it is a daily line: the windows
    // start over at it whatever that gap is.
    const int anchorGap = passed > 0 ? WxHoursBetween(beforeAnchor, m_ObsDate)
                                     : FirstRowGap(*this, *m_pDatabase, m_StationID);

    // Slot 24 is the current hour, slot 0 the hour 24 hours earlier.
    constexpr int kSlots = 25;
    std::array<float, kSlots> hourly{};
    std::array<float, kSlots> total{};

    Transaction trans(*m_pDatabase);
    DeferredWrites writes(*this, {&m_HourlyPrecip});
    bool anchor = true;
    DateTime prev;
    for (; !IsEOF(); MoveNext()) {
        const int gap = anchor ? 1 : WxHoursBetween(prev, m_ObsDate);
        if (anchor || gap >= 24) {
            hourly.fill(0.0f);
            total.fill(0.0f);
        } else if (gap >= 1) {
            for (int i = 0; i < kSlots; ++i) {
                hourly[i] = i + gap < kSlots ? hourly[i + gap] : 0.0f;
                total[i] = i + gap < kSlots ? total[i + gap] : 0.0f;
            }
        } else {
            // Same hour again (or out of order): the row replaces that hour.
            hourly[24] = 0.0f;
            total[24] = 0.0f;
        }

        const float amt = IsFieldNull(&m_PPTAMT) ? 0.0f : m_PPTAMT;
        total[24] = amt;
        // The 24-hour sum moves by this hour's amount less the amount of the
        // hour that left it.
        float amount = amt - total[23] + hourly[0];
        if (amount < 0)
            amount = 0.0f;
        hourly[24] = amount;

        if (!WxKeepsItsOwnValues(anchor ? anchorGap : gap, m_ObsType))
            writes.Add(DeferredWrites::Differs(IsFieldNull(&m_HourlyPrecip), m_HourlyPrecip, amount), amount);
        prev = m_ObsDate;
        anchor = false;
    }
    writes.Write();
    trans.Commit();
    return passed;
}

void CWxSet::SetDailyObsFlags(int obsHour)
{
    if (!IsOpen() || IsEOF())
        return;
    MoveFirst();
    if (IsEOF())
        return;

    Transaction trans(*m_pDatabase);

    // Pass 1: the flag from the observation type; a row that cannot be
    // written is skipped. The rows are read first and written after.
    struct Row
    {
        QString stationID;
        DateTime date;
        bool bFlagged;
    };
    std::vector<Row> rows;
    DeferredWrites writes(*this, {&m_DailyObs});
    BeginFieldWalk({&m_StationID, &m_ObsDate, &m_ObsType, &m_Hour, &m_DailyObs});
    while (!IsEOF()) {
        const bool daily = m_ObsType.compare(QLatin1String("O"), Qt::CaseInsensitive) == 0 ||
                           (m_ObsType.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0 &&
                            !IsFieldNull(&m_Hour) && m_Hour == obsHour);
        const long flag = daily ? 1 : 0;
        bool bFlagged = !IsFieldNull(&m_DailyObs) && m_DailyObs == 1;
        try {
            writes.Add(DeferredWrites::Differs(IsFieldNull(&m_DailyObs), m_DailyObs, flag), flag);
            bFlagged = daily;
        } catch (const DbException&) {
        }
        rows.push_back({m_StationID, m_ObsDate, bFlagged});
        try {
            MoveNext();
        } catch (const DbException&) {
            break;
        }
    }
    writes.Write(true);

    // Pass 2: the days that came out with more than one flagged row.
    struct Day
    {
        DateTime first, last;
        int count = 0; // rows flagged
    };
    using DayKey = std::tuple<QString, int, int>;
    std::map<DayKey, Day> days;
    auto it = days.end(); // the day of the row before
    for (const Row& row : rows) {
        if (row.date.GetStatus() != DateTime::valid)
            continue;
        const int year = row.date.GetYear();
        DayKey key(row.stationID, year, row.date.GetDayOfYear());
        bool added = false;
        if (it == days.end() || it->first != key)
            std::tie(it, added) = days.try_emplace(std::move(key));
        if (added) {
            const int month = row.date.GetMonth();
            const int dom = row.date.GetDay();
            it->second.first = DateTime(year, month, dom, 0, 0, 0);
            it->second.last = DateTime(year, month, dom, 23, 59, 59);
        }
        if (row.bFlagged)
            ++it->second.count;
    }

    CWxSet flagged(m_pDatabase);
    // The table's key order, in which the day's rows are weighed.
    flagged.m_strSort = QStringLiteral("[ObsDate]");
    for (const auto& [key, day] : days) {
        if (day.count <= 1)
            continue;
        flagged.m_strFilter =
            QStringLiteral(
                "[StationID] = %1 AND DailyObs = 1 AND[ObsDate] >= %2 AND[ObsDate] <= %3")
                .arg(SqlQuote(std::get<0>(key).left(6)), SqlDate(day.first), SqlDate(day.last));
        if (flagged.IsOpen())
            flagged.Requery();
        else
            flagged.Open();
        flagged.KeepOneDailyObs(obsHour);
    }
    flagged.Close();
    trans.Commit();
}

void CWxSet::KeepOneDailyObs(int obsHour)
{
    if (!IsOpen())
        return;
    long chosen = 0;
    bool seenO = false;
    long n = 0;
    for (MoveFirst(); !IsEOF(); MoveNext()) {
        ++n;
        const bool preferred = m_ObsDate.GetHour() == obsHour || !IsFieldNull(&m_SOW);
        if (m_ObsType.startsWith(QLatin1Char('O'))) {
            if (!seenO || preferred)
                chosen = n;
            seenO = true;
        } else if (!seenO && preferred) {
            chosen = n;
        }
    }

    Requery();
    n = 0;
    for (; !IsEOF(); MoveNext()) {
        ++n;
        // With no choice the first row stays flagged.
        if (n == chosen || (chosen == 0 && n == 1))
            continue;
        Edit();
        m_DailyObs = 0;
        Update();
    }
}
