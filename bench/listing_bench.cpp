// The daily listing of 30 years of five variables (one-day periods over
// the whole year), as text only and with the table export, against a bare
// prepared INSERT loop of the same rows in one transaction. The export's
// extra time is the difference of the first two.
#include "climatology/CClimAnalysis.h"
#include "database/CVantrelSet.h"
#include "database/common/TempReportFile.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"
#include "shell/CVantrelApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kFirstYear = 1991;
constexpr int kYears = 30;
// These are zero-based variable indexes. The options table numbers its rows one higher, so index
// 17 is matched as VarID 18 in the constructor below.
constexpr int kVars[5] = {0, 4, 10, 12, 17}; // Temp, RH, Wind, ERC, FM10

// VANTREL_BIN_DIR wins when it is set. Otherwise the folder is found from the running executable,
// so a binary in build/bench gives build/bench/../bin whatever the current directory is.
QString ProgramDir()
{
    const QByteArray env = qgetenv("VANTREL_BIN_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin"));
}

// A project with five listing variables and an engine whose statistics
// hold one value a day for 30 years.
struct Fixture
{
    // Members are destroyed in reverse order: the engine goes before the working set it points to,
    // both go before the database, and the temporary folder goes last.
    QTemporaryDir dir;
    Database db;
    ScriptedPrompt prompt;
    std::unique_ptr<CVantrelSet> ws;
    std::unique_ptr<CClimAnalysis> engine;

    Fixture()
    {
        const QString path = dir.filePath(QStringLiteral("bench.vtdb"));
        QFile::copy(QDir(ProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), path);
        // QFile::copy carries the source's permissions over, so a read-only template would give a
        // project that cannot be written.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        db.Open(path);
        SetPrompt(&prompt);
        SetTempReportFolder(dir.path());
        // All rows are cleared first so that just the five benchmark variables end up with a
        // nonzero position. They get 1 to 5 in kVars order: index 10 is third, so VarID 11 gets 3.
        db.ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 0"), {});
        for (int k = 0; k < 5; ++k)
            db.ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = ? WHERE [VarID] = ?"),
                          {k + 1, kVars[k] + 1});
        ws = std::make_unique<CVantrelSet>(&db);
        ws->m_SIGStation = QStringLiteral("ST1");
        ws->m_StartYear = kFirstYear;
        // The end year is inclusive: 1991 + 30 - 1 gives 2020.
        ws->m_EndYear = kFirstYear + kYears - 1;
        ws->m_PeriodLength = QStringLiteral("1");
        engine = std::make_unique<CClimAnalysis>(&db);
        // The engine gets a plain pointer; ws keeps ownership and must outlive it.
        engine->m_pWorkingSet = ws.get();
        engine->m_pVarIndexes.assign(std::begin(kVars), std::end(kVars));
        engine->m_nVars = 5;
        engine->m_pStats = std::make_unique<CStatsTable>();
        int periods = 0;
        // Each calendar day appends one entry to each of the five lists, so position p means the
        // same day in every list. The bare insert relies on this when it reads all five with one
        // index.
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= kDaysInMonth[m]; ++d, ++periods)
                for (int k = 0; k < 5; ++k) {
                    auto& list = (*engine->m_pStats)[kVars[k]];
                    list.emplace_back(DateTime(kFirstYear, m, d, 13, 0, 0),
                                      DateTime(kFirstYear + kYears - 1, m, d, 13, 0, 0));
                    CPeriodStats& ps = list.back();
                    // Thirty values go in, one a year, before Compute() is called. With k = 2, y =
                    // 3 and periods = 40 the value is 12 + 61 % 50 = 23; the values run from 10 to
                    // 63.
                    for (int y = 0; y < kYears; ++y)
                        ps.Add(10.0 + k + (y * 7 + periods) % 50, DateTime(kFirstYear + y, m, d, 13, 0, 0));
                    ps.Compute();
                }
        engine->m_nPeriods = periods;
    }
    // The registered prompt is a member of this object, so the global pointer is cleared before
    // the member is destroyed.
    ~Fixture() { SetPrompt(nullptr); }
};

Fixture& Shared()
{
    // Built on the first call, which each benchmark makes ahead of its timed loop, so set-up does
    // not count in the results.
    static Fixture f;
    return f;
}

void Listing(benchmark::State& state, bool exportToTable)
{
    Fixture& f = Shared();
    ListingOptions o;
    for (auto _ : state) {
        const QString path = f.engine->DailyListingReport(o, 0, exportToTable ? 1 : 0);
        // The report file is deleted in each pass so that files do not pile up; the deletion is
        // inside the timed loop.
        QFile::remove(path);
    }
    state.counters["rows"] = kYears * 365;
}

void BM_ListingText(benchmark::State& state) { Listing(state, false); }
void BM_ListingWithExport(benchmark::State& state) { Listing(state, true); }

// The same rows through one prepared statement in one transaction.
void BM_BarePreparedInsert(benchmark::State& state)
{
    Fixture& f = Shared();
    sqlite3* db = f.db.Handle();
    for (auto _ : state) {
        // The table is recreated in each pass because the ids start again at 0 and would collide
        // with the primary keys of the pass before.
        sqlite3_exec(db, "DROP TABLE IF EXISTS BareOut; CREATE TABLE BareOut (ID INTEGER PRIMARY KEY, "
                         "ObsDate TEXT NOT NULL, StationID TEXT, a REAL, b REAL, c REAL, d REAL, e REAL, memo TEXT)",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO BareOut (ID, ObsDate, StationID, a, b, c, d, e) VALUES (?,?,?,?,?,?,?,?)",
                           -1, &st, nullptr);
        int id = 0;
        char date[16];
        for (int y = 0; y < kYears; ++y)
            for (int p = 0; p < f.engine->m_nPeriods; ++p, ++id) {
                const DateTime& at = (*f.engine->m_pStats)[kVars[0]][static_cast<size_t>(p)].m_dtStart;
                // The stored start date is in 1991 for each period, so only its month and day are
                // used and the year comes from the loop.
                std::snprintf(date, sizeof date, "%02d/%02d/%4d", at.GetMonth(), at.GetDay(), kFirstYear + y);
                sqlite3_bind_int(st, 1, id);
                // The date buffer is overwritten for the next row, so SQLite must take its own
                // copy; the station literal lives for the whole program and can be bound as
                // static.
                sqlite3_bind_text(st, 2, date, -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, "ST1", -1, SQLITE_STATIC);
                for (int k = 0; k < 5; ++k)
                    sqlite3_bind_double(
                        st, 4 + k,
                        (*f.engine->m_pStats)[kVars[k]][static_cast<size_t>(p)].m_pBuckets[static_cast<size_t>(y)].m_dMean);
                sqlite3_step(st);
                // A stepped statement has to be reset before new values can be bound to it.
                sqlite3_reset(st);
            }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}

} // namespace

BENCHMARK(BM_ListingText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingWithExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePreparedInsert)->Unit(benchmark::kMillisecond);
