// The quick batch compile of one station's 30 years of all 45 built-in
// variables, with a working set of the same 30 years (so the graph set
// covers them too), against a bare loop that adds the same values to
// CPeriodStats once and computes them.
#include "climatology/CRawClim.h"
#include "climatology/CClimAnalysis.h"
#include "database/CClimateSet.h"
#include "database/CVantrelSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"
#include "platform/time/FixedCalendar.h"
#include "shell/CVantrelApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kFirstYear = 1991;
constexpr int kYears = 30;
// First dimension of the raw grid, and the number of statistics rows in the bare loop.
constexpr int kVariables = 45;

QString ProgramDir()
{
    const QByteArray env = qgetenv("VANTREL_BIN_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin"));
}

// Holds one station, its working set and a filled raw grid. No weather rows are inserted: the
// values to compile are written straight into raw.
class BenchProject
{
public:
    BenchProject() : m_options(nullptr)
    {
        SetPrompt(&m_prompt);
        const QString path = m_dir.filePath(QStringLiteral("bench.vtdb"));
        QFile::copy(QDir(ProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_db.Open(path);
        theApp.m_strDataDir = m_dir.path();
        m_db.ExecuteSQL(QStringLiteral(
            "INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, ClimateCls, SlopeCls) "
            "VALUES ('QB1', 'Quick', 'G', 0, 2, 1)"));
        // Made here and not in the initializer list, because Open needs the database that was
        // opened just above.
        m_ws = std::make_unique<CVantrelSet>(&m_db);
        m_ws->Open();
        m_ws->m_SIGStation = QStringLiteral("QB1");
        m_ws->m_StartYear = kFirstYear;
        // The end year is inclusive: 1991 + 30 - 1 = 2020.
        m_ws->m_EndYear = kFirstYear + kYears - 1;
        m_ws->m_StartMonth = QStringLiteral("January");
        m_ws->m_StartDay = 1;
        m_ws->m_EndMonth = QStringLiteral("December");
        m_ws->m_EndDay = 31;
        m_ws->m_PeriodLength = QStringLiteral("7");
        m_options = std::make_unique<CClimateSet>(&m_db);

        // raw is handed plain pointers, while the unique_ptr members own the two sets. raw may
        // therefore be compiled only while this project lives.
        raw.m_strID = QStringLiteral("QB1");
        raw.m_pWorkingSet = m_ws.get();
        raw.m_pClimateSet = m_options.get();
        raw.Allocate(kVariables, kFirstYear, kYears);
        int i = 0;
        for (int y = 0; y < kYears; ++y)
            for (int d = 0; d < CRawClim::kDays; ++d) {
                // The day slots keep a place for 29 February in every year: January takes 0 to 30,
                // 1 to 28 February take 31 to 58, and 59 is the 29th. In common years that slot is
                // passed over and i does not advance.
                if (d == 59 && !IsLeapYear(kFirstYear + y))
                    continue;
                ++i;
                // Gives repeatable values from 0 to 96 that differ by variable. On the first day
                // (i = 1) variable 0 gets 7 and variable 44 gets 51; on the fourteenth, variable 0
                // wraps from 98 to 1.
                for (int v = 0; v < kVariables; ++v)
                    raw.m_pValues[v][y][d] = float((i * (v + 7)) % 97);
            }
    }

    Database m_db;
    CRawClim raw;

private:
    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    std::unique_ptr<CVantrelSet> m_ws;
    std::unique_ptr<CClimateSet> m_options;
};

BenchProject& Project()
{
    static BenchProject project;
    return project;
}

// A new engine in each pass keeps its construction and destruction inside the time. The days
// counter can be held against the one of the bare loop to see that both covered the same number of
// days.
void BM_QuickBatchCompile(benchmark::State& state)
{
    BenchProject& p = Project();
    for (auto _ : state) {
        CClimAnalysis engine(&p.m_db);
        if (!engine.CompileQuickBatch(&p.raw, false))
            state.SkipWithError("compile failed");
        state.counters["days"] = double(engine.m_nRecordsProcessed);
    }
}
BENCHMARK(BM_QuickBatchCompile)->Unit(benchmark::kMillisecond);

// The same values, added once in the same order, then computed.
void BM_BareAddAndCompute(benchmark::State& state)
{
    BenchProject& p = Project();
    // Compiled once ahead of the timed loop and kept alive through it, since the loop reads the
    // period arrays from this object.
    CClimAnalysis periods(&p.m_db);
    periods.CompileQuickBatch(&p.raw, true); // only its periods are used
    const int n = periods.m_nPeriods;
    for (auto _ : state) {
        std::vector<std::vector<CPeriodStats>> stats(kVariables);
        // One accumulator for each variable and period, with the engine's own period bounds, built
        // afresh so that no pass adds to the sums of the one before.
        for (auto& s : stats)
            for (int k = 0; k < n; ++k)
                s.emplace_back(periods.m_pPeriodStart[k], periods.m_pPeriodEnd[k]);
        long days = 0;
        for (int k = 0; k < n; ++k) {
            // The month comes from the period's start and the last day from its end, so this
            // relies on a period staying inside one month.
            const int month = periods.m_pPeriodStart[k].GetMonth();
            for (int y = 0; y < kYears; ++y) {
                const int year = kFirstYear + y;
                int last = periods.m_pPeriodEnd[k].GetDay();
                // A period ending on 28 February takes in the 29th in leap years, so in 1992 it
                // has one day more than in 1991.
                if (month == 2 && last == 28 && IsLeapYear(year))
                    last = 29;
                for (int day = periods.m_pPeriodStart[k].GetDay(); day <= last; ++day) {
                    const DateTime date(year, month, day, 13, 0, 0);
                    // Must land on the slot the constructor filled: 29 February has to come out as
                    // 59, and 1 March as 60 in common years too.
                    const int index = kFixedMonthStart[month] + day - 1;
                    for (int v = 0; v < kVariables; ++v)
                        stats[v][k].Add(double(p.raw.m_pValues[v][y][index]), date);
                    ++days;
                }
            }
        }
        // Compute runs only after all years have been added, because a period gathers its days
        // from every year.
        for (auto& s : stats)
            for (CPeriodStats& ps : s)
                ps.Compute();
        benchmark::DoNotOptimize(stats.data());
        state.counters["days"] = double(days);
    }
}
BENCHMARK(BM_BareAddAndCompute)->Unit(benchmark::kMillisecond);

} // namespace
