/*
 * Checks the climatology compile from stored weather rows to finished statistics, mostly against
 * values worked out by hand or by feeding the same rows straight to the fire danger models. A test
 * fills a project database, sets up a working set of years, dates and period length, runs the
 * engine and reads back its tables. The engine holds two tables: a compiled one with the daily
 * values of the years on record, and one narrowed to the working set, where a year's values are
 * replaced by its mean. Other tests pin the period lookup, the model codes, the hourly filter and
 * the ways a run can stop or fail.
 */
#include "clim_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "database/CSIGStationSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "models/Canadian.h"
#include "rating/CTarvex.h"
#include "rating/StateFilePath.h"
#include "stations/CLFIengine.h"
#include "models/NFDRS2016Model.h"

#include <QFile>

#include <map>

using climtest::Project;

namespace {

// Indexes of weather and model variables. They select the first dimension of a statistics table
// and are also what is passed to the engine as the list to compile.
constexpr int kTemp = 0, kRH = 4, kERC = 12, kKBDI = 14, kFFMC = 25;

// June of 2001 to 2003: temperature 50 + 10 per year + the day of month.
void JuneTemperatures(Project& p, const QString& id, int firstYear, int lastYear)
{
    Transaction t(*p.db());
    // Humidity depends on the day alone, temperature on year and day: 2003-06-14 gets 50 + 20 + 14
    // = 84 and 30 + 14 = 44.
    for (int y = firstYear; y <= lastYear; ++y)
        for (int d = 1; d <= 30; ++d)
            p.Daily(id, y, 6, d, 50 + 10 * (y - 2001) + d, 30 + d);
    t.Commit();
}

const CPeriodStats& Stats(const CStatsTable& t, int var, int period)
{
    return t[var][static_cast<size_t>(period)];
}

} // namespace

TEST(ClimCompile, StationPeriodYearMeansFollowByHand)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    JuneTemperatures(p, QStringLiteral("ST1"), 2001, 2003);
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 14, "7");

    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp, kRH}, &ws), 1);
    // Fourteen days divided by a period length of 7.
    ASSERT_EQ(engine.m_nPeriods, 2);
    // A period's start carries the first year of the working set and its end the last one, so this
    // pair means June 8 to 14 in 2001 to 2003, not one span of two years.
    EXPECT_EQ(engine.m_pPeriodStart[1].ToDbText(), "2001-06-08 13:00:00");
    EXPECT_EQ(engine.m_pPeriodEnd[1].ToDbText(), "2003-06-14 13:00:00");
    EXPECT_EQ(engine.m_nRecordsProcessed, 90); // days outside the periods count too
    EXPECT_EQ(engine.m_strStationName.trimmed(), QStringLiteral("Alpha"));
    EXPECT_EQ(engine.m_strModelCode, QStringLiteral("7G1PE2"));
    EXPECT_EQ(engine.m_bOwnsStats, 1);

    for (int k = 0; k < 3; ++k) {
        const CStatBucket& first = Stats(*engine.m_pStats, kTemp, 0).m_pBuckets[k];
        const CStatBucket& second = Stats(*engine.m_pStats, kTemp, 1).m_pBuckets[k];
        EXPECT_EQ(first.m_nCount, 7);
        // Days 1 to 7 average 4, so 2001 gives 50 + 4 = 54, and days 8 to 14 average 11, giving
        // 61. Bucket k is the year 2001 + k, which adds 10 per step.
        EXPECT_DOUBLE_EQ(first.m_dMean, 54 + 10 * k);
        EXPECT_DOUBLE_EQ(second.m_dMean, 61 + 10 * k);
        EXPECT_DOUBLE_EQ(Stats(*engine.m_pStats, kRH, 0).m_pBuckets[k].m_dMean, 34);
    }
    // The compiled set keeps the daily values.
    ASSERT_TRUE(engine.m_pdOptions.m_pCompiledStats);
    EXPECT_EQ(engine.m_pdOptions.m_nCompiledPeriods, 2);
    // The highest daily value of the first period is June 7 of 2003: 50 + 20 + 7 = 77. The
    // narrowed table below can reach only 74, because the days of a year have been replaced there
    // by their mean.
    EXPECT_DOUBLE_EQ(Stats(*engine.m_pdOptions.m_pCompiledStats, kTemp, 0).m_dMax, 77);
    EXPECT_DOUBLE_EQ(Stats(*engine.m_pStats, kTemp, 0).m_dMax, 74); // the 2003 mean
    EXPECT_TRUE(p.prompt.m_shown.empty());
}

TEST(ClimCompile, NarrowsToTheWorkingSetYearsAndKeepsTheCompiledSet)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    JuneTemperatures(p, QStringLiteral("ST1"), 2001, 2003);
    // The working set leaves out 2001 although the station has data for it, so the two tables must
    // differ.
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("ST1"), 2002, 2003, "June", 1, "June", 7, "7");

    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, &ws), 1);
    // Three years of seven days give 21 values here; the working set's two years leave 14 in the
    // narrowed table.
    const CPeriodStats& compiled = Stats(*engine.m_pdOptions.m_pCompiledStats, kTemp, 0);
    EXPECT_EQ(compiled.m_nFirstYear, 2001);
    EXPECT_EQ(compiled.m_nYears, 3);
    EXPECT_EQ(compiled.m_nCount, 21);

    const CPeriodStats& narrowed = Stats(*engine.m_pStats, kTemp, 0);
    EXPECT_EQ(narrowed.m_nFirstYear, 2002);
    EXPECT_EQ(narrowed.m_nYears, 2);
    EXPECT_EQ(narrowed.m_nCount, 14);
    // Each year keeps its count and mean; its spread is that of its mean.
    EXPECT_EQ(narrowed.m_pBuckets[0].m_pValues, std::vector<double>(7, 64.0));
    // Bucket 0 now stands for 2002, so the bucket index has to be read relative to m_nFirstYear:
    // 2002 gives 50 + 10 + 4 = 64 and 2003 gives 74.
    EXPECT_EQ(narrowed.m_pBuckets[1].m_pValues, std::vector<double>(7, 74.0));
    EXPECT_DOUBLE_EQ(narrowed.m_dMean, 69.0);
    EXPECT_EQ(engine.m_nFireDayYears, 2);
    ASSERT_TRUE(engine.m_pFireDays);
    // The fire day tables follow the same split: two years after narrowing, three in the compiled
    // set.
    EXPECT_EQ(engine.m_pFireDays->size(), 2u);
    ASSERT_TRUE(engine.m_pdOptions.m_pCompiledFireDays);
    EXPECT_EQ(engine.m_pdOptions.m_pCompiledFireDays->size(), 3u);
}

TEST(ClimCompile, DuplicateRecordsCountOnceAndDailyExtremesKeepOneValuePerDay)
{
    Project p;
    // The test needs two rows with the same station and time, so the index goes before the
    // inserts.
    p.db()->ExecuteSQL(QStringLiteral("DROP INDEX PK_Obs ON WXObs"));
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Daily(QStringLiteral("ST1"), 2001, 6, 1, 70, 30);
    p.Daily(QStringLiteral("ST1"), 2001, 6, 1, 70, 30, 9); // same time: passed over
    p.Daily(QStringLiteral("ST1"), 2001, 6, 1, 80, 20, 5, 0.0, 15);
    p.Daily(QStringLiteral("ST1"), 2001, 6, 2, 60, 40);
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 7, "7");

    {
        CClimAnalysis engine(p.db());
        ASSERT_EQ(engine.CompileWithProgress({kTemp, kRH}, &ws), 1);
        const CStatBucket& temp = Stats(*engine.m_pdOptions.m_pCompiledStats, kTemp, 0).m_pBuckets[0];
        // The values come out sorted, not in the order of the records. Both remaining June 1 rows
        // count here, since daily extremes are not in use yet.
        EXPECT_EQ(temp.m_pValues, (std::vector<double>{60, 70, 80}));
        // Four rows were inserted; the duplicate is not counted as processed.
        EXPECT_EQ(engine.m_nRecordsProcessed, 3);
    }
    // Set before the second engine is built, whose m_bHighIsCritical flags are checked straight
    // after construction.
    theApp.m_bUseDailyExtremes = 1;
    CClimAnalysis engine(p.db());
    EXPECT_EQ(engine.m_bHighIsCritical[kTemp], 1);
    EXPECT_EQ(engine.m_bHighIsCritical[kRH], 0);
    ASSERT_EQ(engine.CompileWithProgress({kTemp, kRH}, &ws), 1);
    const CStatsTable& compiled = *engine.m_pdOptions.m_pCompiledStats;
    // June 1 has 70 and 80, and the higher one stays because high is critical for temperature. For
    // humidity the flag is 0, so of 30 and 20 the lower stays.
    EXPECT_EQ(Stats(compiled, kTemp, 0).m_pBuckets[0].m_pValues, (std::vector<double>{60, 80}));
    EXPECT_EQ(Stats(compiled, kRH, 0).m_pBuckets[0].m_pValues, (std::vector<double>{20, 40}));
}

namespace {

// Two years of varied summer weather.
void Summers(Project& p, const QString& id)
{
    Transaction t(*p.db());
    for (int y = 2001; y <= 2002; ++y)
        for (int m = 5; m <= 7; ++m)
            for (int d = 1; d <= (m == 6 ? 30 : 31); ++d) {
                // Gives scattered but repeatable weather, with i from 0 to 16. For 2001-05-01 the
                // sum is 14007 + 155 + 13 = 14175, which leaves 14, so the row gets 88, 57, 8 and
                // 0.0. The last value is 0.3 when i is 0, 5, 10 or 15.
                const int i = (y * 7 + m * 31 + d * 13) % 17;
                p.Daily(id, y, m, d, 60 + i * 2, 15 + i * 3, 3 + i % 9, i % 5 == 0 ? 0.3 : 0.0);
            }
    t.Commit();
}

// The same rows through the rating objects directly: ERC, KBDI and FFMC by
// [variable][period][year].
std::map<int, std::map<int, std::map<int, std::vector<double>>>>
DirectRun(Database* db, const CClimAnalysis& engine, bool customInit2002 = true)
{
    std::map<int, std::map<int, std::map<int, std::vector<double>>>> out;
    CTarvex t;
    // Both dates are taken in 2000 whatever the year of the record, so one pair of day numbers
    // serves both summers.
    const short green = short(GetDayOfYear(DateTime(2000, 4, 15, 0, 0, 0)));
    const short freeze = short(GetDayOfYear(DateTime(2000, 10, 15, 0, 0, 0)));
    t.iInitialize(78, 2, freeze, green, 45, 0, 0, 0, 15.0, 20.0, 100, 20.0);
    t.iSetFuelModel('G', 0);
    Canadian c;
    // These codes carry over from one day to the next, so the start values shape the first results
    // and have to agree with those the engine starts from.
    c.m_dStartFFMC = 85;
    c.m_dStartDMC = 6;
    c.m_dStartDC = 15;

    CWxSet wx(db);
    wx.m_strFilter = QStringLiteral("[StationID] = 'ST1'");
    // Both models build on the previous day's state, so the rows must arrive in time order.
    wx.m_strSort = QStringLiteral("[ObsDate]");
    wx.Open();
    int lastYear = 0;
    bool first = true;
    for (; !wx.IsEOF(); wx.MoveNext()) {
        const DateTime obs = wx.m_ObsDate;
        const int year = obs.GetYear();
        // The yearly start values must be in place before the first row of a year is calculated.
        // As lastYear begins at 0, the very first row triggers this too. The Canadian object is
        // not restarted here and runs on from one summer into the next.
        if (year != lastYear) {
            if (year == 2002 && customInit2002)
                t.iSetAnnualInit(short(GetDayOfYear(DateTime(2002, 5, 20, 0, 0, 0))), 12.0, 300);
            else
                t.iSetAnnualInit(green, 20.0, 100);
            lastYear = year;
        }
        double mc1, mc10, mc100, mc1000, herb, wood, greenPct, x1000;
        int stage, wet, kbdi;
        t.iCalcMoistWetFlagSnowFlag(first ? 1 : 0, short(wx.m_Temp), short(wx.m_RH),
                                    short(wx.m_TmpMax), short(wx.m_RHMax), short(wx.m_TmpMin),
                                    short(wx.m_RHMin), short(wx.m_PPTDUR), wx.m_PPTAMT, 0, -1000.0,
                                    short(GetDayOfYear(obs)), short(year), 0, 0, 0, 0, 0, 0, 0,
                                    &mc1, &mc10, &mc100, &mc1000, &herb, &wood, &stage, &greenPct,
                                    &x1000, &wet, &kbdi);
        double ros, erc, flame;
        int sc, fireClass, bi;
        // Only the wind and a constant are passed in, so the moistures come from the state that
        // the call above left in t; the order of the two calls matters.
        t.iCalcIndexes(short(wx.m_WS), 1, &ros, &sc, &erc, &flame, &fireClass, &bi);
        double ffmc, dmc, dc, isi, bui, fwi, dsr;
        c.CalcDay(GetDayOfYear(obs), obs.GetMonth(), year, wx.m_Temp, wx.m_RH, wx.m_WS * 1.15,
                  wx.m_PPTAMT, &ffmc, &dmc, &dc, &isi, &bui, &fwi, &dsr);
        first = false;
        // Looked up after the calculations on purpose: May and July rows fall in no period, yet
        // they must still move the models forward. Skipping them earlier would change the June
        // values.
        const int p = engine.GetPeriodIndex(obs);
        if (p < 0)
            continue;
        out[kERC][p][year].push_back(erc);
        out[kKBDI][p][year].push_back(kbdi);
        out[kFFMC][p][year].push_back(ffmc);
    }
    return out;
}

} // namespace

TEST(ClimCompile, ModelValuesEqualADirectRunWithTheCustomYearlyInit)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    Summers(p, QStringLiteral("ST1"));
    // The date, 300 and 12.0 are the same values DirectRun passes to iSetAnnualInit for 2002;
    // change them together.
    p.Insert("vtlInit", {{"SIG_Station", QStringLiteral("ST1")},
                         {"Year", 2002},
                         {"GreenJulian", QStringLiteral("2002-05-20 00:00:00")},
                         {"StartKBDI", 300},
                         {"Start1000", 12.0},
                         {"Enabled", 1}});
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 30, "10");

    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kERC, kKBDI, kFFMC}, &ws), 1);
    EXPECT_EQ(engine.m_bCustomInitUsed, 1);
    ASSERT_EQ(engine.m_nPeriods, 3);

    const auto direct = DirectRun(p.db(), engine);
    const CStatsTable& compiled = *engine.m_pdOptions.m_pCompiledStats;
    for (int var : {kERC, kKBDI, kFFMC})
        for (int period = 0; period < 3; ++period)
            for (int year : {2001, 2002}) {
                const std::vector<double>& values = direct.at(var).at(period).at(year);
                double sum = 0;
                for (double v : values)
                    sum += v;
                // The working set begins in 2001, as do the data, so 2001 is bucket 0 and 2002 is
                // bucket 1.
                const CStatBucket& b = Stats(compiled, var, period).m_pBuckets[year - 2001];
                EXPECT_EQ(b.m_nCount, static_cast<int>(values.size()));
                EXPECT_NEAR(b.m_dMean, sum / values.size(), 1e-9)
                    << "variable " << var << " period " << period << " year " << year;
            }

    // Without the custom row 2002 would have come out otherwise.
    const auto plain = DirectRun(p.db(), engine, false);
    const std::vector<double>& plainKbdi = plain.at(kKBDI).at(0).at(2002);
    double plainSum = 0;
    for (double v : plainKbdi)
        plainSum += v;
    // Shows that the custom row really matters. Without a clear gap, the comparison above could
    // pass even if the row were ignored on both sides.
    EXPECT_GT(std::fabs(Stats(compiled, kKBDI, 0).m_pBuckets[1].m_dMean -
                        plainSum / plainKbdi.size()),
              1.0);

    // A compile also leaves a state file for the station in the project's folder.
    char path[1024];
    ASSERT_TRUE(MakeStateFilePath(p.Folder().toUtf8().constData(), "ST1", path, sizeof path));
    EXPECT_TRUE(QFile::exists(QString::fromUtf8(path)));
    EXPECT_GT(engine.m_canadianEnd.m_dFFMC, 0.0);
    // The end state of the Canadian codes is kept as well, and its year is that of the last row
    // read.
    EXPECT_EQ(engine.m_canadianEnd.m_nLastYear, 2002);
}

TEST(ClimCompile, PeriodIndexOfADate)
{
    // The lookup needs only the period arrays, so the engine gets no database and the periods are
    // filled in by hand.
    CClimAnalysis engine(nullptr);
    EXPECT_EQ(engine.GetPeriodIndex(DateTime(2001, 2, 3, 0, 0, 0)), -1); // no periods
    engine.m_nPeriods = 3;
    engine.m_pPeriodStart = {DateTime(2001, 2, 15, 13, 0, 0), DateTime(2001, 2, 22, 13, 0, 0),
                             DateTime(2001, 3, 1, 13, 0, 0)};
    engine.m_pPeriodEnd = {DateTime(2004, 2, 21, 13, 0, 0), DateTime(2004, 2, 28, 13, 0, 0),
                           DateTime(2004, 3, 7, 13, 0, 0)};
    struct Case
    {
        DateTime date;
        int index;
    };
    // Year and time of day play no part: 1999 and 2010 lie outside the periods' years but match,
    // and 23:00 on February 21 still belongs to a period ending at 13:00. February 29 goes to the
    // period ending on the 28th. March 8 and February 14 lie just outside, and a date far out of
    // range gives -1.
    const Case cases[] = {
        {DateTime(1999, 2, 15, 0, 0, 0), 0}, {DateTime(2010, 2, 21, 23, 0, 0), 0},
        {DateTime(2004, 2, 29, 12, 0, 0), 1}, {DateTime(2003, 3, 7, 0, 0, 0), 2},
        {DateTime(2003, 3, 8, 0, 0, 0), -1}, {DateTime(2003, 2, 14, 0, 0, 0), -1},
        {DateTime(-1.0e9), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine.GetPeriodIndex(c.date), c.index) << c.date.Format();
}

TEST(ClimCompile, ModelCodes)
{
    Project p;
    struct Case
    {
        const char* fm;
        int use88, slope, herbAnnual, deciduous, climate;
        const char* station;
        const char* sig;
    };
    // The first row reads 8 for use88, G for the model, 1 for the slope, A for annual herbs, D for
    // deciduous and 2 for the climate; zeros give 7, P and E instead. Models V and z drop both the
    // leading digit and the D or E, as in V3P2. An empty model simply leaves its place out: 71PE1.
    const Case cases[] = {
        {"G", 1, 1, 1, 1, 2, "8G1AD2", "8G"},
        {"G", 0, 1, 1, 0, 2, "7G1AE2", "7G"},
        {"V", 0, 3, 0, 0, 2, "V3P2", "V"},
        {"z", 1, 2, 1, 1, 3, "z2A3", "z"},
        {"", 0, 1, 0, 0, 1, "71PE1", "7"},
    };
    CSIGStationSet row(p.db());
    CClimAnalysis engine(p.db());
    // FormatModelCode looks at the working set's station name too, so the engine needs one even
    // though nothing is compiled.
    engine.m_pWorkingSet = p.ws.get();
    for (const Case& c : cases) {
        row.m_NFDRSFM = QLatin1String(c.fm);
        row.m_Use88 = c.use88;
        row.m_SlopeCls = c.slope;
        row.m_HerbAnnual = c.herbAnnual;
        row.m_Deciduous = c.deciduous;
        row.m_ClimateCls = c.climate;
        p.ws->m_SIGStation = QStringLiteral("ST1");
        EXPECT_EQ(engine.FormatModelCode(row), QLatin1String(c.station));
        // With a name that starts with "SIG - ", the same row yields only the digit and the model,
        // without the station's slope, herb and climate parts.
        p.ws->m_SIGStation = QStringLiteral("SIG - North");
        EXPECT_EQ(engine.FormatModelCode(row), QLatin1String(c.sig));
    }
}

TEST(ClimCompile, CompleteHourlyConditionIsPinned)
{
    Project p;
    CClimAnalysis engine(p.db());
    // The text opens with a space and AND because it is appended to a station condition, as the
    // query below does; on its own it is not a valid filter.
    EXPECT_EQ(engine.m_strHourlyFilter,
              QStringLiteral(" AND NOT([SolarRadiation]) IS NULL AND NOT([ObsDate]) IS NULL AND "
                             "NOT([Temp]) IS NULL AND NOT([RH]) IS NULL AND NOT([PPTAMT]) IS NULL "
                             "AND NOT([WS]) IS NULL AND NOT([TmpMax]) IS NULL AND NOT([TmpMin]) IS "
                             "NULL AND NOT([RHMin]) IS NULL AND NOT([HourlyPrecip]) IS NULL"));
    EXPECT_EQ(engine.m_strHourlyFilter.size(), 264);

    // It keeps the complete rows and only those.
    p.Daily(QStringLiteral("H1"), 2001, 6, 1, 70, 30);
    p.Daily(QStringLiteral("H1"), 2001, 6, 2, 70, 30);
    // Runs before the third row is inserted, so June 1 and 2 become complete while June 3 stays
    // without the two values and is filtered out.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE WXObs SET SolarRadiation = 500, HourlyPrecip = 0"));
    p.Daily(QStringLiteral("H1"), 2001, 6, 3, 70, 30);
    CWxSet wx(p.db());
    wx.m_strFilter = QStringLiteral("[StationID] = 'H1'") + engine.m_strHourlyFilter;
    wx.Open();
    EXPECT_EQ(wx.GetRecordCount(), 2);
}

namespace {

// A sink that asks to stop after a number of polls.
class StoppingSink : public ProgressSink
{
public:
    explicit StoppingSink(int polls) : m_polls(polls) {}
    void SetProgress(int) override {}
    void SetText(const QString& text) override { texts << text; }
    // Asking is what uses up the budget, hence the mutable counter. With 20 polls the first 20
    // calls return false and the 21st and later ones return true, so an extra call anywhere shifts
    // the stopping point.
    bool IsCancelled() const override { return --m_polls < 0; }
    void EnableCancel(bool) override {}
    void ShowProgressBar(bool show) override { barShown = show; }

    QStringList texts;
    // Starts as true so that finding it false proves the engine hid the bar.
    bool barShown = true;

private:
    mutable int m_polls;
};

} // namespace

TEST(ClimCompile, CancelFromTheSinkEndsAsFailed)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    JuneTemperatures(p, QStringLiteral("ST1"), 2001, 2003);
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 14, "7");

    StoppingSink sink(20);
    QString caption;
    // Runs the work directly on the calling thread, with the sink in place of a dialog. The check
    // after the work is one more poll, but once the budget is spent the answer stays true.
    SetProgressRunner([&](const QString& c, const ProgressWork& work) {
        caption = c;
        const bool done = work(sink);
        return sink.IsCancelled() ? int(kProgressCancelled) : done ? 1 : 2;
    });
    {
        auto engine = std::make_unique<CClimAnalysis>(p.db());
        EXPECT_EQ(engine->CompileWithProgress({kTemp}, &ws), 2);
        // The stop must come in the middle of reading: after at least one row and before all 3 x
        // 30 = 90.
        EXPECT_GT(engine->m_nRecordsProcessed, 0);
        EXPECT_LT(engine->m_nRecordsProcessed, 90);
        EXPECT_FALSE(engine->m_pdOptions.m_pCompiledStats); // nothing narrowed
    }
    EXPECT_EQ(caption, QStringLiteral("Please Wait.."));
    EXPECT_FALSE(sink.barShown);
    ASSERT_FALSE(sink.texts.isEmpty());
    EXPECT_EQ(sink.texts.front(), QStringLiteral("Initializing.."));
    EXPECT_TRUE(p.prompt.m_shown.empty());
}

TEST(ClimCompile, FailuresAreShownAndEndAsFailed)
{
    struct Case
    {
        const char* name;
        const char* sigStation;
        const char* startMonth;
        int startDay;
        const char* period;
        bool dropWeather;
        const char* message;
    };
    // The cases fail at different stages: no rows for the station, no stations in the group, a
    // period length of zero or one that is not a number, a date that does not exist, and an error
    // from the database itself. The outcome is the same for all: 2 and exactly one message.
    const Case cases[] = {
        {"no data", "ST9", "June", 1, "7", false, "Error: No valid data values found."},
        {"empty SIG", "SIG - Nobody", "June", 1, "7", false,
         "ERROR: No stations in SIG.\n Redefine Working Set Query or SIG. \n\n"},
        {"zero period", "ST1", "June", 1, "0", false, "Error: The period length"},
        {"period not a number", "ST1", "June", 1, "Weekly", false, "Error: The period length"},
        {"no such day", "ST1", "June", 31, "7", false, "Error: The annual filter"},
        {"no such month", "ST1", "Juney", 1, "7", false, "Error: The annual filter"},
        {"database error", "ST1", "June", 1, "7", true, "no such table"},
    };
    for (const Case& c : cases) {
        // A fresh project per case keeps the dropped table and the recorded messages from reaching
        // the next one.
        Project p;
        p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
        p.Daily(QStringLiteral("ST1"), 2001, 6, 2, 70, 30);
        if (c.dropWeather)
            p.db()->ExecuteSQL(QStringLiteral("DROP TABLE WXObs"));
        CVantrelSet& ws = p.WorkingSet(QLatin1String(c.sigStation), 2001, 2001, c.startMonth,
                                       c.startDay, "June", 30, c.period);
        CClimAnalysis engine(p.db());
        EXPECT_EQ(engine.CompileWithProgress({kTemp}, &ws), 2) << c.name;
        ASSERT_EQ(p.prompt.m_shown.size(), 1u) << c.name;
        EXPECT_TRUE(p.prompt.m_shown[0].text.contains(QLatin1String(c.message))) << c.name;
    }
}

TEST(ClimCompile, QuietRunWithoutValuesStillBuildsTheFireTable)
{
    Project p;
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("ST9"), 2001, 2002, "June", 1, "June", 30, "7");
    CClimAnalysis engine(p.db());
    engine.m_bExcludeYears = 1;
    // Compile is called directly, not through the progress runner. It returns 0 for a station
    // without rows and shows no message, where the "no data" case above ends with one.
    EXPECT_EQ(engine.Compile({kTemp, 150, -3}, &ws), 0);
    EXPECT_TRUE(p.prompt.m_shown.empty());
    EXPECT_EQ(engine.m_nVars, 1); // indexes outside 0..99 are dropped
    EXPECT_EQ(engine.m_nFireDayYears, 2);
}

TEST(ClimCompile, StoredMoisturesFeedThe2016ModelAsADirectRunDoes)
{
    Project p;
    p.Station(QStringLiteral("SV"), QStringLiteral("Vee"), QStringLiteral("V"));
    // Must stay equal to the value given to SetSCM below.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE WxStation SET SCM_V = 108"));
    Summers(p, QStringLiteral("SV"));
    // Gives the rows varied stored moistures derived from their own weather. The first row has
    // temperature 88 and humidity 57, so FM_1 is 4 + 3 = 7, FM_10 is 6 + 1 = 7, FM_100 is 11 + 1 =
    // 12 and FM_1000 is 16 + 1 = 17.
    p.db()->ExecuteSQL(QStringLiteral(
        "UPDATE WXObs SET SolarRadiation = 700, HourlyPrecip = 0, FM_1 = 4 + Temp % 5, "
        "FM_10 = 6 + RH % 4, FM_100 = 11 + RH % 7, FM_1000 = 16 + Temp % 3, "
        "FuelTemperature = 20 + Temp % 11"));
    // Two rows with DailyObs 0, on the first and last day of the data. They are inserted after the
    // UPDATE and so get no stored moistures, and the direct run leaves them out through its
    // filter.
    for (const char* at : {"2001-05-01 01:00:00", "2002-07-31 23:00:00"})
        p.Insert("WXObs", {{"StationID", QStringLiteral("SV")}, {"ObsDate", QLatin1String(at)},
                           {"DailyObs", 0}, {"Temp", 60}, {"RH", 40}, {"WS", 3}, {"TmpMax", 70},
                           {"TmpMin", 50}, {"RHMin", 30}, {"PPTAMT", 0.0},
                           {"SolarRadiation", 0}, {"HourlyPrecip", 0.0}});
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("SV"), 2001, 2002, "June", 1, "June", 30, "10");

    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kERC, 18, 20}, &ws), 1);
    EXPECT_EQ(engine.m_strModelCode, QStringLiteral("V1P2"));

    // The set-up has to match what the engine derives from the station, down to the three live
    // fuel parameter sets; a difference here shows up as failing means below, not as an error.
    NFDRS2016Model m;
    m.Init('V', 1, true, true, false, 100, 0, 45.0, 20.0);
    m.SetFuelModel('V');
    ApplyLFIParams(m, CLFIengine(p.db(), 0, QStringLiteral("SV"), false),
                   CLFIengine(p.db(), 1, QStringLiteral("SV"), false),
                   CLFIengine(p.db(), 2, QStringLiteral("SV"), false));
    // Current, previous and start value are set alike, so the first day builds on 100 whichever of
    // them it reads.
    m.m_nKBDI = m.m_nPrevKBDI = m.m_nStartKBDI = 100;
    m.SetSCM(108);
    m.SetHumidMXD(false);
    std::map<int, std::map<int, std::map<int, std::vector<double>>>> direct;
    CWxSet wx(p.db());
    wx.m_strFilter = QStringLiteral("[StationID] = 'SV' AND [DailyObs] = 1");
    wx.m_strSort = QStringLiteral("[ObsDate]");
    wx.Open();
    for (; !wx.IsEOF(); wx.MoveNext()) {
        const DateTime obs = wx.m_ObsDate;
        m.UpdateDaily(obs.GetYear(), obs.GetMonth(), obs.GetDay(), obs.GetDayOfYear(), wx.m_Temp,
                      wx.m_TmpMin, wx.m_TmpMax, wx.m_RH, wx.m_RHMin, wx.m_PPTAMT, wx.m_WS,
                      wx.m_FM_1, wx.m_FM_10, wx.m_FM_100, wx.m_FM_1000, wx.m_FuelTemperature,
                      false);
        // As in DirectRun, the model is updated before the period is looked up, so days outside
        // June still count towards its state.
        const int period = engine.GetPeriodIndex(obs);
        if (period < 0)
            continue;
        // A negative energy release is raised to zero before it enters the mean; the two moistures
        // are taken as they are.
        direct[kERC][period][obs.GetYear()].push_back(std::max(m.m_dERC, 0.0));
        direct[18][period][obs.GetYear()].push_back(m.m_dMC100);
        direct[20][period][obs.GetYear()].push_back(m.m_dMCHerb);
    }
    const CStatsTable& compiled = *engine.m_pdOptions.m_pCompiledStats;
    for (int var : {kERC, 18, 20})
        for (int period = 0; period < 3; ++period)
            for (int year : {2001, 2002}) {
                const std::vector<double>& values = direct.at(var).at(period).at(year);
                double sum = 0;
                for (double v : values)
                    sum += v;
                const CStatBucket& b = Stats(compiled, var, period).m_pBuckets[year - 2001];
                EXPECT_EQ(b.m_nCount, static_cast<int>(values.size()));
                // The means are sums of many floating point values, possibly added in another
                // order, so they are compared with a small tolerance, while the counts must match
                // exactly.
                EXPECT_NEAR(b.m_dMean, sum / values.size(), 1e-9)
                    << "variable " << var << " period " << period << " year " << year;
            }
}
