// Data years of a SIG of five stations with 30 years of hourly rows each:
// FindDataYears against the same one-row lookups as bare prepared statements.
#include "platform/db/Database.h"
#include "shell/WorkingSetForm.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kStations = 5;
constexpr int kYears = 30;

struct Project
{
    Project()
    {
        db.Open(dir.filePath(QStringLiteral("bench.vtdb")), Database::OpenMode::Create);
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [WxStation] ([StationID] CHAR(6),[Name] CHAR(20),[NFDRSFM] CHAR(1))"));
        db.ExecuteSQL(QStringLiteral("CREATE TABLE [vtlSIGCatalog] ([SIG] CHAR(20),[StationID] "
                                     "CHAR(6),[NFDRSFMPriority] REAL,[WeightFactor] DOUBLE)"));
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME,[Temp] INTEGER,[RH] "
            "INTEGER,[WS] INTEGER,[PPTAMT] REAL,[TmpMax] INTEGER,[TmpMin] INTEGER,[RHMin] "
            "INTEGER,[HourlyPrecip] REAL,[SolarRadiation] INTEGER,[DailyObs] SHORT)"));
        // The first and last date lookups each want one end of a station's dates, which these two
        // indexes can give without sorting.
        db.ExecuteSQL(QStringLiteral("CREATE INDEX iStationIDObsDate ON WXObs (StationID, ObsDate)"));
        db.ExecuteSQL(QStringLiteral(
            "CREATE INDEX iStationIDDailyObsObsDate ON WXObs (StationID, DailyObs, ObsDate)"));
        Transaction tx(db);
        sqlite3_stmt* ins = nullptr;
        // Only station and date vary. DailyObs is 0 and SolarRadiation is 400 in each row, so all
        // rows meet the conditions of the hourly solar lookups.
        sqlite3_prepare_v2(db.Handle(),
                           "INSERT INTO WXObs VALUES (?1, ?2, 70, 30, 5, 0, 80, 50, 20, 0, 400, 0)",
                           -1, &ins, nullptr);
        for (int s = 0; s < kStations; ++s) {
            const QString id = QString::number(100001 + s);
            // The station ids run from 100001 to 100005. The last one gets fuel model V and the
            // other four get G, so the group holds two different models.
            db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation VALUES ('%1', 'S', '%2')")
                              .arg(id, s == 4 ? QStringLiteral("V") : QStringLiteral("G")));
            db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGCatalog VALUES ('Five', '%1', 0, 0)").arg(id));
            const QByteArray idBytes = id.toUtf8();
            for (int y = 0; y < kYears; ++y) {
                for (int day = 1; day <= 365; ++day) {
                    // The year is cut into blocks of 31 days. Day 59 gives month 2, day 28; day 60
                    // gives month 2, day 29 and is skipped below; day 365 gives month 12, day 24.
                    const int month = (day - 1) / 31 + 1;
                    const int dom = (day - 1) % 31 + 1;
                    // Stopping at day 28 keeps each date valid in February too. It leaves 11 * 28
                    // + 24 = 332 days a year, or 7,968 hourly rows per station and year.
                    if (month > 12 || dom > 28)
                        continue;
                    for (int h = 0; h < 24; ++h) {
                        // Zero padding makes the text sort in time order, which the ORDER BY
                        // ObsDate lookups depend on.
                        const QByteArray date = QStringLiteral("%1-%2-%3 %4:00:00")
                                                    .arg(1991 + y)
                                                    .arg(month, 2, 10, QLatin1Char('0'))
                                                    .arg(dom, 2, 10, QLatin1Char('0'))
                                                    .arg(h, 2, 10, QLatin1Char('0'))
                                                    .toUtf8();
                        sqlite3_bind_text(ins, 1, idBytes.constData(), -1, SQLITE_TRANSIENT);
                        sqlite3_bind_text(ins, 2, date.constData(), -1, SQLITE_TRANSIENT);
                        sqlite3_step(ins);
                        sqlite3_reset(ins);
                    }
                }
            }
        }
        sqlite3_finalize(ins);
        // The station, catalog and weather rows all become permanent here, in one commit, instead
        // of one commit for each insert.
        tx.Commit();
    }
    // The folder is declared before the database, so the database object is destroyed before the
    // folder is deleted. Both exist by the time the constructor body runs.
    QTemporaryDir dir;
    Database db;
};

Project& Shared()
{
    // Both benchmarks use this one project. It is filled on the first call, before either timed
    // loop starts.
    static Project p;
    return p;
}

void BM_FindDataYears(benchmark::State& state)
{
    Project& p = Shared();
    for (auto _ : state) {
        // The group is stored in the catalog as Five, while the call passes it with the "SIG - "
        // prefix. The fuel model list is fetched inside the loop, so its cost is part of the
        // measured time.
        const DataYears y = FindDataYears(&p.db, QStringLiteral("SIG - Five"), ShownFuelModels());
        benchmark::DoNotOptimize(y.first);
    }
}
BENCHMARK(BM_FindDataYears)->Unit(benchmark::kMicrosecond);

// The same lookups, prepared once and stepped bare.
void BM_BareLookups(benchmark::State& state)
{
    Project& p = Shared();
    // The first statement lists the stations of the group; the other five run once for each
    // station. That makes 25 inner lookups a pass for five stations.
    const char* const sql[] = {
        "SELECT StationID FROM vtlSIGCatalog WHERE SIG = ?1",
        "SELECT ObsDate FROM WXObs WHERE StationID = ?1 AND ObsDate IS NOT NULL ORDER BY ObsDate LIMIT 1",
        "SELECT ObsDate FROM WXObs WHERE StationID = ?1 ORDER BY ObsDate DESC LIMIT 1",
        "SELECT NFDRSFM FROM WxStation WHERE StationID = ?1",
        "SELECT ObsDate FROM WXObs WHERE StationID = ?1 AND DailyObs = 0 AND SolarRadiation IS NOT "
        "NULL ORDER BY ObsDate LIMIT 1",
        "SELECT ObsDate FROM WXObs WHERE StationID = ?1 AND DailyObs = 0 AND SolarRadiation IS NOT "
        "NULL ORDER BY ObsDate DESC LIMIT 1",
    };
    sqlite3_stmt* st[6] = {};
    for (int i = 0; i < 6; ++i)
        sqlite3_prepare_v2(p.db.Handle(), sql[i], -1, &st[i], nullptr);
    for (auto _ : state) {
        int years = 0;
        sqlite3_bind_text(st[0], 1, "Five", -1, SQLITE_STATIC);
        while (sqlite3_step(st[0]) == SQLITE_ROW) {
            // This text belongs to the outer statement and stays valid only until that statement
            // is stepped or reset, so the inner statements bind copies of it.
            const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(st[0], 0));
            for (int i = 1; i < 6; ++i) {
                sqlite3_bind_text(st[i], 1, id, -1, SQLITE_TRANSIENT);
                if (sqlite3_step(st[i]) == SQLITE_ROW)
                    years += sqlite3_column_bytes(st[i], 0);
                // One row is enough, so the statement is reset right after its first step, ready
                // for the next station's id.
                sqlite3_reset(st[i]);
            }
        }
        // The outer query must be reset before the next pass binds the group name again.
        sqlite3_reset(st[0]);
        benchmark::DoNotOptimize(years);
    }
    for (sqlite3_stmt* s : st)
        sqlite3_finalize(s);
}
BENCHMARK(BM_BareLookups)->Unit(benchmark::kMicrosecond);

} // namespace
