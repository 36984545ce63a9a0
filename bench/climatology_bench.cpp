// The climatology compile of one station's 30 years of daily weather, one
// case per model, against a bare CWxSet read of the same rows (same filter,
// sort and fields); and a 10-station SIG against one station. The 2016 model
// recomputed over 10 years of hourly weather: one station, then a SIG of ten
// on one thread and on all cores.
#include "climatology/CClimAnalysis.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "platform/db/Database.h"
#include "shell/CVantrelApp.h"
#include "platform/feedback/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times CClimAnalysis::Compile over generated weather and sets it beside a plain read of the same
// rows. Two fixtures, built on first use, each hold a scratch database copied from the program's
// template, one with daily rows and one with hourly rows, and a working set whose fields
// WorkingSet fills for each run. The benchmark functions pick a station, a SIG or a filter and
// hand it to a shared timing loop, which fetches its fixture before the loop starts so that
// filling the database is not timed. Both fixtures set the same process-wide prompt and data
// folder, so the one built last decides them.
constexpr int kFirstYear = 1991;
constexpr int kLastYear = 2020;

// VANTREL_BIN_DIR wins when it is set and not empty. Otherwise the folder is worked out from the
// running program: a binary at /b/bench/x gives /b/bench/../bin, so the fallback needs the Linux
// /proc link and a bin folder beside the binary's own.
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

// Stations differ in id, fuel model and the Use88 switch alone, which keeps the compile times
// comparable. The id is pasted into the SQL as text, both as the key and inside the name, so it
// must not contain a quote.
void AddStation(sqlite3* db, const char* id, const char* fm, int use88)
{
    char sql[1024];
    std::snprintf(sql, sizeof sql,
                  "INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, LatDegrees, LonDegrees, "
                  "ClimateCls, SlopeCls, HerbAnnual, GreenJulian, FreezeJulian, StartKBDI, "
                  "Deciduous, AvgPrecip, Start1000, FM1Eq10, UseStick, RegSchedObs, "
                  "KBDIThreshold, SCM_V, SCM_W, SCM_X, SCM_Y, SCM_Z) VALUES ('%s', 'Bench %s', "
                  "'%s', %d, 45, -110, 2, 1, 0, '2000-04-15 00:00:00', '2000-10-15 00:00:00', "
                  "100, 0, 20, 20, 0, 0, 13, 100, 108, 62, 104, 5, 19)",
                  id, id, fm, use88);
    Exec(db, sql);
}

// 30 years of complete daily rows with stored 2016 moistures, and one
// complete hourly row at each end that gives the hourly range.
void AddWeather(sqlite3* db, const char* id)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, Temp, RH, WS, WDir, "
        "TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR, SOW, WetFlag, SnowFlag, SolarRadiation, "
        "HourlyPrecip, FM_1, FM_10, FM_100, FM_1000, FuelTemperature, MCHerb, MCWood) VALUES "
        "(?, ?, ?, 13, ?, ?, ?, ?, 180, ?, ?, ?, ?, ?, ?, 0, 0, 0, 600, 0, 6, 8, 12, 15, 25, 80, "
        "100)",
        -1, &st, nullptr);
    // Binds all 13 parameters and inserts one row. The values come from i by remainders, so every
    // run and every station gets the same weather: i = 1 gives temperature 47, humidity 23 and
    // wind 3.
    const auto row = [&](const char* date, int daily, int i) {
        sqlite3_bind_text(st, 1, id, -1, SQLITE_TRANSIENT);
        // SQLite takes its own copy here because the caller writes the next date into the same
        // buffer.
        sqlite3_bind_text(st, 2, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, daily ? "O" : "R", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 4, daily);
        // Temperature runs from 40 to 89 and humidity from 10 to 79, so the maximum humidity bound
        // below (rh + 20) stays at 99 or less.
        const int temp = 40 + (i * 7) % 50, rh = 10 + (i * 13) % 70;
        sqlite3_bind_int(st, 5, temp);
        sqlite3_bind_int(st, 6, rh);
        sqlite3_bind_int(st, 7, 2 + i % 15);
        sqlite3_bind_int(st, 8, temp + 8);
        sqlite3_bind_int(st, 9, temp - 15);
        sqlite3_bind_int(st, 10, rh + 20);
        sqlite3_bind_int(st, 11, rh > 6 ? rh - 5 : 1);
        // Every ninth row is wet, with 0.25 of rain over a duration of 3; the other rows have zero
        // for both.
        const double ppt = i % 9 == 0 ? 0.25 : 0.0;
        sqlite3_bind_double(st, 12, ppt);
        sqlite3_bind_int(st, 13, ppt > 0 ? 3 : 0);
        sqlite3_step(st);
        sqlite3_reset(st);
    };
    // The two end rows have DailyObs 0, so a filter on DailyObs = 1 passes over them. Their times
    // are repeated in the filter of BM_BareRead_2016Stored and must change together with it.
    row("1991-01-01 01:00:00", 0, 0);
    int i = 0;
    char date[32];
    for (int y = kFirstYear; y <= kLastYear; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= kDaysInMonth[m]; ++d) {
                std::snprintf(date, sizeof date, "%04d-%02d-%02d 13:00:00", y, m, d);
                // i goes up before the row is written, so the first daily row uses 1 and the first
                // wet day is the ninth of January 1991.
                row(date, 1, ++i);
            }
    row("2020-12-31 23:00:00", 0, i);
    sqlite3_finalize(st);
}

// Scratch database with the daily weather: one station for each model case, and ten more that make
// up the SIG "Ten".
class BenchProject
{
public:
    BenchProject()
    {
        SetPrompt(&m_prompt);
        const QString path = m_dir.filePath(QStringLiteral("bench.vtdb"));
        QFile::copy(QDir(ProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), path);
        // The copy takes over the template's permissions, which may be read-only, and the inserts
        // below need to write.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_db.Open(path);
        theApp.m_strDataDir = m_dir.path();
        sqlite3* h = m_db.Handle();
        // One transaction around more than 140,000 inserts; without it SQLite would commit each
        // row by itself and the setup would take far longer.
        Exec(h, "BEGIN");
        // These three stations share the same weather and differ in fuel model or in Use88, so a
        // difference in time comes from the model and not from the data.
        AddStation(h, "B78", "G", 0);
        AddStation(h, "B88", "G", 1);
        AddStation(h, "BV", "V", 0);
        AddWeather(h, "B78");
        AddWeather(h, "B88");
        AddWeather(h, "BV");
        char id[8];
        for (int s = 0; s < 10; ++s) {
            std::snprintf(id, sizeof id, "S%02d", s);
            // The ten members are set up like B78, so the SIG case can be read as a multiple of
            // the one-station case.
            AddStation(h, id, "G", 0);
            AddWeather(h, id);
            char sql[128];
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO vtlSIGCatalog (SIG, StationID, WeightFactor) VALUES "
                          "('Ten', '%s', 1)",
                          id);
            Exec(h, sql);
        }
        Exec(h, "COMMIT");
        m_ws = std::make_unique<CVantrelSet>(&m_db);
        m_ws->Open();
    }

    // Selects what the next compile covers: a station id, or "SIG - " followed by the catalogue
    // name. All calls return the same object, so a later call changes what an earlier reference
    // sees.
    CVantrelSet& WorkingSet(const char* sigStation)
    {
        m_ws->m_SIGStation = QLatin1String(sigStation);
        m_ws->m_StartYear = kFirstYear;
        m_ws->m_EndYear = kLastYear;
        m_ws->m_StartMonth = QStringLiteral("January");
        m_ws->m_StartDay = 1;
        m_ws->m_EndMonth = QStringLiteral("December");
        m_ws->m_EndDay = 31;
        m_ws->m_PeriodLength = QStringLiteral("7");
        return *m_ws;
    }

    // Declared ahead of m_ws, which holds its address: members are destroyed in reverse order, so
    // the set goes first.
    Database m_db;

private:
    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    std::unique_ptr<CVantrelSet> m_ws;
};

// Built on the first call and kept until the program ends, so a run filtered to the hourly cases
// does not pay for the daily data.
BenchProject& Project()
{
    static BenchProject project;
    return project;
}

// Ten stations on fuel model W with 10 years of complete hourly weather
// each (2011 to 2020), in the SIG "Hourly"; made on first use.
class HourlyProject
{
public:
    HourlyProject()
    {
        SetPrompt(&m_prompt);
        const QString path = m_dir.filePath(QStringLiteral("hourly.vtdb"));
        QFile::copy(QDir(ProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_db.Open(path);
        theApp.m_strDataDir = m_dir.path();
        sqlite3* h = m_db.Handle();
        // More than 800,000 rows go in below, so a single transaction matters even more here than
        // in BenchProject.
        Exec(h, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            h,
            "INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, Temp, RH, WS, WDir, "
            "TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR, SOW, WetFlag, SnowFlag, "
            "SolarRadiation, HourlyPrecip) VALUES (?, ?, 'O', ?, ?, ?, ?, ?, 180, ?, ?, ?, ?, ?, "
            "?, 0, 0, 0, ?, ?)",
            -1, &st, nullptr);
        char id[8], date[32];
        for (int s = 0; s < 10; ++s) {
            std::snprintf(id, sizeof id, "H%02d", s);
            AddStation(h, id, "W", 0);
            char sql[128];
            // Weights cycle through 1, 2 and 3 over the stations, so the SIG is a weighted one:
            // H00 gets 1, H01 gets 2, H02 gets 3 and H03 gets 1 again.
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO vtlSIGCatalog (SIG, StationID, WeightFactor) VALUES "
                          "('Hourly', '%s', %d)",
                          id, 1 + s % 3);
            Exec(h, sql);
            // Shifts each station's weather by seven days against the one before, so the SIG
            // members are not copies of each other.
            int i = s * 7;
            for (int y = kHourlyFirstYear; y <= kLastYear; ++y)
                for (int m = 1; m <= 12; ++m)
                    for (int d = 1; d <= kDaysInMonth[m]; ++d) {
                        // Counts days, not hours, so the 24 rows of a day share the same base
                        // values, extremes and rain amount.
                        ++i;
                        const int dayTemp = 40 + (i * 7) % 45, rh = 15 + (i * 13) % 60;
                        const double ppt = i % 9 == 0 ? 0.25 : 0.0;
                        for (int hour = 0; hour < 24; ++hour) {
                            // Serves both as the ten degrees added from 08:00 to 18:00 and as the
                            // daytime flag for humidity and solar radiation. On H00's first day (i
                            // = 1) the 13:00 row has temperature 57, humidity 28, wind 4 and
                            // radiation 300 + 10 * 40 = 700.
                            const int warm = hour >= 8 && hour <= 18 ? 10 : 0;
                            std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:00:00", y, m,
                                          d, hour);
                            sqlite3_bind_text(st, 1, id, -1, SQLITE_TRANSIENT);
                            sqlite3_bind_text(st, 2, date, -1, SQLITE_TRANSIENT);
                            sqlite3_bind_int(st, 3, hour);
                            // One row in each day is marked as the daily observation, the one at
                            // 13:00.
                            sqlite3_bind_int(st, 4, hour == 13 ? 1 : 0);
                            sqlite3_bind_int(st, 5, dayTemp + warm);
                            sqlite3_bind_int(st, 6, warm ? rh : rh + 20);
                            sqlite3_bind_int(st, 7, 2 + (i + hour) % 12);
                            // Equals the daytime temperature bound above, so the stored maximum
                            // agrees with the hourly rows.
                            sqlite3_bind_int(st, 8, dayTemp + 10);
                            sqlite3_bind_int(st, 9, dayTemp - 12);
                            sqlite3_bind_int(st, 10, rh + 25);
                            sqlite3_bind_int(st, 11, rh > 6 ? rh - 5 : 1);
                            sqlite3_bind_double(st, 12, ppt);
                            sqlite3_bind_int(st, 13, ppt > 0 ? 3 : 0);
                            sqlite3_bind_int(st, 14, warm ? 300 + warm * 40 : 0);
                            // The whole amount falls in the 15:00 row, so the hourly values of a
                            // wet day add up to its 0.25.
                            sqlite3_bind_double(st, 15, ppt > 0 && hour == 15 ? ppt : 0.0);
                            sqlite3_step(st);
                            sqlite3_reset(st);
                        }
                    }
        }
        sqlite3_finalize(st);
        Exec(h, "COMMIT");
        m_ws = std::make_unique<CVantrelSet>(&m_db);
        m_ws->Open();
    }

    CVantrelSet& WorkingSet(const char* sigStation)
    {
        m_ws->m_SIGStation = QLatin1String(sigStation);
        m_ws->m_StartYear = kHourlyFirstYear;
        m_ws->m_EndYear = kLastYear;
        m_ws->m_StartMonth = QStringLiteral("January");
        m_ws->m_StartDay = 1;
        m_ws->m_EndMonth = QStringLiteral("December");
        m_ws->m_EndDay = 31;
        m_ws->m_PeriodLength = QStringLiteral("7");
        return *m_ws;
    }

    Database m_db;

private:
    static constexpr int kHourlyFirstYear = 2011;
    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    std::unique_ptr<CVantrelSet> m_ws;
};

HourlyProject& Hourly()
{
    static HourlyProject project;
    return project;
}

// A forced 2016 recompute on the given threads (0: one per core).
void CompileHourly(benchmark::State& state, const char* sigStation, int threads)
{
    HourlyProject& p = Hourly();
    // This is a process-wide switch, so it is set back to 0 after the loop; left on, it would
    // carry over into whatever compiles next.
    theApp.m_bForceNFDRS4Recompute = 1;
    for (auto _ : state) {
        // A new engine for each pass, so no results held in the engine shorten the next one. Its
        // construction is part of the measured time.
        CClimAnalysis engine(&p.m_db);
        engine.m_nCompileThreads = threads;
        const int r = engine.Compile({0, 4, 11, 12, 13, 14, 16, 18, 20, 39}, &p.WorkingSet(sigStation));
        if (r != 0)
            state.SkipWithError("compile failed");
        state.counters["records"] = double(engine.m_nRecordsProcessed);
    }
    theApp.m_bForceNFDRS4Recompute = 0;
}

// Ends in AND, so a further condition must follow. The years are written out and have to match
// kFirstYear and kLastYear.
const QString kYears = QStringLiteral("(Year([ObsDate]) >= 1991 and Year([ObsDate]) <= 2020) AND ");

QString DailyFilter(const char* id)
{
    return kYears + QStringLiteral("([StationID] = '%1' AND [DailyObs] = 1)").arg(QLatin1String(id));
}

// The baseline: opens a new set in each pass, walks all rows that pass the filter and does nothing
// with them but add up four fields.
void BareRead(benchmark::State& state, const QString& filter)
{
    BenchProject& p = Project();
    for (auto _ : state) {
        CWxSet wx(&p.m_db);
        // Filter and sort have to be in place before Open, which runs the query.
        wx.m_strFilter = filter;
        wx.m_strSort = QStringLiteral("[ObsDate]");
        wx.Open();
        long n = 0;
        double sum = 0;
        for (; !wx.IsEOF(); wx.MoveNext()) {
            sum += wx.m_Temp + wx.m_RH + wx.m_WS + wx.m_PPTAMT;
            ++n;
        }
        // Keeps the compiler from dropping the sum, and with it the field reads that are being
        // timed.
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = double(n);
    }
}

void Compile(benchmark::State& state, const char* sigStation, std::vector<int> vars)
{
    BenchProject& p = Project();
    for (auto _ : state) {
        CClimAnalysis engine(&p.m_db);
        // The list is passed unmoved, since each pass needs it again.
        const int r = engine.Compile(vars, &p.WorkingSet(sigStation));
        if (r != 0)
            state.SkipWithError("compile failed");
        state.counters["records"] = double(engine.m_nRecordsProcessed);
    }
}

// Shared by the 1978, 1988, stored 2016 and daily SIG cases, so that their times can be compared
// directly.
const std::vector<int> kNfdrs = {0, 4, 11, 12, 13, 14, 17, 18};

void BM_BareRead_Daily(benchmark::State& s) { BareRead(s, DailyFilter("B78")); }
void BM_Compile_1978(benchmark::State& s) { Compile(s, "B78", kNfdrs); }
void BM_Compile_1988(benchmark::State& s) { Compile(s, "B88", kNfdrs); }
// Uses the same station as the 1978 case, so just the list of variables differs.
void BM_Compile_Canadian(benchmark::State& s) { Compile(s, "B78", {0, 25, 26, 27, 28, 29, 30, 31}); }
void BM_BareRead_2016Stored(benchmark::State& s)
{
    // Made without a database, just to take over its hourly filter text, so that the bare read
    // uses the engine's own condition. That text is appended as it stands, right after the last
    // date.
    CClimAnalysis engine(nullptr);
    BareRead(s, kYears +
                    QStringLiteral("[StationID] = 'BV' AND [DailyObs] = 1 AND [ObsDate] >= "
                                   "'1991-01-01 01:00:00' AND [ObsDate] <= '2020-12-31 23:00:00'") +
                    engine.m_strHourlyFilter);
}
void BM_Compile_2016Stored(benchmark::State& s) { Compile(s, "BV", kNfdrs); }
void BM_Compile_SIG10_1978(benchmark::State& s) { Compile(s, "SIG - Ten", kNfdrs); }
void BM_Compile_2016Hourly_Station(benchmark::State& s) { CompileHourly(s, "H00", 0); }
void BM_Compile_SIG10_2016Hourly_Serial(benchmark::State& s)
{
    // One thread here and one per core in the next case, on the same SIG: the ratio of the two is
    // the gain from threading.
    CompileHourly(s, "SIG - Hourly", 1);
}
void BM_Compile_SIG10_2016Hourly(benchmark::State& s) { CompileHourly(s, "SIG - Hourly", 0); }

} // namespace

// A fixed number of passes stops the library from searching for one, which would repeat these long
// cases more often than needed.
BENCHMARK(BM_BareRead_Daily)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_Compile_1978)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_Compile_1988)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_Compile_Canadian)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_BareRead_2016Stored)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_Compile_2016Stored)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_Compile_SIG10_1978)->Unit(benchmark::kMillisecond)->Iterations(3);
// The library counts the main thread's CPU time by default, which would miss work done on other
// threads, so the hourly cases are measured by the wall clock.
BENCHMARK(BM_Compile_2016Hourly_Station)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Compile_SIG10_2016Hourly_Serial)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_Compile_SIG10_2016Hourly)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
