/*
 * Changes the snow and daily-observation flags of one station's weather in bulk.
 * SetSnowFlagsByFilter writes one value over the window that SnowWindowFilter turns into a
 * condition, and FillHourlySnowFlags copies each day's daily flag to its other observations. Both
 * empty the station's stored fuel moistures along with the flags, inside the same transaction and
 * with cancelling switched off. ApplyDailyObsHour stores a regular observation hour and has the
 * daily flags recomputed, while the remaining functions supply the station list, year range and
 * current hour.
 */
#include "stations/WeatherFlags.h"

#include "database/StationsWithWeather.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/db/StatementHandle.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"
#include "stations/StationEdits.h"

#include <QHash>

#include <algorithm>

namespace {

// The first ten characters of a stored date: its calendar day.
QByteArray DayOf(const StatementHandle& row, int col)
{
    const std::string_view text = row.Bytes(col);
    return QByteArray(text.data(), qsizetype(std::min<size_t>(10, text.size())));
}

// Takes the station as its one parameter and covers all its observations, not just those whose
// flag changed.
const QString kClearMoistures =
    QStringLiteral("UPDATE WXObs SET FM_1 = NULL, FM_10 = NULL, FM_100 = NULL, FM_1000 = NULL, "
                   "FuelTemperature = NULL WHERE StationID = ?");

// No cancel inside a transaction.
class NoCancel
{
public:
    // Declared ahead of the Transaction by its users, so it is destroyed after it: cancelling
    // comes back once the transaction has been committed or rolled back, also when an exception
    // leaves the function.
    explicit NoCancel(ProgressSink& sink) : m_sink(sink) { m_sink.EnableCancel(false); }
    ~NoCancel() { m_sink.EnableCancel(true); }

private:
    ProgressSink& m_sink;
};

} // namespace

std::vector<StationEntry> WeatherStationEntries(Database* db)
{
    std::vector<StationEntry> out;
    for (const StationWithWeather& s : StationsWithWeather(db))
        out.push_back({s.id, s.id + QStringLiteral(" - ") + s.name});
    return out;
}

std::optional<std::pair<int, int>> StationDataYears(Database* db, const QString& station)
{
    StatementHandle q(*db, QStringLiteral("SELECT MIN(ObsDate), MAX(ObsDate) FROM WXObs WHERE StationID = ?"));
    q.BindText(1, station);
    // MIN and MAX without matching rows still return one row, filled with NULLs, so the null test
    // is what detects a station without weather.
    if (!q.Step() || q.IsNull(0))
        return std::nullopt;
    // Stored dates begin with the year, so 2003-05-01 gives 2003.
    return std::make_pair(q.Text(0).left(4).toInt(), q.Text(1).left(4).toInt());
}

int SnowWindowMonthDays(int month)
{
    switch (month) {
    case 2:
        return 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

// Builds the condition as parts joined by and at the top level, so callers can append a further
// AND without enclosing it. The year range tests each observation's own calendar year: a window
// from November to March with both years 2001 takes January to March and November to December of
// 2001.
QString SnowWindowFilter(const QString& station, const SnowWindow& w)
{
    const int sm = w.startMonth, em = w.endMonth;
    // Days are clamped to the month before the ends are compared, so June 31 counts as June 30 and
    // a day of 0 as 1.
    const int sd = std::max(1, std::min(w.startDay, SnowWindowMonthDays(sm)));
    const int ed = std::max(1, std::min(w.endDay, SnowWindowMonthDays(em)));
    QString f = CFormat("(Year([ObsDate]) >= %d and Year([ObsDate]) <= %d)", w.firstYear,
                                  w.lastYear);
    const QString bothEnds = CFormat(
        " or (Month([ObsDate]) = %d and Day([ObsDate]) >= %d) or (Month([ObsDate]) = %d and "
        "Day([ObsDate]) <= %d))",
        sm, sd, em, ed);
    // Equal start and end dates count as a one-day window, not as one that wraps around the year.
    const bool startNotAfterEnd = sm < em || (sm == em && sd <= ed);
    if (startNotAfterEnd) {
        if (sm == em)
            f += CFormat(" and Month([ObsDate]) = %d and Day([ObsDate]) >= %d and "
                                   "Day([ObsDate]) <= %d",
                                   sm, sd, ed);
        else
            f += CFormat(" and ((Month([ObsDate]) > %d and Month([ObsDate]) < %d)", sm,
                                   em) +
                 bothEnds;
    } else {
        // For November 15 to March 31 this takes December, January and February whole, and
        // bothEnds adds November from the 15th and March up to the 31st.
        f += CFormat(" and ((Month([ObsDate]) > %d or Month([ObsDate]) < %d)", sm, em);
        // A window such as March 20 to March 10 covers the year except March 11 to 19. The last
        // Day test is not tied to the month, as and binds tighter than or, but the other months
        // are already accepted above, so it decides March alone.
        if (sm == em)
            f += CFormat(
                " or (Month([ObsDate]) = %d and Day([ObsDate]) >= %d or Day([ObsDate]) <= %d))", sm,
                sd, ed);
        else
            f += bothEnds;
    }
    return f + QStringLiteral(" and [StationID] = ") + SqlQuote(station);
}

std::optional<long> SetSnowFlagsByFilter(Database* db, const QString& station, int value,
                                         const SnowWindow& window, ProgressSink& sink)
{
    const QString filter = SnowWindowFilter(station, window);
    {
        // Looks for one matching row before anything is written, which lets the caller tell an
        // empty window from one whose flags already had the value: the latter returns 0.
        StatementHandle any(*db, QStringLiteral("SELECT 1 FROM WXObs WHERE ") + filter + QStringLiteral(" LIMIT 1"));
        if (!any.Step())
            return std::nullopt;
    }
    sink.SetText(QStringLiteral("Setting SnowFlag..."));
    NoCancel noCancel(sink);
    // The new flags and the emptied moistures go in together, or neither.
    Transaction trans(*db);
    // The IS NULL test is needed because a comparison with NULL is not true in SQL, so rows
    // without a flag would otherwise be missed.
    db->ExecuteSQL(QStringLiteral("UPDATE WXObs SET SnowFlag = ? WHERE ") + filter +
                       QStringLiteral(" AND (SnowFlag IS NULL OR SnowFlag <> ?)"),
                   {value, value});
    // Read right after the flag update, so that it counts changed flags and not the rows whose
    // moistures are emptied next.
    const long count = db->GetRowsAffected();
    sink.SetProgress(50);
    db->ExecuteSQL(kClearMoistures, {station});
    trans.Commit();
    sink.SetProgress(100);
    return count;
}

long FillHourlySnowFlags(Database* db, const QString& station, ProgressSink& sink)
{
    sink.SetText(QStringLiteral("Filling hourly SnowFlag..."));
    NoCancel noCancel(sink);
    Transaction trans(*db);

    // Each day's flag: that of its first daily observation that has one.
    QHash<QByteArray, qint64> dayFlags;
    {
        StatementHandle daily(*db, QStringLiteral("SELECT ObsDate, SnowFlag FROM WXObs WHERE StationID = ? AND "
                                                  "DailyObs = 1 ORDER BY ObsDate"));
        daily.BindText(1, station);
        // Ordering by date makes the first flag found for a day the earliest; contains keeps later
        // daily observations of that day from replacing it.
        while (daily.Step())
            if (!daily.IsNull(1) && !dayFlags.contains(DayOf(daily, 0)))
                dayFlags.insert(DayOf(daily, 0), daily.Int(1));
    }

    long updated = 0;
    if (!dayFlags.isEmpty()) {
        // Changes are collected first and written after the scan ends, so no row is updated while
        // the query is still reading the table.
        std::vector<std::pair<qint64, qint64>> changes; // rowid, flag
        {
            StatementHandle all(*db, QStringLiteral("SELECT rowid, ObsDate, SnowFlag, DailyObs FROM WXObs WHERE "
                                                    "StationID = ? ORDER BY ObsDate"));
            all.BindText(1, station);
            while (all.Step()) {
                // An empty DailyObs counts as not daily, so such a row receives its day's flag
                // too.
                if (!all.IsNull(3) && all.Int(3) == 1)
                    continue;
                const auto it = dayFlags.constFind(DayOf(all, 1));
                if (it == dayFlags.constEnd())
                    continue;
                // Rows that already hold the right flag are left out, so the returned count covers
                // real changes and a second run finds none and leaves the moistures alone.
                if (all.IsNull(2) || all.Int(2) != it.value())
                    changes.emplace_back(all.Int(0), it.value());
            }
        }
        PreparedStatement set(*db, QStringLiteral("UPDATE WXObs SET SnowFlag = ? WHERE rowid = ?"));
        for (const auto& [rowid, flag] : changes)
            set.Execute({flag, rowid});
        updated = long(changes.size());
    }
    sink.SetProgress(50);
    if (updated > 0)
        db->ExecuteSQL(kClearMoistures, {station});
    trans.Commit();
    sink.SetProgress(100);
    return updated;
}

std::optional<long> RegularObsHour(Database* db, const QString& station)
{
    StatementHandle q(*db, QStringLiteral("SELECT RegSchedObs FROM WxStation WHERE StationID = ?"));
    q.BindText(1, station);
    if (!q.Step() || q.IsNull(0))
        return std::nullopt;
    return long(q.Int(0));
}

void ApplyDailyObsHour(Database* db, const QString& station, int hour)
{
    if (station.trimmed().isEmpty())
        return;
    Transaction trans(*db);
    bool store = false;
    {
        StatementHandle row(*db, QStringLiteral("SELECT RegSchedObs FROM WxStation WHERE StationID = ?"));
        row.BindText(1, station);
        // False for a station without a catalogue row, so none is created. An empty hour counts as
        // different and gets filled.
        store = row.Step() && (row.IsNull(0) || row.Int(0) != hour);
    }
    if (store)
        db->ExecuteSQL(QStringLiteral("UPDATE WxStation SET RegSchedObs = ? WHERE StationID = ?"),
                       {hour, station});
    // Runs even when the stored hour is already the same, so the flags can be recomputed by
    // applying the hour again.
    StoreObsHourFlags(db, station, hour);
    trans.Commit();
}
