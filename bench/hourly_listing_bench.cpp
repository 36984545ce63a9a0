// The hourly listing and the diurnal compile of one station's 30 years of
// hourly rows, with NFDRS 1978 values (ERC, FM1) and 2016 live fuel values
// (GSI, LHerb), against what they cannot do without: the 2016 model alone
// over the same rows and a bare read of the rows. The listing should stay
// within twice the sum of those two, the diurnal compile within three
// times the bare read.
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/common/TempReportFile.h"
#include "hourly/CDiurnalAnalysis.h"
#include "models/NFDRS2016Model.h"
#include "output/TextReport.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"
#include "shell/ListingOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Runs the hourly analysis over a synthetic station and supplies two baselines to judge it by. One
// shared fixture creates the project, generates the rows both in the database and in memory, and
// redirects prompts and report opening so that nothing waits for a user. The listing and diurnal
// benchmarks go through the fixture's settings recordset, the bare read queries the table
// directly, and the model benchmark uses only the rows in memory. The fixture's hooks are global
// and are withdrawn when it is destroyed.
constexpr int kFirstYear = 1991;
constexpr int kYears = 30;
const std::vector<int> kListed{0, 4, 12, 16, 39, 42}; // Temp, RH, ERC, FM1, GSI, LHerb
const std::vector<int> kWeather{0, 4, 10, 23};         // Temp, RH, Wind, WDIR

QString ProgramDir()
{
    const QByteArray env = qgetenv("VANTREL_BIN_DIR");
    // An empty value counts as unset and falls through to the path relative to the executable.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin"));
}

struct Row
{
    // Kept in memory beside the database so that BM_Model2016Alone can run without any reads.
    int year, month, day, hour, doy;
    double temp, tmin, tmax, rh, rhmin, precip, solar, ws;
};

// A project with one G station and 30 years of hourly rows.
struct Fixture
{
    QTemporaryDir dir;
    Database db;
    // Its address is handed to SetPrompt, so it has to live as long as the hook is in place.
    ScriptedPrompt prompt;
    std::unique_ptr<CVantrelSet> ws;
    std::vector<Row> rows;

    Fixture()
    {
        const QString path = dir.filePath(QStringLiteral("bench.vtdb"));
        QFile::copy(QDir(ProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), path);
        // A copy inherits the template's permissions, so a read-only template would give a project
        // that cannot be written to.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        db.Open(path);
        SetPrompt(&prompt);
        SetTempReportFolder(dir.path());
        // Replaces opening a report by deleting it and reporting success, so repeated listings
        // neither start a viewer nor pile up files.
        SetTextReportOpener([](const QString& file, const QString&, bool) {
            QFile::remove(file);
            return true;
        });
        db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, LatDegrees, ClimateCls, "
                                     "SlopeCls, HerbAnnual, GreenJulian, FreezeJulian, StartKBDI, Deciduous, AvgPrecip, "
                                     "Start1000, FM1Eq10, UseStick, RegSchedObs, KBDIThreshold) VALUES ('ST1', 'Bench', "
                                     "'G', 0, 45, 2, 1, 0, '2000-04-15 00:00:00', '2000-10-15 00:00:00', 100, 0, 20, 20, "
                                     "0, 0, 13, 100)"),
                      {});
        // Holds the inserts of all the years in one commit.
        Transaction t(db);
        PreparedStatement insert(db, QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, "
                                                    "Temp, RH, WS, WDir, TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR, "
                                                    "HourlyPrecip, SolarRadiation, SOW, WetFlag, SnowFlag) VALUES "
                                                    "('ST1', ?, 'R', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"));
        for (int y = kFirstYear; y < kFirstYear + kYears; ++y)
            for (int doy = 1; doy <= 365; ++doy) {
                const QDate date = QDate(y, 1, 1).addDays(doy - 1);
                // A yearly wave of 25 degrees either way, zero at day 110 and highest near day
                // 201.
                const double season = 25.0 * std::sin((doy - 110) * 2 * M_PI / 365.0);
                for (int h = 0; h < 24; ++h) {
                    // A daily wave of 12 degrees: zero at hour 9, highest at 15 and lowest at 3.
                    const double daily = 12.0 * std::sin((h - 9) * 2 * M_PI / 24.0);
                    // The fixed offsets 43 and 67 are 55 less and plus the daily swing, so the
                    // stored extremes bound the hourly values. On day 110 at hour 15, temperature
                    // is 67 with extremes 43 and 67, and humidity is 50 - 24 = 26, the same as the
                    // stored minimum. The sun follows a half wave from hour 6 to 18, peaking at
                    // 800 at noon, and is held at 0 by night.
                    Row r{y, date.month(), date.day(), h, date.dayOfYear(), std::round(55 + season + daily),
                          std::round(43 + season), std::round(67 + season), std::round(std::max(8.0, 50 - 2 * daily)),
                          std::max(8.0, std::round(26.0)), (doy * 7 + h) % 97 == 0 ? 0.05 : 0.0,
                          std::max(0.0, 800 * std::sin((h - 6) * M_PI / 12.0)), double((h * 3 + doy) % 15)};
                    rows.push_back(r);
                    // The values follow the placeholders, not Row's order, and the precipitation
                    // goes into both PPTAMT and HourlyPrecip.
                    insert.Execute({QString::asprintf("%04d-%02d-%02d %02d:00:00", y, r.month, r.day, h), h,
                                    h == 13 ? 1 : 0, r.temp, r.rh, r.ws, 1 + (h + doy) % 8, r.tmax, r.tmin, 90,
                                    r.rhmin, r.precip, 0, r.precip, r.solar});
                }
            }
        t.Commit();
        ws = std::make_unique<CVantrelSet>(&db);
        ws->Open();
        ws->m_SIGStation = QStringLiteral("ST1");
        ws->m_StartYear = kFirstYear;
        // The last year is inclusive: 1991 + 30 - 1 = 2020.
        ws->m_EndYear = kFirstYear + kYears - 1;
        ws->m_StartMonth = QStringLiteral("January");
        ws->m_StartDay = 1;
        ws->m_EndMonth = QStringLiteral("December");
        ws->m_EndDay = 31;
        ws->m_PeriodLength = QStringLiteral("1");
    }
    ~Fixture()
    {
        // The prompt is a member of this object, so the global pointer to it must be cleared
        // before it disappears.
        SetPrompt(nullptr);
        SetTextReportOpener({});
    }
};

Fixture& Shared()
{
    // Built on the first call and reused, since the library may enter each benchmark function
    // several times.
    static Fixture f;
    return f;
}

void Listing(benchmark::State& state, bool exportToTable)
{
    Fixture& f = Shared();
    ListingOptions o;
    o.nTimeFormat = 0;
    for (auto _ : state) {
        // A new analysis for each pass, so that no results carry over from the one before.
        CDiurnalAnalysis e;
        benchmark::DoNotOptimize(e.HourlyListing(f.ws.get(), kListed, o, exportToTable));
    }
    // The number of input rows, not of lines listed.
    state.counters["rows"] = double(f.rows.size());
}

void BM_HourlyListing(benchmark::State& state) { Listing(state, false); }
void BM_HourlyListingWithExport(benchmark::State& state) { Listing(state, true); }

void Diurnal(benchmark::State& state, const std::vector<int>& vars)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        // Created inside the loop, so each compile starts from an empty object.
        CDiurnalAnalysis e;
        benchmark::DoNotOptimize(e.Run(f.ws.get(), vars));
    }
}

void BM_DiurnalCompile(benchmark::State& state) { Diurnal(state, kListed); }
void BM_DiurnalCompileWeatherOnly(benchmark::State& state) { Diurnal(state, kWeather); }

// The rows as the listing reads them, with the fields it touches.
void BM_BareRead(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        CWxSet wx(&f.db);
        // The years are written out here and have to be changed along with kFirstYear and kYears.
        wx.m_strFilter = QStringLiteral("(Year([ObsDate]) >= 1991 and Year([ObsDate]) <= 2020) and [StationID] = 'ST1'");
        wx.m_strSort = QStringLiteral("[ObsDate]");
        // Opening is part of the timed loop, so the query's own cost counts towards the baseline.
        wx.Open();
        double sum = 0;
        for (; !wx.IsEOF(); wx.MoveNext())
            sum += wx.m_Temp + wx.m_RH + wx.m_WS + wx.m_ObsDate.m_dt + (wx.IsFieldNull(&wx.m_TmpMax) ? 0 : 1);
        benchmark::DoNotOptimize(sum);
    }
}

// The 2016 model's hourly update over the same rows, from memory.
void BM_Model2016Alone(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        NFDRS2016Model model;
        // Starts each pass from the same state. G, 45 and 20 are the values the fixture stores as
        // the station's NFDRSFM, LatDegrees and AvgPrecip, so changes there belong here too.
        model.Init('G', 1, true, true, false, 100, 0, 45.0, 20.0);
        model.SetFuelModel('G');
        // The rows are visited in the order they were generated, which is ascending time. The last
        // argument is 13 at hour 13 and -1 at the other hours.
        for (const Row& r : f.rows)
            model.UpdateHourly(r.year, r.month, r.day, r.hour, r.doy, r.temp, r.tmin, r.tmax, r.rh, r.rhmin,
                               r.precip, r.precip, r.solar, r.ws, false, r.hour == 13 ? 13 : -1);
        benchmark::DoNotOptimize(model.m_dGSI);
    }
}

} // namespace

// The two baselines are registered first and so print above the results to be compared with them.
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Model2016Alone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HourlyListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HourlyListingWithExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiurnalCompile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiurnalCompileWeatherOnly)->Unit(benchmark::kMillisecond);
