// A station's weather delete (30 years of hourly rows beside a second
// station of the same size) against a bare DELETE in one transaction.
#include "platform/db/Database.h"
#include "stations/StationEdits.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kHours = 30 * 365 * 24; // about 263,000

// WXObs is the table the deletes work on. Keep holds a spare copy of one station's rows, so that
// refilling is a single INSERT and not hundreds of thousands of bound ones.
struct Fixture
{
    Fixture()
    {
        db.Open(dir.filePath(QStringLiteral("b.vtdb")), Database::OpenMode::Create);
        db.ExecuteSQL(QStringLiteral("CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME,"
                                     "[ObsType] CHAR(1),[Temp] INTEGER,[RH] INTEGER,[WS] INTEGER,"
                                     "[PPTAMT] REAL,[Hour] INTEGER,[DailyObs] SHORT)"));
        db.ExecuteSQL(QStringLiteral("CREATE INDEX iStationID ON WXObs (StationID)"));
        db.ExecuteSQL(QStringLiteral("CREATE INDEX iStationIDObsDate ON WXObs (StationID, ObsDate)"));
        db.ExecuteSQL(QStringLiteral("CREATE TABLE [vtlSIGCatalog] ([SIG] CHAR(20),[StationID] CHAR(6),"
                                     "[NFDRSFMPriority] REAL,[WeightFactor] DOUBLE)"));
        // Must have the same columns in the same order as WXObs, because the rows are moved with
        // SELECT *, which matches them by position. It has no index, as it is only read or
        // rewritten whole.
        db.ExecuteSQL(QStringLiteral("CREATE TABLE [Keep] ([StationID] CHAR(6),[ObsDate] DATETIME,"
                                     "[ObsType] CHAR(1),[Temp] INTEGER,[RH] INTEGER,[WS] INTEGER,"
                                     "[PPTAMT] REAL,[Hour] INTEGER,[DailyObs] SHORT)"));
        Transaction t(db);
        sqlite3_stmt* s = nullptr;
        // The bound hour count becomes a date modifier: 25 gives 1990-01-02 01:00:00, and the Hour
        // column gets 1.
        sqlite3_prepare_v2(db.Handle(),
                           "INSERT INTO Keep VALUES (?1, datetime('1990-01-01', ?2 || ' hours'), "
                           "'R', 70, 30, 5, 0, ?3, 0)",
                           -1, &s, nullptr);
        for (int i = 0; i < kHours; ++i) {
            sqlite3_bind_text(s, 1, "100001", -1, SQLITE_STATIC);
            sqlite3_bind_int(s, 2, i);
            sqlite3_bind_int(s, 3, i % 24);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        t.Commit();
        db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs SELECT * FROM Keep"));
        // Relabels the spare rows to copy them in as the second station, then the last UPDATE
        // turns them back to 100001, the station Refill has to supply.
        db.ExecuteSQL(QStringLiteral("UPDATE Keep SET StationID = '100002'"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs SELECT * FROM Keep"));
        db.ExecuteSQL(QStringLiteral("UPDATE Keep SET StationID = '100001'"));
    }
    // Puts the deleted station's rows back.
    void Refill()
    {
        db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs SELECT * FROM Keep"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGCatalog (SIG, StationID, WeightFactor) "
                                     "VALUES ('North', '100001', 1.0)"));
    }

    // Declared before db, so it is destroyed after it and the folder outlasts the database object.
    QTemporaryDir dir;
    Database db;
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

void BM_StationDelete(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        // Refilling inserts a whole station into an indexed table, so the clock is stopped for it.
        state.PauseTiming();
        f.Refill();
        state.ResumeTiming();
        DeleteStationWeather(&f.db, QStringLiteral("100001"));
    }
}
// The count is fixed because the library otherwise chooses it from measured time alone, which
// leaves out the long refills.
BENCHMARK(BM_StationDelete)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareDelete(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        f.Refill();
        state.ResumeTiming();
        // The commit is inside the timing, so the baseline bears the cost of making the delete
        // permanent.
        f.db.BeginTrans();
        sqlite3_stmt* s = nullptr;
        // The WHERE clause matters: a DELETE without one lets SQLite clear the table in one go,
        // which would be no match for removing one station beside another.
        sqlite3_prepare_v2(f.db.Handle(), "DELETE FROM WXObs WHERE StationID = ?", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, "100001", -1, SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_finalize(s);
        f.db.CommitTrans();
    }
}
BENCHMARK(BM_BareDelete)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
