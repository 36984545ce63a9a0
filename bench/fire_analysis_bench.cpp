// A fire analysis of one station, 30 years of daily weather and 3,000 fires,
// from the options dialog's OK to the statistics and report ready (no
// windows), against the climatology compile of the same station and years
// alone.
#include "climatology/CClimAnalysis.h"
#include "database/CFireOptionsSet.h"
#include "database/CVantrelSet.h"
#include "database/common/TempReportFile.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "platform/db/Database.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "shell/CVantrelApp.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

// The weather rows, the working set and the fires all start from this year. Moving it shifts the
// three together.
constexpr int kFirstYear = 1991;
constexpr int kLastYear = 2020;
constexpr int kFires = 3000;
// The compile benchmark passes 13 - 1 = 12, while the options row below stores a literal 13 in
// VarID. Change both together, or the two benchmarks no longer work on the same variable.
constexpr int kErc = 13;

// A non-empty VANTREL_BIN_DIR wins. Otherwise the directory is found from the executable's own
// location, so the benchmark can be started from anywhere.
QString ProgramDir()
{
    const QByteArray env = qgetenv("VANTREL_BIN_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin"));
}

void Exec(sqlite3* db, const char* sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Builds a complete project in a temporary directory and holds the open recordsets that a fire
// analysis request points to. The inserts go straight through the SQLite handle, and the
// recordsets are opened after the commit so that they read finished data.
class BenchProject
{
public:
    BenchProject()
    {
        // Installed before the database is opened, so a question raised during setup or a run goes
        // to the scripted prompt and not to a user.
        SetPrompt(&m_prompt);
        const QString path = m_dir.filePath(QStringLiteral("bench.vtdb"));
        QFile::copy(QDir(ProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), path);
        // QFile::copy carries the source's permissions over, so a read-only master would give a
        // project that cannot be written.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_db.Open(path);
        // The data directory and the report folder both point into the temporary directory, which
        // is where RemoveReports looks for its files.
        theApp.m_strDataDir = m_dir.path();
        SetTempReportFolder(m_dir.path());
        sqlite3* h = m_db.Handle();
        // The station, weather, fire and option rows share one transaction that ends at the COMMIT
        // below, which spares a disk commit for each row.
        Exec(h, "BEGIN");
        Exec(h, "INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, LatDegrees, LonDegrees, ClimateCls, "
                "SlopeCls, HerbAnnual, GreenJulian, FreezeJulian, StartKBDI, Deciduous, AvgPrecip, Start1000, "
                "FM1Eq10, UseStick, RegSchedObs, KBDIThreshold) VALUES ('B78', 'Bench', 'G', 0, 45, -110, 2, 1, 0, "
                "'2000-04-15 00:00:00', '2000-10-15 00:00:00', 100, 0, 20, 20, 0, 0, 13, 100)");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, Temp, RH, WS, WDir, "
                           "TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR, SOW, WetFlag, SnowFlag) VALUES ('B78', ?, "
                           "'O', 13, 1, ?, ?, ?, 180, ?, ?, ?, ?, ?, ?, 0, 0, 0)",
                           -1, &st, nullptr);
        int i = 0;
        // One row for each calendar day at 13:00, leap days included: 30 * 365 + 8 = 10,958 rows.
        for (QDate d(kFirstYear, 1, 1); d.year() <= kLastYear; d = d.addDays(1), ++i) {
            const QByteArray date = d.toString(QStringLiteral("yyyy-MM-dd 13:00:00")).toLatin1();
            // Temp runs from 40 to 89 and RH from 10 to 79, so the values derived from them keep
            // their order around the reading and RHMax ends at 99 at most. Day 1 gets Temp 47 with
            // 55 and 32 as extremes, and RH 23 with 43 and 18.
            const int temp = 40 + (i * 7) % 50, rh = 10 + (i * 13) % 70;
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text. The binding outlives
            // the reset, while date is gone at the end of the pass.
            sqlite3_bind_text(st, 1, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, temp);
            sqlite3_bind_int(st, 3, rh);
            sqlite3_bind_int(st, 4, 2 + i % 15);
            sqlite3_bind_int(st, 5, temp + 8);
            sqlite3_bind_int(st, 6, temp - 15);
            sqlite3_bind_int(st, 7, rh + 20);
            sqlite3_bind_int(st, 8, rh > 6 ? rh - 5 : 1);
            // Every ninth day gets an amount of 0.25 with a duration of 3; on the others both are
            // zero, so amount and duration agree.
            const double ppt = i % 9 == 0 ? 0.25 : 0.0;
            sqlite3_bind_double(st, 9, ppt);
            sqlite3_bind_int(st, 10, ppt > 0 ? 3 : 0);
            sqlite3_step(st);
            // The statement has to be reset before it can be bound and run again. Old bindings
            // survive a reset, but all ten are replaced in the next pass.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // 3,000 fires, 100 a year on 60 summer days: many days with several.
        sqlite3_prepare_v2(h,
                           "INSERT INTO Fires (FireNumber, Discovery, TotalAcres, StatisticalCause, AgencyID, "
                           "RegionID, UnitID, SubunitID) VALUES (?, ?, ?, ?, 1, 1, 1, 1)",
                           -1, &st, nullptr);
        for (int f = 0; f < kFires; ++f) {
            // A hundred fires fall in each year, so fire 2999 lands in 1991 + 29 = 2020. More than
            // 3,000 fires would run past the last year that has weather.
            const int year = kFirstYear + f / 100;
            // 7 and 60 share no factor, so the first 60 fires of a year fall on 60 different days
            // and the other 40 double up. That gives 40 days with two fires and 20 with one, from
            // 1 June to 30 July.
            const QDate d = QDate(year, 6, 1).addDays((f * 7) % 60);
            const QByteArray date = d.toString(QStringLiteral("yyyy-MM-dd 14:00:00")).toLatin1();
            sqlite3_bind_int(st, 1, f + 1);
            sqlite3_bind_text(st, 2, date.constData(), -1, SQLITE_TRANSIENT);
            // TotalAcres takes the whole values 0 to 39 and StatisticalCause the values 1 to 9.
            // Fire 5 gets 55 % 40 = 15 acres and cause 6.
            sqlite3_bind_double(st, 3, double((f * 11) % 40));
            sqlite3_bind_int(st, 4, 1 + f % 9);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // The AgencyID here has to equal the one written into the fire rows above, since it is
        // what ties station B78 to them.
        Exec(h, "INSERT INTO vtlFireAssociations ([SIG/Station], AgencyID) VALUES ('B78', 1)");
        Exec(h, "INSERT INTO vtlFireOptions ([SIG/Station], Lightning, Human, [All], Cumulative, Probability, Both, "
                "LFAcres, MFDFires, CauseFlag, VarID, Conditional) VALUES ('B78', 0, 0, 1, 0, 0, 1, 10, 2, 1022, "
                "13, 1)");
        Exec(h, "COMMIT");
        m_ws = std::make_unique<CVantrelSet>(&m_db);
        m_ws->Open();
        // These assignments set the fields of the open recordset in memory, and no update is
        // written here. The analysis and the bare compile both read this same object, so they
        // cover the same station, years and season.
        m_ws->m_SIGStation = QStringLiteral("B78");
        m_ws->m_StartYear = kFirstYear;
        m_ws->m_EndYear = kLastYear;
        m_ws->m_StartMonth = QStringLiteral("January");
        m_ws->m_StartDay = 1;
        m_ws->m_EndMonth = QStringLiteral("December");
        m_ws->m_EndDay = 31;
        m_ws->m_PeriodLength = QStringLiteral("1");
        m_options = std::make_unique<CFireOptionsSet>(&m_db);
        // Picks out the one options row inserted above for B78.
        m_options->m_strFilter = QStringLiteral("[SIG/Station] = 'B78'");
        m_options->Open();
    }

    // Deletes the reports a pass has left, so that they do not pile up from one iteration to the
    // next. The name pattern does not match the project database, which lies in the same
    // directory.
    void RemoveReports()
    {
        for (const QString& name : QDir(m_dir.path()).entryList({QStringLiteral("VTL*.txt")}))
            QFile::remove(m_dir.filePath(name));
    }

    // Declared before the two recordsets that hold its address, so they are destroyed first.
    Database m_db;
    std::unique_ptr<CVantrelSet> m_ws;
    std::unique_ptr<CFireOptionsSet> m_options;

private:
    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
};

// Both benchmarks share one project. Each calls this ahead of its loop, so whichever runs first
// pays for the build outside the measured time.
BenchProject& Project()
{
    static BenchProject project;
    return project;
}

void BM_FireAnalysis(benchmark::State& state)
{
    BenchProject& p = Project();
    SetProgressRunner({});
    FireAnalysisRequest request;
    // The request holds plain pointers into the shared project and owns nothing; it is filled once
    // and serves every iteration.
    request.workingSet = p.m_ws.get();
    request.options = p.m_options.get();
    for (auto _ : state) {
        // A new series object for each pass, so that no pass starts with one that an earlier
        // analysis has already used.
        auto series = MakeClimatologySeries(&p.m_db);
        FireAnalysisResult result;
        if (!RunFireAnalysis(request, *series, result))
            state.SkipWithError("fire analysis refused");
        // Probability statistics may be absent from a result, in which case both counters show 0.
        // The counters are overwritten in each pass and end with the values of the last one.
        state.counters["days"] = result.probability ? result.probability->m_nAllDays : 0;
        state.counters["fireDays"] = result.probability ? result.probability->m_nFireDays : 0;
        // Clearing up the report files is not part of an analysis, so the clock stands still
        // meanwhile.
        state.PauseTiming();
        p.RemoveReports();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FireAnalysis)->Unit(benchmark::kMillisecond);

// The baseline: the same working set and variable compiled without any fire work, so the gap to
// BM_FireAnalysis shows what the fire side costs.
void BM_ClimatologyCompileAlone(benchmark::State& state)
{
    BenchProject& p = Project();
    SetProgressRunner({});
    for (auto _ : state) {
        CClimAnalysis engine(&p.m_db);
        // Each pass uses its own engine, and any outcome other than kProgressDone marks the run as
        // failed.
        if (engine.CompileWithProgress(std::vector<int>{kErc - 1}, p.m_ws.get()) != kProgressDone)
            state.SkipWithError("compile failed");
    }
}
BENCHMARK(BM_ClimatologyCompileAlone)->Unit(benchmark::kMillisecond);

} // namespace
