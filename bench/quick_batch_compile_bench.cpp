// The interactive batch compile of a SIG of five stations, 30 years of
// daily weather each, all 45 built-in variables, against a bare read of the
// same weather rows (each column of each row touched once).
#include "batch/CQuickBatchHolder.h"
#include "database/CWxSet.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"
#include "shell/CVantrelApp.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFirstYear = 1991;
constexpr int kYears = 30;
constexpr int kStations = 5;

// Uses VANTREL_BIN_DIR when it is set and not empty. Otherwise it follows the /proc/self/exe link,
// so it depends on Linux, to the running binary and takes the bin folder beside the binary's own
// folder.
QString ProgramDir()
{
    const QByteArray env = qgetenv("VANTREL_BIN_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin"));
}

class BenchProject
{
public:
    // The prompt goes in before the database is opened, and the destructor takes it out again
    // while m_prompt still exists, since members are destroyed only after the destructor's body
    // has run.
    BenchProject()
    {
        SetPrompt(&m_prompt);
        const QString path = m_dir.filePath(QStringLiteral("bench.vtdb"));
        QFile::copy(QDir(ProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), path);
        // QFile::copy carries the source's permissions over, so a read-only master would give a
        // copy that refuses the inserts below.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_db.Open(path);
        theApp.m_strDataDir = m_dir.path();
        // One transaction holds all the inserts: 10,958 days for each of 5 stations, 54,790
        // weather rows. Without it SQLite would commit every row separately.
        Transaction t(m_db);
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlSIGS] ([SIG], [DESCRIPTION], [WEIGHTED]) VALUES ('Bench', 'Bench', 1)"));
        // Prepared once and run for each day. The eleven placeholders must keep the order of the
        // list given to Execute.
        PreparedStatement obs(m_db, QStringLiteral(
            "INSERT INTO [WXObs] ([StationID], [ObsDate], [ObsType], [Hour], [DailyObs], [Temp], [RH], [WS], [WDir], "
            "[TmpMax], [TmpMin], [RHMax], [RHMin], [PPTAMT], [PPTDUR], [SOW], [WetFlag], [SnowFlag]) "
            "VALUES (?, ?, 'O', 13, 1, ?, ?, ?, 180, ?, ?, ?, ?, ?, ?, 0, 0, 0)"));
        for (int s = 1; s <= kStations; ++s) {
            const QString id = QStringLiteral("QB%1").arg(s);
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO [WxStation] ([StationID], [Name], [NFDRSFM], [Use88], "
                                           "[ClimateCls], [SlopeCls], [LatDegrees], [Start1000], [AvgPrecip], "
                                           "[StartKBDI], [RegSchedObs]) VALUES (?, ?, 'G', 0, 2, 1, 45, 20, 20, 100, 13)"),
                            {id, id});
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlSIGCatalog] ([SIG], [StationID], [WeightFactor]) "
                                           "VALUES ('Bench', ?, ?)"),
                            {id, double(s)});
            for (QDate d(kFirstYear, 1, 1); d.year() < kFirstYear + kYears; d = d.addDays(1)) {
                // Values repeat from run to run. For station 1 on 1 January, temp is 40 + 8 = 48
                // and rh is 10 + 4 = 14; the ranges are 40 to 89 and 10 to 79.
                const int temp = 40 + (d.dayOfYear() * 7 + s) % 50;
                const int rh = 10 + (d.dayOfYear() * 3 + s) % 70;
                // The time in the text matches the Hour of 13 in the statement. Rain falls on the
                // 9th, 18th and 27th of a month, 0.2 over a duration of 3.
                obs.Execute({id, d.toString(QStringLiteral("yyyy-MM-dd 13:00:00")), temp, rh, 3 + d.day() % 10,
                             temp + 8, temp - 15, std::min(rh + 30, 100), std::max(rh - 5, 1),
                             d.day() % 9 == 0 ? 0.2 : 0.0, d.day() % 9 == 0 ? 3 : 0});
            }
        }
        t.Commit();
    }
    ~BenchProject() { SetPrompt(nullptr); }
    Database& db() { return m_db; }

private:
    QTemporaryDir m_dir;
    Database m_db;
    ScriptedPrompt m_prompt;
};

BenchProject& Project()
{
    // Built on the first call, which both benchmarks make ahead of their timed loops, so filling
    // the database is not measured.
    static BenchProject project;
    return project;
}

void BM_QuickBatchSigCompile(benchmark::State& state)
{
    BenchProject& p = Project();
    for (auto _ : state) {
        // Made anew in every pass, so the cost of constructing the holder is part of the time.
        CQuickBatchHolder holder(&p.db(), QStringLiteral("SIG - Bench"));
        benchmark::DoNotOptimize(holder.CompileStation());
    }
}
BENCHMARK(BM_QuickBatchSigCompile)->Unit(benchmark::kMillisecond);

void BM_BareReadOfTheSameRows(benchmark::State& state)
{
    BenchProject& p = Project();
    for (auto _ : state) {
        double sum = 0.0;
        for (int s = 1; s <= kStations; ++s) {
            CWxSet wx(&p.db());
            // The ids repeat those the constructor made, QB1 to QB5, and every row it inserted has
            // DailyObs 1, so the filter drops none of them.
            wx.m_strFilter = QStringLiteral("[StationID] = 'QB%1' AND [DailyObs] = 1").arg(s);
            wx.m_strSort = QStringLiteral("[ObsDate]");
            wx.Open();
            for (; !wx.IsEOF(); wx.MoveNext())
                sum += wx.m_Temp + wx.m_RH + wx.m_WS + wx.m_TmpMax + wx.m_TmpMin + wx.m_RHMax + wx.m_RHMin +
                       wx.m_PPTAMT + wx.m_ObsDate.m_dt;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BareReadOfTheSameRows)->Unit(benchmark::kMillisecond);

} // namespace
