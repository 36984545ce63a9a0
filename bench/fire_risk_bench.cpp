// The fire risk export's wind steps on 30 years of hourly winds of one
// station: collecting the records against a bare CWxSet read of the same
// rows and fields, and the Weibull draws against a bare loop of as many
// draws.
#include "climatology/CClimAnalysis.h"
#include "climatology/FireRiskExport.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "exchange/WeibullFit.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// The generated rows, the export options and the bare read's filter all take their years from
// these two constants, which keeps the compared runs on the same rows.
constexpr int kFirstYear = 1991;
constexpr int kLastYear = 2020;

// The environment variable overrides the directory when it is set and not empty; otherwise the
// path comes from the executable's location.
QString ProgramDir()
{
    const QByteArray env = qgetenv("VANTREL_BIN_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin"));
}

// A project holding hourly winds for one station, BENCH1, written once and then only read by the
// benchmarks. Since none of them changes it, they can share it, unlike a project that an import
// fills.
class HourlyProject
{
public:
    HourlyProject()
    {
        m_path = m_dir.filePath(QStringLiteral("bench.vtdb"));
        QFile::copy(QDir(ProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), m_path);
        // The copy inherits the master's permissions and has to be writable for the inserts below.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        m_db.Open(m_path);
        sqlite3* raw = m_db.Handle();
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, WS, CORCT2, WDir, "
                           "GustSpd, GustDir) VALUES ('BENCH1', ?, 'R', ?, 0, ?, ?, ?, ?, ?)",
                           -1, &st, nullptr);
        // A fixed seed, so each run with the same standard library gets the same winds. The
        // sequence of mt19937 is set by the standard, but how the distributions use it is left to
        // the library.
        std::mt19937 rng(5);
        std::weibull_distribution<double> speed(1.8, 9.0);
        std::uniform_int_distribution<int> azimuth(0, 359);
        for (int y = kFirstYear; y <= kLastYear; ++y)
            for (int doy = 0; doy < 365; ++doy) {
                const QDate day = QDate(y, 1, 1).addDays(doy);
                for (int h = 0; h < 24; ++h) {
                    const QByteArray when =
                        QString::asprintf("%04d-%02d-%02d %02d:00:00", day.year(), day.month(), day.day(), h)
                            .toLatin1();
                    // Rounded to whole speeds, so a draw below 0.5 is stored as 0 and the data
                    // contains calm hours.
                    const int ws = static_cast<int>(std::lround(speed(rng)));
                    const int az = azimuth(rng);
                    sqlite3_bind_text(st, 1, when.constData(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int(st, 2, h);
                    sqlite3_bind_int(st, 3, ws);
                    sqlite3_bind_int(st, 4, az);
                    // Turns the azimuth into one of eight sectors of 45 degrees, numbered from 1:
                    // 0 to 44 gives 1, 200 gives 1 + 4 = 5, and 359 gives 8.
                    sqlite3_bind_int(st, 5, 1 + az / 45);
                    // The gust is a fixed 6 above the speed, so no row has a gust weaker than its
                    // wind.
                    sqlite3_bind_int(st, 6, ws + 6);
                    sqlite3_bind_int(st, 7, az);
                    sqlite3_step(st);
                    sqlite3_reset(st);
                }
            }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }

    // Lends the database; the project keeps ownership.
    Database* db() { return &m_db; }

    // Selects the whole of each year, from 1 January to 31 December. BM_BareWxRead spells out the
    // same season in its filter, and the two must be changed together.
    static FriskExportOptions Options()
    {
        FriskExportOptions o;
        o.startYear = kFirstYear;
        o.endYear = kLastYear;
        o.startMonth = 1;
        o.startDay = 1;
        o.endMonth = 12;
        o.endDay = 31;
        return o;
    }

private:
    // First among the members, so the directory outlives the open database and is removed after
    // it.
    QTemporaryDir m_dir;
    QString m_path;
    Database m_db;
};

HourlyProject& Project()
{
    static HourlyProject project;
    return project;
}

void BM_CollectStationWinds(benchmark::State& state)
{
    // Declared before the scope object that refers to it, so that it is destroyed after that
    // object.
    ScriptedPrompt prompt;
    ScopedPrompt scoped(&prompt);
    CClimAnalysis engine(Project().db());
    const FriskExportOptions o = HourlyProject::Options();
    long records = 0;
    for (auto _ : state) {
        // Starts empty in each pass, so the record count is that of a single collection and does
        // not add up.
        WindCollections winds;
        engine.CollectStationWinds(QStringLiteral("BENCH1"), o, winds);
        records = winds.roseRecords;
        benchmark::DoNotOptimize(winds.direction[0].data());
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_CollectStationWinds)->Unit(benchmark::kMillisecond);

// The same rows, order and fields read with nothing done with them.
void BM_BareWxRead(benchmark::State& state)
{
    long sum = 0;
    for (auto _ : state) {
        CWxSet rs(Project().db());
        // Follows the season from the options: February to November whole, January from day 1 and
        // December up to day 31. With these limits every row of the years passes, so the cost of
        // evaluating the conditions is included without dropping any row.
        rs.m_strFilter = QString::asprintf(
            "[StationID] = 'BENCH1' and Year([ObsDate]) >= %d and Year([ObsDate]) <= %d and "
            "((Month([ObsDate]) > 1 and Month([ObsDate]) < 12) or (Month([ObsDate]) = 1 and Day([ObsDate]) >= 1) "
            "or (Month([ObsDate]) = 12 and Day([ObsDate]) <= 31))",
            kFirstYear, kLastYear);
        rs.m_strSort = QStringLiteral("[ObsDate]");
        rs.Open();
        for (; !rs.IsEOF(); rs.MoveNext())
            sum += rs.m_WS + rs.m_CORCT2 + rs.m_WDir + rs.m_GustSpd + rs.m_GustDir + rs.m_ObsDate.GetHour();
        rs.Close();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BareWxRead)->Unit(benchmark::kMillisecond);

// Collects the winds once, on the first call, and hands out a reference to the same read-only
// result afterwards. Both Weibull benchmarks call it ahead of their loops, so collecting is not
// part of their time.
const WindCollections& Collected()
{
    static WindCollections winds = [] {
        ScriptedPrompt prompt;
        ScopedPrompt scoped(&prompt);
        CClimAnalysis engine(Project().db());
        WindCollections w;
        engine.CollectStationWinds(QStringLiteral("BENCH1"), HourlyProject::Options(), w);
        return w;
    }();
    return winds;
}

void BM_WeibullStep(benchmark::State& state)
{
    const WindCollections& winds = Collected();
    for (auto _ : state) {
        // The arguments are the same in each pass, so the iterations repeat the same request on
        // the same collections.
        GeneratedWinds g = GenerateWinds(winds, 30, 17u);
        benchmark::DoNotOptimize(g.direction[0].data());
    }
}
BENCHMARK(BM_WeibullStep)->Unit(benchmark::kMillisecond);

// As many draws (12 x 8 x 100000) from each cell's fit, only summed.
void BM_BareWeibullDraws(benchmark::State& state)
{
    const WindCollections& winds = Collected();
    // The fits are worked out once before the loop, so this baseline measures drawing, rounding
    // and summing and not the fitting.
    std::vector<std::pair<double, double>> fits;
    for (const auto& month : winds.monthDirection)
        for (const auto& cell : month) {
            // Both are filled in by the fit. std::weibull_distribution requires shape and scale
            // above zero, so each cell has to yield a proper fit before its pair is used below.
            double shape = 0, scale = 0;
            FitWeibullWinds(cell, shape, scale);
            fits.emplace_back(shape, scale);
        }
    for (auto _ : state) {
        // Seeded anew in each pass, so the passes draw the same numbers. One generator runs
        // through all the cells, which gives each cell its own stretch of the sequence.
        std::mt19937 rng(17u);
        long sum = 0;
        for (const auto& [shape, scale] : fits) {
            std::weibull_distribution<double> w(shape, scale);
            for (int i = 0; i < 100000; ++i)
                sum += std::lround(w(rng));
        }
        // Keeps the compiler from dropping the loops, as nothing else uses the sum.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BareWeibullDraws)->Unit(benchmark::kMillisecond);

} // namespace
