// Generic delimited imports against a bare prepared INSERT loop of the same
// rows: ten years of hourly weather of one station into a project holding
// its previous ten years, and 50,000 fires into a project holding 50,000 of
// the agency.
#include "exchange/GenericFireImport.h"
#include "exchange/GenericWxImport.h"
#include "platform/db/Database.h"
#include "platform/feedback/ProgressSink.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

// Measures delimited imports into tables that already hold data, each next to a plain insert loop.
// For weather, FillOldWeather loads 1990 to 1999 and ForEachHour drives both the generated file
// and the direct inserts for 2000 to 2009, so the two sides see the same sequence. For fires,
// FillOldFires sets up regions and old fires, and the file and the direct loop derive their values
// from the same running number. A change to a formula on one side has to be repeated on the other.
constexpr int kYears = 10;
constexpr int kFires = 50000;
constexpr int kRegions = 20;

QString MasterPath()
{
    // The template lies relative to the executable, so the link is resolved first.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin/vantrel5.vtl"));
}

// Each hour of the years [from, from + kYears), days 1 to 28 of each month.
template <class Row>
void ForEachHour(int from, Row row)
{
    // A running row number across all the loops, from which callers derive their values. Stopping
    // at day 28 keeps each date valid without month lengths; the total is 10 x 12 x 28 x 24 =
    // 80,640 calls in ascending time order.
    int i = 0;
    for (int y = from; y < from + kYears; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 28; ++d)
                for (int h = 0; h < 24; ++h)
                    row(i++, y, m, d, h);
}

struct Project
{
    // Kept ahead of db, because members are destroyed in reverse and the directory is removed with
    // its contents.
    QTemporaryDir dir;
    Database db;
    QString file;

    // The bytes become in.csv beside the project. The bare benchmarks pass an empty array, which
    // leaves an empty file they do not use. The local QFile closes at the end of the constructor,
    // so the text is written out before an import opens it.
    explicit Project(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("p.vtdb"));
        QFile::copy(MasterPath(), path);
        db.Open(path);
        file = dir.filePath(QStringLiteral("in.csv"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

void FillOldWeather(Database& db)
{
    // The deletes, the station and the raw statement below all run on one connection, so this
    // transaction covers them together.
    db.BeginTrans();
    db.ExecuteSQL(QStringLiteral("DELETE FROM WXObs"));
    // The scheduled hour 13 given here is the hour at which BM_WxBareInsert writes type O and
    // DailyObs 1.
    db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation (StationID, Name, RegSchedObs) VALUES ('123456', 'Ridge', 13)"));
    sqlite3_stmt* old = nullptr;
    sqlite3_prepare_v2(db.Handle(),
                       "INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, Temp) VALUES ('123456', ?, 'R', ?, 50)",
                       -1, &old, nullptr);
    char date[32];
    ForEachHour(1990, [&](int, int y, int m, int d, int h) {
        std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:00:00", y, m, d, h);
        // The buffer is rewritten for the next row while the binding survives the reset, hence the
        // copy.
        sqlite3_bind_text(old, 1, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(old, 2, h);
        sqlite3_step(old);
        sqlite3_reset(old);
    });
    sqlite3_finalize(old);
    db.CommitTrans();
}

QByteArray WxBytes()
{
    QByteArray out;
    char line[128];
    ForEachHour(2000, [&](int i, int y, int m, int d, int h) {
        // Nine columns in the order of the layout in BM_GenericWxImport. Row 13 reads
        // 123456,1/1/2000,13:00,53,23,3,6,13,0.03.
        std::snprintf(line, sizeof line, "123456,%d/%d/%d,%02d:00,%d,%d,%d,%d,%d,0.0%d\n", m, d, y, h, 40 + i % 50,
                      10 + i % 80, i % 10, 1 + i % 8, i % 30, i % 10);
        out += line;
    });
    return out;
}

void BM_WxBareInsert(benchmark::State& state)
{
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Braces are needed: with parentheses this would declare a function instead of creating a
        // project.
        Project p{QByteArray()};
        FillOldWeather(p.db);
        state.ResumeTiming();
        sqlite3* h = p.db.Handle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, Temp, RH, SOW, WDir, WS, "
                           "HourlyPrecip, CORCT2, DailyObs) VALUES ('123456',?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &stmt, nullptr);
        char date[32];
        ForEachHour(2000, [&](int i, int y, int m, int d, int hour) {
            std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:00:00", y, m, d, hour);
            sqlite3_bind_text(stmt, 1, date, -1, SQLITE_TRANSIENT);
            // Hour 13 is stored as O and the other hours as R; the last parameter sets DailyObs to
            // match.
            sqlite3_bind_text(stmt, 2, hour == 13 ? "O" : "R", -1, SQLITE_STATIC);
            sqlite3_bind_int(stmt, 3, hour);
            sqlite3_bind_int(stmt, 4, 40 + i % 50);
            sqlite3_bind_int(stmt, 5, 10 + i % 80);
            sqlite3_bind_int(stmt, 6, i % 10);
            sqlite3_bind_int(stmt, 7, 1 + i % 8);
            sqlite3_bind_int(stmt, 8, i % 30);
            // The same amount as the text "0.0" plus one digit in WxBytes: digit 3 gives 0.03.
            sqlite3_bind_double(stmt, 9, 0.01 * (i % 10));
            // Turns the direction code 1 to 8 into degrees: 6 becomes 270, and 8 becomes 360,
            // which the remainder brings to 0.
            sqlite3_bind_int(stmt, 10, (1 + i % 8) * 45 % 360);
            sqlite3_bind_int(stmt, 11, hour == 13 ? 1 : 0);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
            // Counts across iterations, as the total is reported once after the loop.
            ++rows;
        });
        sqlite3_finalize(stmt);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_WxBareInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GenericWxImport(benchmark::State& state)
{
    // Generated before the loop, so formatting the file is not measured.
    const QByteArray bytes = WxBytes();
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Project p(bytes);
        FillOldWeather(p.db);
        GenericWxJob job;
        job.pDb = &p.db;
        job.path = p.file;
        // Tells the import what each column holds; the order has to be that of the fields printed
        // by WxBytes.
        job.layout.fields = {kWxStationID, kWxObsDate, kWxObsTime, kWxTemp, kWxRH, kWxSOW, kWxWindDir,
                             kWxWindSpeed, kWxHourlyPrecip};
        NullProgressSink sink;
        state.ResumeTiming();
        // The call has to come before the two reads below, since appended and read are taken from
        // the job once it has run. Its return value is reported as the rejected count.
        state.counters["rejected"] = static_cast<double>(ImportGenericWxFile(job, sink));
        state.counters["appended"] = static_cast<double>(job.appended);
        // The rate is based on the rows read, not on those appended.
        rows += job.read;
    }
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_GenericWxImport)->Unit(benchmark::kMillisecond)->Iterations(1);

void FillOldFires(Database& db)
{
    db.BeginTrans();
    // Clears fires of all agencies, whereas the next statement removes only the regions of agency
    // 8.
    db.ExecuteSQL(QStringLiteral("DELETE FROM Fires"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM FireRegions WHERE AgencyID = 8"));
    // Without a column list the three values go by table position, so this depends on the column
    // order of FireRegions.
    PreparedStatement region(db, QStringLiteral("INSERT INTO FireRegions VALUES (?, 8, ?)"));
    // Creates ids 900 to 919 named "R00 Region" to "R19 Region". The first three characters are
    // the codes FireBytes writes, and 900 + i % kRegions is the matching id in the direct inserts.
    for (int r = 0; r < kRegions; ++r)
        region.Execute({900 + r, QStringLiteral("R%1 Region").arg(r, 2, 10, QLatin1Char('0'))});
    // Raw statements: the fixture leaves the heap as it found it.
    sqlite3_stmt* fire = nullptr;
    sqlite3_prepare_v2(db.Handle(),
                       "INSERT INTO Fires (AgencyID, RegionID, FireNumber, Discovery, TotalAcres, StatisticalCause) "
                       "VALUES (8, ?, ?, ?, 1, 1)",
                       -1, &fire, nullptr);
    char number[32], date[32];
    for (int i = 0; i < kFires; ++i) {
        // The OLD- prefix and the years 1980 to 1989 keep these fires apart from the new ones,
        // which are numbered F000000 onward and dated from 1990 to 2019.
        std::snprintf(number, sizeof number, "OLD-%d", i);
        std::snprintf(date, sizeof date, "%04d-%02d-%02d 13:00:00", 1980 + i % 10, 1 + i % 12, 1 + i % 28);
        sqlite3_bind_int(fire, 1, 900 + i % kRegions);
        sqlite3_bind_text(fire, 2, number, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(fire, 3, date, -1, SQLITE_TRANSIENT);
        sqlite3_step(fire);
        sqlite3_reset(fire);
    }
    sqlite3_finalize(fire);
    db.CommitTrans();
}

QByteArray FireBytes()
{
    QByteArray out;
    char line[160];
    for (int i = 0; i < kFires; ++i) {
        // The quoted name contains a comma, so a reader has to honour quotes to keep nine columns.
        // Row 13 gives R13,F000013,2/14/2003,13:13,13.5,5,"Fire, 13",44.13,-120.13.
        std::snprintf(line, sizeof line, "R%02d,F%06d,%d/%d/%d,%02d:%02d,%d.5,%d,\"Fire, %d\",44.%d,-120.%d\n",
                      i % kRegions, i, 1 + i % 12, 1 + i % 28, 1990 + i % 30, i % 24, i % 60, i % 500, 1 + i % 9, i,
                      i % 100, i % 100);
        out += line;
    }
    return out;
}

void BM_FiresBareInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Braces again, to create an object and not declare a function.
        Project p{QByteArray()};
        FillOldFires(p.db);
        state.ResumeTiming();
        sqlite3* h = p.db.Handle();
        // A single commit for the 50,000 rows keeps the cost per row down to the insert itself.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO Fires (AgencyID, RegionID, UnitID, SubunitID, FireNumber, TotalAcres, "
                           "FireName, StatisticalCause, Latitude, Longitude, Discovery, Contain, StrategyMet) "
                           "VALUES (8,?,NULL,NULL,?,?,?,?,?,?,?,NULL,NULL)",
                           -1, &stmt, nullptr);
        char number[32], name[32], date[32];
        for (int i = 0; i < kFires; ++i) {
            std::snprintf(number, sizeof number, "F%06d", i);
            std::snprintf(name, sizeof name, "\"Fire, %d\"", i);
            // The same parts as the file's date and time, already in stored form: fire 13 becomes
            // 2003-02-14 13:13:00.
            std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:00", 1990 + i % 30, 1 + i % 12, 1 + i % 28,
                          i % 24, i % 60);
            sqlite3_bind_int(stmt, 1, 900 + i % kRegions);
            sqlite3_bind_text(stmt, 2, number, -1, SQLITE_TRANSIENT);
            // Equals the file's "%d.5", so fire 13 has 13.5 acres.
            sqlite3_bind_double(stmt, 3, i % 500 + 0.5);
            sqlite3_bind_text(stmt, 4, name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(stmt, 5, 1 + i % 9);
            sqlite3_bind_double(stmt, 6, 44.5);
            sqlite3_bind_double(stmt, 7, -120.5);
            sqlite3_bind_text(stmt, 8, date, -1, SQLITE_TRANSIENT);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        state.SetItemsProcessed(state.items_processed() + kFires);
    }
}
BENCHMARK(BM_FiresBareInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GenericFireImport(benchmark::State& state)
{
    const QByteArray bytes = FireBytes();
    for (auto _ : state) {
        state.PauseTiming();
        Project p(bytes);
        FillOldFires(p.db);
        GenericFireJob job;
        job.pDb = &p.db;
        job.path = p.file;
        job.agencyId = 8;
        // One entry for each column of FireBytes, in the same order; adding a column there means
        // adding it here.
        job.layout.fields = {kFireRegion,     kFireNumber, kFireDiscoveryDate, kFireDiscoveryTime, kFireTotalAcres,
                             kFireCause,      kFireName,   kFireLatitude,      kFireLongitude};
        NullProgressSink sink;
        state.ResumeTiming();
        state.counters["rejected"] = static_cast<double>(ImportGenericFireFile(job, sink));
        state.counters["appended"] = static_cast<double>(job.appended);
        // Counts the fires in the file, whatever number the import rejects.
        state.SetItemsProcessed(state.items_processed() + kFires);
    }
}
BENCHMARK(BM_GenericFireImport)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
