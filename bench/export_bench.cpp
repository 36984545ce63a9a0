// 30 years of hourly rows of one station exported as FW13 and as a weather
// stream (clear-sky radiation per row), against walking the same rows
// through the weather recordset without writing.
#include "database/CWxSet.h"
#include "exchange/WeatherStream.h"
#include "exchange/WxExport.h"
#include "platform/db/Database.h"
#include "platform/time/DateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Rows are counted as 30 * 8760 = 262,800 hours, which is 365 days a year. The seven leap days
// from 1990 on are not added, so the last row falls at 23:00 on 24 December 2019.
constexpr int kYears = 30;

// Resolves the running executable through /proc, so the result does not depend on the working
// directory. The master database has to lie in a bin directory beside the one that holds the
// executable.
QString MasterPath()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin/vantrel5.vtl"));
}

// One project with the rows, made once for the whole run.
struct Project
{
    // Declared before db, so the database is closed before the directory and the files in it are
    // removed.
    QTemporaryDir dir;
    Database db;
    long rows = 0;

    Project()
    {
        const QString path = dir.filePath(QStringLiteral("bench.vtdb"));
        QFile::copy(MasterPath(), path);
        db.Open(path);
        // OpenRows sets no station filter, so rows left over from the master would be walked and
        // exported along with the generated ones.
        db.ExecuteSQL(QStringLiteral("DELETE FROM [WXObs]"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [WxStation] ([StationID], [Name], [Elevation], [LatDegrees], "
                                     "[MX_Humid_V], [MX_Humid_W], [MX_Humid_X], [MX_Humid_Y], [MX_Humid_Z]) "
                                     "VALUES ('100001', 'Bench', 4200, 44.5, 0, 0, 0, 0, 0)"));
        // One transaction spans all the inserts; committing each of the 262,800 rows on its own
        // would make the setup far slower.
        Transaction t(db);
        PreparedStatement insert(
            db, QStringLiteral("INSERT INTO [WXObs] ([StationID], [ObsDate], [ObsType], [Temp], [RH], [WS], "
                               "[WDir], [CORCT2], [HourlyPrecip], [SolarRadiation], [GustSpd], [GustDir], "
                               "[TmpMax], [TmpMin], [RHMax], [RHMin], [PPTAMT], [PPTDUR], [SOW]) "
                               "VALUES ('100001', ?, 'R', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        DateTime when(1990, 1, 1, 0, 0, 0);
        for (int i = 0; i < kYears * 8760; ++i, when += DateTimeSpan(0, 1, 0, 0)) {
            // Each value cycles with i at its own period, so rows differ but are the same on every
            // run. Row 97 gets Temp 87, RH 57, WS 17, WDir 2, CORCT2 319 and, as a multiple of 97,
            // HourlyPrecip 0.02.
            insert.Execute({QString::fromStdString(when.ToDbText()), 40 + i % 50, 20 + i % 60, i % 20, 1 + i % 8,
                            (i * 7) % 360, i % 97 == 0 ? 0.02 : 0.0, (i * 13) % 900, i % 30, (i * 11) % 360,
                            70 + i % 20, 30 + i % 20, 60 + i % 30, 10 + i % 20, 0.1, 2, i % 10});
            ++rows;
        }
        t.Commit();
    }
};

// The project is built on the first call. The benchmarks reach it through OpenRows ahead of their
// loops, which keeps the build out of the measured time.
Project& TheProject()
{
    static Project project;
    return project;
}

// The caller owns the recordset, which works on the shared project's database and so must go
// before the project does.
std::unique_ptr<CWxSet> OpenRows()
{
    auto rs = std::make_unique<CWxSet>(&TheProject().db);
    rs->m_strSort = QStringLiteral("[ObsDate]");
    rs->Open();
    return rs;
}

void BM_WalkWxSet(benchmark::State& state)
{
    const auto rs = OpenRows();
    long n = 0;
    for (auto _ : state) {
        // The sum restarts with each pass, and MoveFirst rewinds the one open recordset, so the
        // passes do equal work.
        n = 0;
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
            n += rs->m_Temp;
        benchmark::DoNotOptimize(n);
    }
    state.counters["rows"] = double(TheProject().rows);
}

void BM_Fw13Export(benchmark::State& state)
{
    // Opening the recordset stays outside the loop; the passes share it and write to the same
    // path.
    const auto rs = OpenRows();
    const QString path = TheProject().dir.filePath(QStringLiteral("out.fw13"));
    long written = 0;
    for (auto _ : state)
        WriteWxLines(*rs, path, [](const CWxSet& r) { return Fw13Line(r, 0); }, &written, nullptr);
    state.counters["rows"] = double(written);
}

void BM_WxsExport(benchmark::State& state)
{
    const auto rs = OpenRows();
    const QString path = TheProject().dir.filePath(QStringLiteral("out.wxs"));
    long written = 0;
    // Unlike the FW13 run, no line formatter is passed in; the exporter gets the recordset and the
    // path and makes the lines itself.
    for (auto _ : state)
        ExportWxsFile(*rs, path, false, &written, nullptr);
    state.counters["rows"] = double(written);
}

} // namespace

BENCHMARK(BM_WalkWxSet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Fw13Export)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WxsExport)->Unit(benchmark::kMillisecond)->Iterations(3);
