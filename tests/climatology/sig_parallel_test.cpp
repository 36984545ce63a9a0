/*
 * Holds the compile of a five-station SIG on several worker threads to the results of the serial
 * one. FiveStationSig fills a project with repeatable weather and fires, CompileFive runs one
 * compile and returns copies of its figures, and StoredMoistures reads back what the compile wrote
 * into the weather rows. With these the tests compare one worker against four, cancel at chosen
 * moments, make the workers' reads fail, and check the default number of workers. Snapshots of the
 * stored rows have to be taken before a compile, because it changes them.
 */
#include "clim_fixture.h"

#include "climatology/CClimAnalysis.h"

#include <sched.h>
#include <sqlite3.h>

#include <atomic>
#include <map>
#include <thread>

using climtest::Project;

namespace {

constexpr int kTemp = 0, kRH = 4, kSC = 11, kERC = 12, kBI = 13, kKBDI = 14, kFM1 = 16,
              kFM100 = 18, kFMHerb = 20, kGSI = 39;

// A SIG of five stations, three on the 2016 model with hourly weather
// (June and July of 2001 and 2002) and two on the 1978 model with the daily
// rows of the same days, each station's weather its own; fires on a few days.
void FiveStationSig(Project& p)
{
    Transaction t(*p.db());
    // The letter also picks the kind of weather: V, W and X compare as 'V' or later and get 24
    // rows a day, while G and C get one row at hour 13.
    const char* fuel[] = {"V", "G", "W", "C", "X"};
    for (int s = 0; s < 5; ++s) {
        const QString id = QStringLiteral("S%1").arg(s + 1);
        p.Station(id, QStringLiteral("Station %1").arg(s + 1), QLatin1String(fuel[s]));
        p.Member(QStringLiteral("Five"), id, 1.0 + s * 0.5);
        const bool hourly = fuel[s][0] >= 'V';
        for (int y = 2001; y <= 2002; ++y)
            for (int m = 6; m <= 7; ++m)
                for (int d = 1; d <= (m == 6 ? 30 : 31); ++d)
                    for (int h = hourly ? 0 : 13; h <= (hourly ? 23 : 13); ++h) {
                        // A fixed formula instead of random numbers, so two projects filled
                        // separately hold the same rows. It gives 0 to 18; for S1 on 2001-06-01 at
                        // hour 13 it is 14271 % 19 = 2, hence temperature 55 + 2 + 12 = 69 and
                        // humidity 26.
                        const int i = (y * 7 + m * 31 + d * 13 + h * 5 + s * 11) % 19;
                        const int temp = 55 + i + (h > 6 && h < 19 ? 12 : 0);
                        const int rh = 20 + (i * 3) % 50;
                        p.Insert("WXObs",
                                 {{"StationID", id},
                                  {"ObsDate", QString::asprintf("%04d-%02d-%02d %02d:00:00", y, m,
                                                                d, h)},
                                  {"ObsType", QStringLiteral("O")},
                                  {"Hour", h},
                                  {"DailyObs", h == 13 ? 1 : 0},
                                  {"Temp", temp},
                                  {"RH", rh},
                                  {"WS", 2 + i % 9},
                                  {"WDir", 90 + i * 10},
                                  {"TmpMax", temp + 10},
                                  {"TmpMin", temp - 14},
                                  {"RHMax", rh + 30},
                                  {"RHMin", rh > 6 ? rh - 5 : 1},
                                  {"PPTAMT", i % 7 == 0 ? 0.2 : 0.0},
                                  {"PPTDUR", i % 7 == 0 ? 2 : 0},
                                  {"HourlyPrecip", i % 23 == 0 ? 0.05 : 0.0},
                                  {"SolarRadiation", h > 5 && h < 20 ? 200 + i * 30 : 0},
                                  {"SOW", 0},
                                  {"WetFlag", 0},
                                  {"SnowFlag", 0}});
                    }
    }
    // The fires are tied to the SIG by its name, not to its stations.
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("Five")}, {"AgencyID", 1}});
    for (const char* at : {"2001-06-03 14:00:00", "2001-07-20 15:00:00", "2002-06-11 16:00:00",
                           "2002-06-11 17:00:00", "2002-07-28 12:00:00"})
        p.Insert("Fires", {{"Discovery", QLatin1String(at)},
                           {"AgencyID", 1},
                           {"StatisticalCause", 1},
                           {"TotalAcres", 12.5}});
    t.Commit();
}

// Every station's stored 2016 moistures, one text per station.
std::map<QString, QString> StoredMoistures(Project& p)
{
    std::map<QString, QString> out;
    for (int s = 1; s <= 5; ++s) {
        const QString id = QStringLiteral("S%1").arg(s);
        // A NULL joined with || would make the whole row's text NULL and group_concat would skip
        // it; quote() writes it as the word NULL, so unset moistures show in the comparison. The
        // inner query puts the rows in date order.
        out[id] = p.db()
                      ->QueryValue(QStringLiteral(
                                       "SELECT group_concat(quote(FM_1) || ' ' || quote(FM_10) || "
                                       "' ' || quote(FM_100) || ' ' || quote(FM_1000) || ' ' || "
                                       "quote(FuelTemperature) || ' ' || quote(MCHerb) || ' ' || "
                                       "quote(MCWood), ';') FROM (SELECT * FROM WXObs WHERE "
                                       "StationID = ? ORDER BY ObsDate)"),
                                   {id})
                      .toString();
    }
    return out;
}

const std::vector<int> kVars = {kTemp, kRH, kSC, kERC, kBI, kKBDI, kFM1, kFM100, kFMHerb, kGSI};

// Outlives the engine, which is local to CompileFive, so the tables are copied in. The statistics
// stay null and the fire table empty unless the result is 1.
struct Compiled
{
    int result = 0;
    std::unique_ptr<CStatsTable> stats;
    CFireDayTable fireDays;
    int records = 0;
    int workers = 0;
};

Compiled CompileFive(Project& p, int threads)
{
    CVantrelSet& ws =
        p.WorkingSet(QStringLiteral("SIG - Five"), 2001, 2002, "June", 1, "July", 31, "7");
    // Asks for the moistures to be computed afresh even where rows already hold them, so repeated
    // compiles of one project still do the work.
    theApp.m_bForceNFDRS4Recompute = 1;
    CClimAnalysis engine(p.db());
    engine.m_nCompileThreads = threads;
    Compiled c;
    c.result = engine.CompileWithProgress(kVars, &ws);
    if (c.result == 1) {
        c.stats = std::make_unique<CStatsTable>(*engine.m_pdOptions.m_pCompiledStats);
        if (engine.m_pdOptions.m_pCompiledFireDays)
            c.fireDays = *engine.m_pdOptions.m_pCompiledFireDays;
    }
    // Taken whatever the result, so a failed compile can still be checked for how many workers
    // ran.
    c.records = engine.m_nRecordsProcessed;
    c.workers = engine.m_nCompileWorkersUsed;
    return c;
}

// The doubles are compared exactly, with no tolerance, so the parallel compile may not even add
// the members in an order that rounds differently. The bucket counts are asserted before the loop
// because it indexes both lists by the same year.
void ExpectSameStats(const CPeriodStats& a, const CPeriodStats& b, const std::string& where)
{
    EXPECT_EQ(a.m_nCount, b.m_nCount) << where;
    EXPECT_EQ(a.m_dMean, b.m_dMean) << where;
    EXPECT_EQ(a.m_dStdDev, b.m_dStdDev) << where;
    EXPECT_EQ(a.m_dMin, b.m_dMin) << where;
    EXPECT_EQ(a.m_dMax, b.m_dMax) << where;
    EXPECT_EQ(a.m_nFirstYear, b.m_nFirstYear) << where;
    ASSERT_EQ(a.m_pBuckets.size(), b.m_pBuckets.size()) << where;
    for (size_t y = 0; y < a.m_pBuckets.size(); ++y) {
        EXPECT_EQ(a.m_pBuckets[y].m_nCount, b.m_pBuckets[y].m_nCount) << where << " year " << y;
        EXPECT_EQ(a.m_pBuckets[y].m_dMean, b.m_pBuckets[y].m_dMean) << where << " year " << y;
    }
}

// Cancels at the given poll of the cancel flag.
class CancelAtPoll : public NullProgressSink
{
public:
    explicit CancelAtPoll(int poll) : m_left(poll) {}
    // fetch_sub returns the value before the subtraction. Starting from 3, three polls see 3, 2
    // and 1 and go on; the next sees 0, and it and the later ones answer cancelled.
    bool IsCancelled() const override { return m_left.fetch_sub(1) <= 0; }

private:
    // Atomic because several workers may poll at once, and mutable because the poll is a const
    // method that counts down.
    mutable std::atomic<int> m_left;
};

} // namespace

TEST(SigParallel, EveryFigureAndStoredMoistureEqualsTheSerialCompile)
{
    Project serialProject, parallelProject;
    FiveStationSig(serialProject);
    FiveStationSig(parallelProject);

    const auto before = StoredMoistures(parallelProject);
    const Compiled serial = CompileFive(serialProject, 1);
    const Compiled parallel = CompileFive(parallelProject, 4);
    ASSERT_EQ(serial.result, 1);
    ASSERT_EQ(parallel.result, 1);
    // The members really ran on four workers, not the serial fallback.
    EXPECT_EQ(serial.workers, 0);
    EXPECT_EQ(parallel.workers, 4);
    EXPECT_EQ(serial.records, parallel.records);
    // The three hourly stations alone have 3 x 2 years x 61 days x 24 hours = 8784 rows; the daily
    // stations must add to that, hence strictly more.
    EXPECT_GT(serial.records, 3 * 2 * 61 * 24);

    // Counts periods that hold values, so that two equally empty results cannot pass as a match;
    // the fire total below does the same for fires.
    int valued = 0;
    for (int v : kVars) {
        const auto& a = (*serial.stats)[v];
        const auto& b = (*parallel.stats)[v];
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            ExpectSameStats(a[i], b[i], "variable " + std::to_string(v) + " period " +
                                            std::to_string(i));
            valued += a[i].m_nCount > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(valued, 0);

    ASSERT_EQ(serial.fireDays.size(), parallel.fireDays.size());
    int fires = 0;
    for (size_t y = 0; y < serial.fireDays.size(); ++y) {
        ASSERT_EQ(serial.fireDays[y].size(), parallel.fireDays[y].size());
        for (size_t i = 0; i < serial.fireDays[y].size(); ++i) {
            const CFireDay& a = serial.fireDays[y][i];
            const CFireDay& b = parallel.fireDays[y][i];
            EXPECT_EQ(a.m_nLightningFires, b.m_nLightningFires);
            EXPECT_EQ(a.m_nHumanFires, b.m_nHumanFires);
            EXPECT_EQ(a.m_dMaxLightningAcres, b.m_dMaxLightningAcres);
            EXPECT_EQ(a.m_dMaxHumanAcres, b.m_dMaxHumanAcres);
            fires += a.m_nLightningFires + a.m_nHumanFires;
        }
    }
    EXPECT_GT(fires, 0);

    // The option rows a first compile adds are those of the serial compile,
    // and they were there for the workers to read.
    for (const char* table : {"vtlSowOptions", "vtlLFI"}) {
        const QString sql = QStringLiteral("SELECT group_concat(SIG_Station, ' ') FROM (SELECT "
                                           "SIG_Station FROM %1 ORDER BY SIG_Station)")
                                .arg(QLatin1String(table));
        const QString rows = serialProject.db()->QueryValue(sql, {}).toString();
        EXPECT_FALSE(rows.isEmpty()) << table;
        EXPECT_EQ(rows, parallelProject.db()->QueryValue(sql, {}).toString()) << table;
    }

    // The recomputed moistures went back into the rows alike.
    const auto serialRows = StoredMoistures(serialProject);
    EXPECT_EQ(serialRows, StoredMoistures(parallelProject));
    // The earlier snapshot comes from the other project, which started with the same rows. A
    // changed text shows that the compile really wrote, as two untouched projects would also be
    // equal.
    EXPECT_NE(serialRows.at(QStringLiteral("S1")), before.at(QStringLiteral("S1")));
    EXPECT_NE(serialRows.at(QStringLiteral("S5")), before.at(QStringLiteral("S5")));
}

// Each station's rows must match either the snapshot from before or that of a full serial compile,
// never a mix. The project is reused from pass to pass, so a station stored in an earlier pass may
// already hold the final values.
TEST(SigParallel, ACancelLeavesEachStationWhollyStoredOrUntouched)
{
    Project reference, p;
    FiveStationSig(reference);
    FiveStationSig(p);
    const auto before = StoredMoistures(p);
    ASSERT_EQ(CompileFive(reference, 1).result, 1);
    const auto after = StoredMoistures(reference);

    // The cancel lands while the members are listed, while they compile and
    // after.
    for (int at : {1, 3, 6, 8, 10}) {
        CancelAtPoll sink(at);
        // Replaces the runner so that the compile polls this pass's sink. The runner polls once
        // more when the work has returned, so a cancel can also land after the members are done.
        SetProgressRunner([&](const QString&, const ProgressWork& work) {
            const bool done = work(sink);
            return sink.IsCancelled() ? int(kProgressCancelled) : done ? 1 : 2;
        });
        EXPECT_EQ(CompileFive(p, 4).result, 2) << "cancel at poll " << at;
        const auto stored = StoredMoistures(p);
        for (const auto& [id, rows] : stored)
            EXPECT_TRUE(rows == before.at(id) || rows == after.at(id))
                << "station " << id.toStdString() << " half stored, cancel at poll " << at;
    }
}

// The weather lives only in a temporary table of the compiling connection,
// so every worker's own connection fails on its first read while the others
// run: the compile stops with the database's message and stores nothing.
TEST(SigParallel, ADatabaseErrorInTheWorkersStopsTheCompileWithItsMessage)
{
    Project p;
    FiveStationSig(p);
    const QString table =
        p.db()->QueryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'WXObs'"), {})
            .toString();
    ASSERT_TRUE(table.startsWith(QLatin1String("CREATE TABLE")));
    sqlite3* db = p.db()->Handle();
    // Drops the 12 characters of CREATE TABLE, checked above, and keeps the rest, so the temporary
    // table gets the same columns. The byte array is a named variable because the loop below uses
    // its pointer.
    const QByteArray temp = (QStringLiteral("CREATE TEMP TABLE") + table.mid(12)).toUtf8();
    // The order matters: the rows are copied before the main table goes. After that the plain name
    // WXObs finds the temporary table, but on this connection only.
    for (const char* sql : {temp.constData(), "INSERT INTO temp.WXObs SELECT * FROM main.WXObs",
                            "DROP TABLE main.WXObs"})
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    const auto before = StoredMoistures(p);

    const Compiled c = CompileFive(p, 4);
    EXPECT_EQ(c.result, 2);
    EXPECT_EQ(c.workers, 4);
    // One message is expected, however many of the four workers failed.
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.contains(QLatin1String("no such table: WXObs")))
        << p.prompt.m_shown[0].text.toStdString();
    EXPECT_EQ(StoredMoistures(p), before);
}

// With no thread count set the compile takes one worker per core it may run
// on: a process held to two cores (as taskset does) runs two, whatever the
// machine has.
TEST(SigParallel, WorkersFollowTheCoresTheProcessMayUse)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // On a machine of two cores a result of 2 would not show whether the limit or the core count
    // was followed.
    if (CPU_COUNT(&allowed) < 2 || std::thread::hardware_concurrency() < 3)
        GTEST_SKIP() << "needs two usable cores on a machine of three or more";
    cpu_set_t two;
    CPU_ZERO(&two);
    // Takes the first two processors from the allowed set, since numbers 0 and 1 may not be among
    // them.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    // New threads inherit the mask of the thread that starts them, so it is narrowed before the
    // compile.
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);

    Project p;
    FiveStationSig(p);
    const Compiled c = CompileFive(p, 0);
    // Restored before the assertion, which leaves the test at once when it fails and would keep
    // later tests in this process on two cores.
    sched_setaffinity(0, sizeof allowed, &allowed);
    ASSERT_EQ(c.result, 1);
    EXPECT_EQ(c.workers, 2);
}
