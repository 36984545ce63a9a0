// A headless FW21 import of 10 years of hourly rows of one station into a
// fresh project, against one prepared INSERT of the same rows into WXObs.
#include "exchange/Fw21Import.h"
#include "platform/db/Database.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/time/DateTime.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Compares a file import with a direct insert of rows held in memory. Rows generates the
// observations once, and both sides draw on them: FileBytes turns them into the delimited text
// that Fixture writes next to a copied project, while the bare benchmark binds them straight to
// SQLite. Since Fixture needs the text, creating one also forces the rows to exist before the
// timer resumes. Both benchmarks start from their own fresh project.
constexpr int kYears = 10;

QString MasterPath()
{
    // Resolving the process's own link makes the template path independent of the directory the
    // benchmark is started from.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin/vantrel5.vtl"));
}

struct Row
{
    // Code here relies on the layout of this text: position 10 separates date and time, and
    // positions 11 and 12 are the hour.
    std::string date; // stored form
    int temp, rh, ws, dir, solar;
    double precip;
};

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> out;
        DateTime t(2010, 1, 1, 0, 0, 0);
        // A year counts as 8,760 hours, which gives 87,600 rows. The two leap days of 2012 and
        // 2016 are not added, so the last row is 2019-12-29 23:00. The braces below fill Row in
        // member order: row 1 gets temp 41, rh 21, ws 1, dir 7, solar 13 and precip 0.
        for (int i = 0; i < kYears * 8760; ++i, t += DateTimeSpan(0, 1, 0, 0))
            out.push_back({t.ToDbText(), 40 + i % 50, 20 + i % 60, i % 20, (i * 7) % 360, (i * 13) % 900,
                           i % 97 == 0 ? 0.2 : 0.0});
        return out;
    }();
    return rows;
}

QByteArray FileBytes()
{
    QByteArray out = "DateTime, Temperature(F), RelativeHumidity(%), Precipitation(in), WindSpeed(mph), "
                     "WindAzimuth(degrees), SolarRadiation(W/m2), SnowFlag\r\n";
    char line[128];
    for (const Row& r : Rows()) {
        std::string d = r.date;
        // The file wants a T between date and time and an offset after it; the copy in d leaves
        // the stored form in Rows untouched.
        d[10] = 'T';
        // The arguments follow the header's column order, not Row's: precipitation comes before
        // wind speed.
        std::snprintf(line, sizeof line, "%s-07:00,%d,%d,%0.3f,%d,%d,%d,0\r\n", d.c_str(), r.temp, r.rh, r.precip,
                      r.ws, r.dir, r.solar);
        out += line;
    }
    return out;
}

struct Fixture
{
    QTemporaryDir dir;
    Database db;
    QString file;

    Fixture()
    {
        const QString project = dir.filePath(QStringLiteral("p.vtdb"));
        QFile::copy(MasterPath(), project);
        db.Open(project);
        file = dir.filePath(QStringLiteral("wx.fw21"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        // Built by the first Fixture and reused by later ones, so formatting the text never falls
        // into a timed section.
        static const QByteArray bytes = FileBytes();
        f.write(bytes);
    }
};

void BM_Fw21Import(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fx;
        // Gives the job a real log stream whose output is discarded, so log text takes no disk
        // space.
        std::FILE* devnull = std::fopen("/dev/null", "w");
        Fw21ImportJob job;
        job.pDb = &fx.db;
        job.pLog = devnull;
        job.path = fx.file;
        job.stationID = QStringLiteral("123456");
        NullProgressSink sink;
        state.ResumeTiming();
        ImportFw21File(job, sink);
        // Closing the log and reading the counters are kept off the clock; the timer is resumed
        // afterwards because the library stops it itself when the loop ends.
        state.PauseTiming();
        std::fclose(devnull);
        state.counters["rows"] = static_cast<double>(job.appended);
        state.SetItemsProcessed(state.items_processed() + static_cast<int64_t>(Rows().size()));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Fw21Import)->Unit(benchmark::kSecond)->Iterations(1);

void BM_Fw21BareInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fx;
        state.ResumeTiming();
        sqlite3* h = fx.db.Handle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp, RH, WDir, WS, CORCT2, "
                           "HourlyPrecip, SolarRadiation, SnowFlag, Hour) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &stmt, nullptr);
        for (const Row& r : Rows()) {
            sqlite3_bind_text(stmt, 1, "123456", -1, SQLITE_STATIC);
            // No copy is needed here, as the strings belong to the static vector and outlive the
            // statement.
            sqlite3_bind_text(stmt, 2, r.date.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 3, "R", -1, SQLITE_STATIC);
            sqlite3_bind_int(stmt, 4, r.temp);
            sqlite3_bind_int(stmt, 5, r.rh);
            sqlite3_bind_int(stmt, 6, 1);
            sqlite3_bind_int(stmt, 7, r.ws);
            sqlite3_bind_int(stmt, 8, r.dir);
            sqlite3_bind_double(stmt, 9, r.precip);
            sqlite3_bind_int(stmt, 10, r.solar);
            sqlite3_bind_int(stmt, 11, 0);
            // Takes the hour from the stored text: a time part of 13:00:00 gives "13", bound as
            // 13.
            sqlite3_bind_int(stmt, 12, std::stoi(r.date.substr(11, 2)));
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        state.SetItemsProcessed(state.items_processed() + static_cast<int64_t>(Rows().size()));
    }
}
BENCHMARK(BM_Fw21BareInsert)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
