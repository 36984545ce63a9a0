// The percentile weather compile of one station's 30 years of daily weather
// against a bare CWxSet read of the same rows (same filter, sort and the
// fields the compile reads).
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"
#include "season/PercentileWeather.h"
#include "shell/CVantrelApp.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

// Gives the folder that holds the template database: the environment setting if there is one,
// otherwise bin beside the executable's own folder.
QString ProgramDir()
{
    const QByteArray env = qgetenv("VANTREL_BIN_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin"));
}

// Builds a project with one station and one observation a day, then a working set that selects all
// of it. The database and working set are public because the bare read uses the first and the
// compile the second.
class BenchProject
{
public:
    BenchProject()
    {
        SetPrompt(&m_prompt);
        const QString path = m_dir.filePath(QStringLiteral("bench.vtdb"));
        QFile::copy(QDir(ProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), path);
        // Permissions come along with the copied template, so write access is given before the
        // database is opened.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_db.Open(path);
        theApp.m_strDataDir = m_dir.path();
        sqlite3* h = m_db.Handle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(h,
                     "INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, LatDegrees, LonDegrees, ClimateCls, "
                     "SlopeCls, HerbAnnual, GreenJulian, FreezeJulian, StartKBDI, Deciduous, AvgPrecip, Start1000, "
                     "FM1Eq10, UseStick, RegSchedObs, KBDIThreshold) VALUES ('B78', 'Bench', 'G', 0, 45, -110, 2, "
                     "1, 0, '2000-04-15 00:00:00', '2000-10-15 00:00:00', 100, 0, 20, 20, 0, 0, 13, 100)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // Each row is an O observation at hour 13 with DailyObs 1, which is what the filter of the
        // bare read asks for. The other constants leave the SOW, WetFlag and SnowFlag columns at
        // 0.
        sqlite3_prepare_v2(h,
                           "INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, Temp, RH, WS, WDir, "
                           "TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR, SOW, WetFlag, SnowFlag) VALUES "
                           "('B78', ?, 'O', 13, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)",
                           -1, &st, nullptr);
        int i = 0;
        // QDate steps over real calendar days, leap days included, so 1991 to 2020 gives 10,958
        // rows.
        for (QDate d(1991, 1, 1); d <= QDate(2020, 12, 31); d = d.addDays(1), ++i) {
            const QByteArray date = d.toString(QStringLiteral("yyyy-MM-dd 13:00:00")).toLatin1();
            // The multipliers spread the values without random numbers, so each run sees the same
            // data. Day 10 gets 40 + 70 % 50 = 60 degrees and 10 + 130 % 70 = 70 percent.
            // Temperature stays within 40 to 89 and humidity within 10 to 79.
            const int temp = 40 + (i * 7) % 50, rh = 10 + (i * 13) % 70;
            // Every ninth day is wet, starting with the first, and only those days get a rain
            // duration.
            const double ppt = i % 9 == 0 ? 0.25 : 0.0;
            sqlite3_bind_text(st, 1, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, temp);
            sqlite3_bind_int(st, 3, rh);
            sqlite3_bind_int(st, 4, 2 + i % 15);
            sqlite3_bind_int(st, 5, i % 9);
            sqlite3_bind_int(st, 6, temp + 8);
            sqlite3_bind_int(st, 7, temp - 15);
            // Humidity is at most 79, so the maximum stays at 99 or below.
            sqlite3_bind_int(st, 8, rh + 20);
            sqlite3_bind_int(st, 9, rh > 6 ? rh - 5 : 1);
            sqlite3_bind_double(st, 10, ppt);
            sqlite3_bind_int(st, 11, ppt > 0 ? 3 : 0);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        m_ws = std::make_unique<CVantrelSet>(&m_db);
        m_ws->Open();
        m_ws->m_SIGStation = QStringLiteral("B78");
        m_ws->m_StartYear = 1991;
        m_ws->m_EndYear = 2020;
        // The season is the whole year, so no stored day falls outside the selected dates.
        m_ws->m_StartMonth = QStringLiteral("January");
        m_ws->m_StartDay = 1;
        m_ws->m_EndMonth = QStringLiteral("December");
        m_ws->m_EndDay = 31;
    }

    Database m_db;
    std::unique_ptr<CVantrelSet> m_ws;

private:
    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
};

BenchProject& Project()
{
    // Both benchmarks share one project, filled by whichever asks first and before its timed loop.
    static BenchProject project;
    return project;
}

void BM_BareRead(benchmark::State& state)
{
    BenchProject& p = Project();
    for (auto _ : state) {
        // The set is constructed and opened inside the loop, so the query is timed along with the
        // reading of its rows.
        CWxSet wx(&p.m_db);
        wx.m_strFilter = QStringLiteral("([StationID] = 'B78' AND [DailyObs] = 1)");
        wx.m_strSort = QStringLiteral("[ObsDate]");
        wx.Open();
        long n = 0;
        double sum = 0;
        for (; !wx.IsEOF(); wx.MoveNext()) {
            // Adding the fields up makes the loop use each of them; the sum has no meaning of its
            // own.
            sum += wx.m_Temp + wx.m_RH + wx.m_WS + wx.m_WDir + wx.m_TmpMax + wx.m_TmpMin + wx.m_RHMax + wx.m_RHMin +
                   wx.m_PPTAMT + wx.m_PPTDUR + wx.m_ObsDate.m_dt;
            ++n;
        }
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = double(n);
    }
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);

void BM_PercentileCompile(benchmark::State& state)
{
    BenchProject& p = Project();
    for (auto _ : state) {
        // A fresh object in each pass makes the compile start from the database again. The hour 13
        // is the one the rows were stored with.
        PercentileWeather pw(p.m_ws.get(), 13);
        // Only a result of 1 counts as success; anything else marks the benchmark as failed
        // instead of giving a time.
        if (pw.Calculate() != 1)
            state.SkipWithError("compile failed");
        // The number of days compiled is shown beside the time, for comparison with the row count
        // of the bare read.
        state.counters["days"] = double(pw.m_nTotalDays);
    }
}
BENCHMARK(BM_PercentileCompile)->Unit(benchmark::kMillisecond);

} // namespace
