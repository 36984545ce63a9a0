// Set By Filter with a whole-year window over one station's 30 years of
// hourly rows (beside a second station of the same size) against a bare loop
// of prepared rowid updates setting SnowFlag and emptying the five stored
// moistures over the same rows in one transaction.
#include "platform/db/Database.h"
#include "platform/feedback/ProgressSink.h"
#include "stations/WeatherFlags.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace {

// Leap days are left out, so the 262,800 hours from 1 January 1990 end on 24 December 2019 at
// 23:00.
constexpr int kHours = 30 * 365 * 24; // about 263,000

struct Fixture
{
    // Builds two stations of equal size, then notes the rowids of the first. The second station's
    // rows make both table and indexes twice as large as the rows being changed.
    Fixture()
    {
        db.Open(dir.filePath(QStringLiteral("s.vtdb")), Database::OpenMode::Create);
        db.ExecuteSQL(QStringLiteral("CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME,"
                                     "[ObsType] CHAR(1),[Temp] INTEGER,[RH] INTEGER,[Hour] INTEGER,"
                                     "[DailyObs] SHORT,[SnowFlag] INTEGER,[FM_1] DOUBLE,[FM_10] DOUBLE,"
                                     "[FM_100] DOUBLE,[FM_1000] DOUBLE,[FuelTemperature] DOUBLE)"));
        db.ExecuteSQL(QStringLiteral("CREATE INDEX iStationID ON WXObs (StationID)"));
        db.ExecuteSQL(QStringLiteral("CREATE INDEX iStationIDObsDate ON WXObs (StationID, ObsDate)"));
        // Keeps the 525,600 inserts in one commit; otherwise SQLite would commit after each row.
        Transaction t(db);
        sqlite3_stmt* s = nullptr;
        // The hour count becomes a date modifier: 25 gives 1990-01-02 01:00:00, with Hour 25 % 24
        // = 1. SnowFlag starts at 0 and the five moistures start filled, so there is something to
        // change and to empty.
        sqlite3_prepare_v2(db.Handle(),
                           "INSERT INTO WXObs VALUES (?1, datetime('1990-01-01', ?2 || ' hours'), "
                           "'R', 70, 30, ?3, 0, 0, 5, 6, 7, 8, 70)",
                           -1, &s, nullptr);
        for (const char* id : {"100001", "100002"})
            for (int i = 0; i < kHours; ++i) {
                // SQLITE_STATIC lets SQLite use the text without copying it, which is fine for
                // literals, as they last for the whole program.
                sqlite3_bind_text(s, 1, id, -1, SQLITE_STATIC);
                sqlite3_bind_int(s, 2, i);
                sqlite3_bind_int(s, 3, i % 24);
                sqlite3_step(s);
                // A statement that has been stepped must be reset before new values can be bound
                // to it.
                sqlite3_reset(s);
            }
        sqlite3_finalize(s);
        t.Commit();
        // Collected here, outside any timing, so the bare loop pays for the updates but not for
        // finding the rows.
        sqlite3_prepare_v2(db.Handle(), "SELECT rowid FROM WXObs WHERE StationID = '100001'", -1, &s,
                           nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            rowids.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }

    QTemporaryDir dir;
    Database db;
    std::vector<qint64> rowids;
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

void BM_SnowFlagSetByFilter(benchmark::State& state)
{
    Fixture& f = Shared();
    NullProgressSink sink;
    // Starts at 1 because the fixture stored 0.
    int value = 1;
    // Covers 1 January to 31 December of 1990 to 2019, so the window holds every row of the
    // station.
    const SnowWindow year{1990, 2019, 1, 1, 12, 31};
    for (auto _ : state) {
        const auto n = SetSnowFlagsByFilter(&f.db, QStringLiteral("100001"), value, year, sink);
        benchmark::DoNotOptimize(n);
        value = 1 - value; // every row changes each time
    }
    state.counters["rows"] = double(f.rowids.size());
}
BENCHMARK(BM_SnowFlagSetByFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareRowidUpdates(benchmark::State& state)
{
    Fixture& f = Shared();
    int value = 1;
    for (auto _ : state) {
        // The transaction, the prepare and the commit all lie inside the timed loop, so the
        // baseline includes the cost of writing the changes out.
        Transaction t(f.db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(f.db.Handle(),
                           "UPDATE WXObs SET SnowFlag = ?1, FM_1 = NULL, FM_10 = NULL, FM_100 = "
                           "NULL, FM_1000 = NULL, FuelTemperature = NULL WHERE rowid = ?2",
                           -1, &s, nullptr);
        for (const qint64 id : f.rowids) {
            sqlite3_bind_int(s, 1, value);
            sqlite3_bind_int64(s, 2, id);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        t.Commit();
        value = 1 - value;
    }
}
BENCHMARK(BM_BareRowidUpdates)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
