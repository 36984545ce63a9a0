#include "stations/WeatherFlags.h"

#include "database/StationsWithWeather.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"
#include "stations/StationEdits.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>

namespace {

// A read-only query with text parameters; errors throw.
class Query
{
public:
    Query(Database* db, const QString& sql, const QStringList& params = {}) : m_db(db)
    {
        if (sqlite3_prepare_v2(db->Handle(), sql.toUtf8().constData(), -1, &m_stmt, nullptr) !=
            SQLITE_OK) {
            const QString err = QString::fromUtf8(sqlite3_errmsg(db->Handle()));
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw DbException(err);
        }
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray v = params[i].toUtf8();
            sqlite3_bind_text(m_stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
    }
    ~Query() { sqlite3_finalize(m_stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool Next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw DbException(QString::fromUtf8(sqlite3_errmsg(m_db->Handle())));
        return false;
    }
    bool IsNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    qint64 Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
    QString Text(int col) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return text ? QString::fromUtf8(text) : QString();
    }
    // The first ten characters of a stored date: its calendar day.
    QByteArray Day(int col) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return text ? QByteArray(text, std::min<int>(10, sqlite3_column_bytes(m_stmt, col)))
                    : QByteArray();
    }

private:
    Database* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

const QString kClearMoistures =
    QStringLiteral("UPDATE WXObs SET FM_1 = NULL, FM_10 = NULL, FM_100 = NULL, FM_1000 = NULL, "
                   "FuelTemperature = NULL WHERE StationID = ?");

// No cancel inside a transaction.
class NoCancel
{
public:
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
    Query q(db, QStringLiteral("SELECT MIN(ObsDate), MAX(ObsDate) FROM WXObs WHERE StationID = ?"),
            {station});
    if (!q.Next() || q.IsNull(0))
        return std::nullopt;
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

QString SnowWindowFilter(const QString& station, const SnowWindow& w)
{
    const int sm = w.startMonth, em = w.endMonth;
    const int sd = std::max(1, std::min(w.startDay, SnowWindowMonthDays(sm)));
    const int ed = std::max(1, std::min(w.endDay, SnowWindowMonthDays(em)));
    QString f = CFormat("(Year([ObsDate]) >= %d and Year([ObsDate]) <= %d)", w.firstYear,
                                  w.lastYear);
    const QString bothEnds = CFormat(
        " or (Month([ObsDate]) = %d and Day([ObsDate]) >= %d) or (Month([ObsDate]) = %d and "
        "Day([ObsDate]) <= %d))",
        sm, sd, em, ed);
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
        f += CFormat(" and ((Month([ObsDate]) > %d or Month([ObsDate]) < %d)", sm, em);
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
        Query any(db, QStringLiteral("SELECT 1 FROM WXObs WHERE ") + filter + QStringLiteral(" LIMIT 1"));
        if (!any.Next())
            return std::nullopt;
    }
    sink.SetText(QStringLiteral("Setting SnowFlag..."));
    NoCancel noCancel(sink);
    // The new flags and the emptied moistures go in together, or neither.
    Transaction trans(*db);
    db->ExecuteSQL(QStringLiteral("UPDATE WXObs SET SnowFlag = ? WHERE ") + filter +
                       QStringLiteral(" AND (SnowFlag IS NULL OR SnowFlag <> ?)"),
                   {value, value});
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
        Query daily(db,
                    QStringLiteral("SELECT ObsDate, SnowFlag FROM WXObs WHERE StationID = ? AND "
                                   "DailyObs = 1 ORDER BY ObsDate"),
                    {station});
        while (daily.Next())
            if (!daily.IsNull(1) && !dayFlags.contains(daily.Day(0)))
                dayFlags.insert(daily.Day(0), daily.Int(1));
    }

    long updated = 0;
    if (!dayFlags.isEmpty()) {
        std::vector<std::pair<qint64, qint64>> changes; // rowid, flag
        {
            Query all(db,
                      QStringLiteral("SELECT rowid, ObsDate, SnowFlag, DailyObs FROM WXObs WHERE "
                                     "StationID = ? ORDER BY ObsDate"),
                      {station});
            while (all.Next()) {
                if (!all.IsNull(3) && all.Int(3) == 1)
                    continue;
                const auto it = dayFlags.constFind(all.Day(1));
                if (it == dayFlags.constEnd())
                    continue;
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
    Query q(db, QStringLiteral("SELECT RegSchedObs FROM WxStation WHERE StationID = ?"), {station});
    if (!q.Next() || q.IsNull(0))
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
        Query row(db, QStringLiteral("SELECT RegSchedObs FROM WxStation WHERE StationID = ?"),
                  {station});
        store = row.Next() && (row.IsNull(0) || row.Int(0) != hour);
    }
    if (store)
        db->ExecuteSQL(QStringLiteral("UPDATE WxStation SET RegSchedObs = ? WHERE StationID = ?"),
                       {hour, station});
    StoreObsHourFlags(db, station, hour);
    trans.Commit();
}
