// Nelson runs over 30 years of one station's hourly weather (262,968 hours):
// the four sticks alone against the 2016 model over the same hours, both per
// station-hour, and the whole fire analysis series run from the database.
#include "database/CVantrelSet.h"
#include "fireanalysis/CNelsonDFM.h"
#include "models/DeadFuelMoisture.h"
#include "models/NFDRS2016Model.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"
#include "shell/CVantrelApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kFirstYear = 1991;
constexpr int kLastYear = 2020;

struct Hour
{
    int year, month, day, hour, julian;
    double temp, minTemp, maxTemp, rh, minRH, rainHour, rain24, solar, wind;
};

// Century years count only when divisible by 400, so 2000 is a leap year and 1900 is not.
bool Leap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Seasons, a daily cycle and a shower every ninth afternoon, as the model
// bench makes one year, over thirty.
const std::vector<Hour>& Hours()
{
    // Built once and shared: the stick and model benchmarks read it directly, and the project
    // below stores the same hours as database rows.
    static const std::vector<Hour> hours = [] {
        const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const double pi = 3.141592653589793;
        std::vector<Hour> out;
        for (int y = kFirstYear; y <= kLastYear; ++y) {
            int julian = 0;
            for (int m = 1; m <= 12; ++m) {
                // February gets its extra day in the eight leap years from 1992 to 2020, when the
                // day number runs to 366. The whole series has 10,958 days, or 262,992 hours.
                const int n = days[m - 1] + (m == 2 && Leap(y) ? 1 : 0);
                for (int d = 1; d <= n; ++d) {
                    ++julian;
                    const double season = -std::cos((julian + 10) * 2 * pi / 365.0);
                    const double mean = 55 + 25 * season;
                    const bool wet = julian % 9 == 0;
                    for (int h = 0; h < 24; ++h) {
                        const double phase = std::cos((h - 15) * pi / 12.0);
                        const double sun = std::sin((h - 6) * pi / 13.0);
                        // The values are positional and must follow the field order of Hour. The
                        // 25.0 matters: a plain 25 would make that sum an int, and braces do not
                        // allow a non-constant int to narrow to double.
                        Hour r{y, m, d, h, julian, mean + 12 * phase, mean - 12, mean + 12,
                               50 - 25 * phase + (wet ? 20 : 0), 25.0 + (wet ? 20 : 0),
                               wet && h == 16 ? 0.3 : 0.0, wet ? 0.3 : 0.0,
                               h >= 6 && h <= 19 ? (500 + 400 * season) * sun : 0.0,
                               6 + 4 * phase};
                        out.push_back(r);
                    }
                }
            }
        }
        return out;
    }();
    return hours;
}

// Turns a run into microseconds per hour of weather. For 262,992 hours in 0.525984 s the rate is
// 0.5 million hours per second, and its inverse is 2.
void PerStationHour(benchmark::State& state, size_t hours)
{
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(hours));
    state.counters["us_per_station_hour"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(hours) * 1e-6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The four sticks' updates, with the inputs a run gives them.
void BM_NelsonSticks30Years(benchmark::State& state)
{
    const std::vector<Hour>& hours = Hours();
    for (auto _ : state) {
        // The sticks are made anew in each pass, so each pass starts without moisture left from
        // the one before.
        DeadFuelMoisture sticks[4] = {{0.2, "1-hour"}, {0.64, "10-hour"}, {2.0, "100-hour"},
                                      {6.4, "1000-hour"}};
        // Rain is handed to the sticks as a running total that is never set back within a pass,
        // not as the amount of the hour.
        double rain = 0.0;
        bool first = true;
        for (const Hour& r : hours) {
            // Temperature is cut to whole degrees Fahrenheit before conversion, the same cut the
            // database rows get: 67.9 becomes 67 and then 19.44 Celsius.
            const double t = 5.0 * (int(r.temp) - 32) / 9.0;
            // Humidity is cut to a whole percent, held to at least 1 and passed as a fraction:
            // 62.5 becomes 0.62.
            const double h = std::max(int(r.rh), 1) / 100.0;
            // Inches become centimetres, so a 0.3 inch shower adds 0.762 to the total.
            rain += 2.54 * r.rainHour;
            for (DeadFuelMoisture& s : sticks) {
                // The first hour sets each stick's starting state, and the later hours advance it.
                // The flag is cleared only after the inner loop, so all four sticks get their
                // start from the same hour.
                if (first)
                    s.SetInitialState(r.year, r.month, r.day, r.hour, 0, 0, t, h, int(r.solar),
                                      rain, t, h, 0.2, 0.0218);
                else
                    s.update(r.year, r.month, r.day, r.hour, 0, 0, t, h, int(r.solar), rain,
                             0.0218, false);
            }
            first = false;
        }
        benchmark::DoNotOptimize(sticks[3].MeanMoisture());
    }
    PerStationHour(state, hours.size());
}

// The 2016 model over the same hours.
void BM_Nfdrs2016_30Years(benchmark::State& state)
{
    // The hours are fetched before the loop; otherwise the first pass could include the cost of
    // making them.
    const std::vector<Hour>& hours = Hours();
    NFDRS2016Model model;
    for (auto _ : state) {
        model.Init('W', 2, true, true, true, 100, 0, 40.0, 20.0);
        model.SetFuelModel('W');
        // All three drought index fields get the same start value in each pass, so no pass
        // continues from the index the last one reached.
        model.m_nStartKBDI = model.m_nKBDI = model.m_nPrevKBDI = 100;
        for (const Hour& r : hours)
            model.UpdateHourly(r.year, r.month, r.day, r.hour, r.julian, r.temp, r.minTemp,
                               r.maxTemp, r.rh, r.minRH, r.rainHour, r.rain24, r.solar, r.wind,
                               false, 13);
        benchmark::DoNotOptimize(model.m_dERC);
    }
    PerStationHour(state, hours.size());
}

// An environment setting takes precedence; without it the path is built from the executable's own
// location, not from the current directory.
QString ProgramDir()
{
    const QByteArray env = qgetenv("VANTREL_BIN_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin"));
}

// A complete project in a temporary folder: a copy of the template database, one station, its
// hourly rows and a working set that selects them. The working set is declared last, so it is
// destroyed before the database it was given.
class BenchProject
{
public:
    BenchProject()
    {
        SetPrompt(&m_prompt);
        const QString path = m_dir.filePath(QStringLiteral("nelson.vtdb"));
        QFile::copy(QDir(ProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), path);
        // The copy inherits the template's permissions, and the inserts below need a writable
        // file.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_db.Open(path);
        theApp.m_strDataDir = m_dir.path();
        sqlite3* db = m_db.Handle();
        // One transaction covers the station and all its hours; without it SQLite would commit
        // each of the 262,992 rows separately.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, LatDegrees, "
                     "LonDegrees, ClimateCls, SlopeCls, HerbAnnual, GreenJulian, FreezeJulian, "
                     "StartKBDI, Deciduous, AvgPrecip, Start1000, FM1Eq10, UseStick, RegSchedObs) "
                     "VALUES ('NB1', 'Bench', 'G', 0, 45, -110, 2, 1, 0, '2000-04-15 00:00:00', "
                     "'2000-10-15 00:00:00', 100, 0, 20, 20, 0, 0, 13)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, Temp, RH, WS, "
                           "TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR, SolarRadiation, "
                           "HourlyPrecip) VALUES ('NB1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &st, nullptr);
        char date[32];
        for (const Hour& r : Hours()) {
            std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:00:00", r.year, r.month, r.day,
                          r.hour);
            sqlite3_bind_text(st, 1, date, -1, SQLITE_TRANSIENT);
            // The 13:00 row is marked O and the other 23 hours of the day R. That hour matches the
            // station's RegSchedObs value and the hour passed to the series run.
            sqlite3_bind_text(st, 2, r.hour == 13 ? "O" : "R", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, r.hour);
            // Measurements are stored as whole numbers, cut and not rounded, so 67.9 is stored as
            // 67.
            sqlite3_bind_int(st, 4, int(r.temp));
            sqlite3_bind_int(st, 5, int(r.rh));
            sqlite3_bind_int(st, 6, int(r.wind));
            sqlite3_bind_int(st, 7, int(r.maxTemp));
            sqlite3_bind_int(st, 8, int(r.minTemp));
            // Hour has no maximum humidity, so a constant is stored.
            sqlite3_bind_int(st, 9, 90);
            sqlite3_bind_int(st, 10, int(r.minRH));
            // Each row of a wet day carries the full day's 0.3, while HourlyPrecip holds it only
            // on the 16:00 row.
            sqlite3_bind_double(st, 11, r.rain24);
            sqlite3_bind_int(st, 12, r.rain24 > 0 ? 2 : 0);
            sqlite3_bind_int(st, 13, int(r.solar));
            sqlite3_bind_double(st, 14, r.rainHour);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        ws = std::make_unique<CVantrelSet>(&m_db);
        ws->Open();
        ws->m_SIGStation = QStringLiteral("NB1");
        // The selection covers all thirty years but only the season from June 1 to September 30.
        // It is set after Open(), so these values are the ones the run finds.
        ws->m_StartYear = kFirstYear;
        ws->m_EndYear = kLastYear;
        ws->m_StartMonth = QStringLiteral("June");
        ws->m_StartDay = 1;
        ws->m_EndMonth = QStringLiteral("September");
        ws->m_EndDay = 30;
    }

private:
    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    Database m_db;

public:
    std::unique_ptr<CVantrelSet> ws;
};

// The whole series run: set-up, daily loop, sticks, both rating objects.
void BM_NelsonSeriesRun30Years(benchmark::State& state)
{
    // The project is static and made ahead of the loop, so filling the database is not timed.
    static BenchProject project;
    for (auto _ : state) {
        // A new run object in each pass means no results are carried over; only the project and
        // its working set are reused.
        CNelsonDFM run(nullptr);
        run.m_pWorkingSet = project.ws.get();
        // Zero means the run went through. Any other result is reported as an error, so a refused
        // run cannot pass for a very fast one.
        if (run.RunForFireAnalysis(nullptr, 13, false) != 0)
            state.SkipWithError("run refused");
        benchmark::DoNotOptimize(run.m_ppValues);
    }
    // The time is divided by all stored hours of the thirty years, not just those in the June to
    // September season, so the divisor is the same as in the other two benchmarks.
    PerStationHour(state, Hours().size());
}

} // namespace

BENCHMARK(BM_NelsonSticks30Years)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nfdrs2016_30Years)->Unit(benchmark::kMillisecond);
// The pass count is fixed at one, so the library does not repeat this run to reach its usual
// minimum time.
BENCHMARK(BM_NelsonSeriesRun30Years)->Unit(benchmark::kMillisecond)->Iterations(1);
