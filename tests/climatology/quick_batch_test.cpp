/*
 * Checks CompileQuickBatch, which compiles climatology from value arrays in memory instead of
 * daily records in the database. Raw builds those arrays, and the tests read back two results: the
 * report set in m_pStats and m_pFireDays, limited to the years of the working set, and the graph
 * set in m_pdOptions, covering the years of the raw data. Both are indexed from their own first
 * year, so one calendar year can have a different row in each. The first test holds the quick
 * result against a normal database compile of the same days.
 */
#include "clim_fixture.h"

#include "climatology/CRawClim.h"
#include "climatology/CClimAnalysis.h"
#include "database/CClimateSet.h"
#include "database/common/DateWeatherHelpers.h"

using climtest::Project;

namespace {

// The first two are positions in the value arrays, one less than the VarID: temperature is VarID 1
// and relative humidity VarID 5.
constexpr int kTemp = 0, kRH = 4, kVariables = 45;

// Raw data of the quick batch: one value array per option row of the
// master (VarID 1..45, so position = variable index), every value missing.
class Raw
{
public:
    // The raw data keep plain pointers to the options and to the project's working set, so a Raw
    // must not outlive its Project. Allocate comes before any Set or Fires call, since both index
    // straight into the arrays.
    Raw(Project& p, const QString& id, int firstYear, int years) : options(p.db())
    {
        raw.m_strID = id;
        raw.m_pWorkingSet = p.ws.get();
        raw.m_pClimateSet = &options;
        raw.Allocate(kVariables, firstYear, years);
    }
    // The value lands at variable, year less first year, and day of year less one. Nothing checks
    // the range, so the year must be one of those given to the constructor.
    void Set(int var, int y, int m, int d, float value)
    {
        raw.m_pValues[static_cast<size_t>(var)][static_cast<size_t>(y - raw.m_nFirstYear)]
                     [static_cast<size_t>(GetDayOfYear(DateTime(y, m, d, 0, 0, 0)) - 1)] = value;
    }
    // Returns a reference into the raw data, so a test sets just the fields it needs and the
    // others keep their values.
    CFireDay& Fires(int y, int m, int d)
    {
        return raw.m_pFireDays[static_cast<size_t>(y - raw.m_nFirstYear)]
                              [static_cast<size_t>(GetDayOfYear(DateTime(y, m, d, 0, 0, 0)) - 1)];
    }

    CClimateSet options;
    CRawClim raw;
};

// Differs by year and by day so that swapped years or days show up. The callers cut the result to
// a whole number on both sides: June 2, 2001 gives 52.5 and is stored as 52.
double TempOf(int y, int d)
{
    return 50 + 10 * (y - 2001) + d + (d % 3) * 0.25;
}

} // namespace

TEST(ClimQuickBatch, SameResultAsTheDatabaseCompileOfTheSameDays)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    Raw raw(p, QStringLiteral("ST1"), 2001, 3);
    {
        Transaction t(*p.db());
        // The whole month is written although the periods end on June 14, so days 15 to 30 must be
        // left out by both compiles.
        for (int y = 2001; y <= 2003; ++y)
            for (int d = 1; d <= 30; ++d) {
                p.Daily(QStringLiteral("ST1"), y, 6, d, int(TempOf(y, d)), 20 + d % 7);
                raw.Set(kTemp, y, 6, d, float(int(TempOf(y, d))));
                raw.Set(kRH, y, 6, d, float(20 + d % 7));
            }
        t.Commit();
    }
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 14, "7");

    CClimAnalysis database(p.db());
    // The two entry points report success differently: Compile returns 0 and CompileQuickBatch
    // returns true.
    ASSERT_EQ(database.Compile({kTemp, kRH}, &ws), 0);
    CClimAnalysis quick(p.db());
    ASSERT_TRUE(quick.CompileQuickBatch(&raw.raw, false));
    EXPECT_TRUE(p.prompt.m_shown.empty());

    EXPECT_EQ(quick.m_nVars, kVariables);
    EXPECT_EQ(quick.m_strVarNames[12].trimmed(), QStringLiteral("ERC"));
    EXPECT_EQ(quick.m_strStationName.trimmed(), QStringLiteral("Alpha"));
    EXPECT_EQ(quick.m_strModelCode, database.m_strModelCode);
    EXPECT_EQ(quick.m_nRecordsProcessed, 3 * 14); // days inside the periods
    ASSERT_EQ(quick.m_nPeriods, database.m_nPeriods);
    // The database compile leaves its statistics in the options object, while the quick batch puts
    // the comparable set in m_pStats.
    const CStatsTable& compiled = *database.m_pdOptions.m_pCompiledStats;
    for (int period = 0; period < quick.m_nPeriods; ++period) {
        EXPECT_EQ(quick.m_pPeriodStart[period].ToDbText(),
                  database.m_pPeriodStart[period].ToDbText());
        EXPECT_EQ(quick.m_pPeriodEnd[period].ToDbText(), database.m_pPeriodEnd[period].ToDbText());
        for (int var : {kTemp, kRH}) {
            const CPeriodStats& q = (*quick.m_pStats)[var][period];
            const CPeriodStats& d = compiled[var][period];
            EXPECT_EQ(q.m_nCount, d.m_nCount);
            EXPECT_DOUBLE_EQ(q.m_dMean, d.m_dMean);
            EXPECT_DOUBLE_EQ(q.m_dStdDev, d.m_dStdDev);
            // Comparing the sorted values of each year catches days filed under the wrong year,
            // which equal totals would hide.
            for (int y = 0; y < 3; ++y)
                EXPECT_EQ(q.m_pBuckets[y].m_pValues, d.m_pBuckets[y].m_pValues)
                    << "variable " << var << " period " << period << " year " << y;
        }
    }
    EXPECT_EQ((*quick.m_pStats)[12][0].m_nCount, 0); // requested, no values
    // The graph set covers the same years here.
    ASSERT_TRUE(quick.m_pdOptions.m_pCompiledStats);
    EXPECT_EQ(quick.m_pdOptions.m_nCompiledPeriods, 2);
    // Seven days of the second period, June 8 to 14, in three years.
    EXPECT_EQ((*quick.m_pdOptions.m_pCompiledStats)[kTemp][1].m_nCount, 21);
}

TEST(ClimQuickBatch, ReportSetKeepsTheWorkingSetYearsAndTheGraphSetAllRawYears)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 7, "7");
    Raw raw(p, QStringLiteral("ST1"), 1999, 6);
    // The value names its year, 2001 giving 11, so a bucket filled from the wrong year is seen at
    // once.
    for (int y = 1999; y <= 2004; ++y)
        raw.Set(kTemp, y, 6, 2, float(y - 1990));
    // June 3 has no weather value. Its fires are still counted, but the day is not among the two
    // records processed.
    raw.Fires(2001, 6, 3).m_nLightningFires = 2;
    raw.Fires(2004, 6, 3).m_nHumanFires = 1;

    CClimAnalysis engine(p.db());
    ASSERT_TRUE(engine.CompileQuickBatch(&raw.raw, false));
    const CPeriodStats& report = (*engine.m_pStats)[kTemp][0];
    EXPECT_EQ(report.m_nFirstYear, 2001);
    EXPECT_EQ(report.m_nYears, 2);
    EXPECT_EQ(report.m_pBuckets[0].m_pValues, std::vector<double>{11.0});
    EXPECT_EQ(engine.m_nRecordsProcessed, 2);
    ASSERT_EQ(engine.m_pFireDays->size(), 2u);
    // Fire rows run by year and then by period: row 0 is 2001, and June 3 falls in period 0.
    EXPECT_EQ((*engine.m_pFireDays)[0][0].m_nLightningFires, 2);

    const CPeriodStats& graph = (*engine.m_pdOptions.m_pCompiledStats)[kTemp][0];
    EXPECT_EQ(graph.m_nFirstYear, 1999);
    EXPECT_EQ(graph.m_nYears, 6);
    EXPECT_EQ(graph.m_nCount, 6);
    ASSERT_EQ(engine.m_pdOptions.m_pCompiledFireDays->size(), 6u);
    // Row 5 of the graph set is 2004, a year the report set does not hold.
    EXPECT_EQ((*engine.m_pdOptions.m_pCompiledFireDays)[5][0].m_nHumanFires, 1);
}

TEST(ClimQuickBatch, RawDataStartingLateLeaveTheEarlyYearsEmpty)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2005, "June", 1, "June", 7, "7");
    // The first raw year is two years after the first year of the working set, so raw row 0 must
    // arrive in report row 2. Copying row by row without that shift would put the 2003 values
    // under 2001.
    Raw raw(p, QStringLiteral("ST1"), 2003, 3);
    raw.Set(kTemp, 2003, 6, 1, 70);
    raw.Fires(2003, 6, 1).m_dMaxHumanAcres = 4.5;
    raw.Fires(2003, 6, 1).m_nHumanFires = 1;

    CClimAnalysis engine(p.db());
    ASSERT_TRUE(engine.CompileQuickBatch(&raw.raw, false));
    const CPeriodStats& s = (*engine.m_pStats)[kTemp][0];
    ASSERT_EQ(s.m_nYears, 5);
    EXPECT_EQ(s.m_pBuckets[0].m_nCount + s.m_pBuckets[1].m_nCount, 0);
    EXPECT_EQ(s.m_pBuckets[2].m_pValues, std::vector<double>{70.0});
    ASSERT_EQ(engine.m_pFireDays->size(), 5u);
    for (int row : {0, 1}) {
        const CFireDay& f = (*engine.m_pFireDays)[row][0];
        EXPECT_EQ(f.m_nHumanFires + f.m_nLightningFires, 0);
    }
    EXPECT_DOUBLE_EQ((*engine.m_pFireDays)[2][0].m_dMaxHumanAcres, 4.5);
}

TEST(ClimQuickBatch, LeapFebruaryAndDaysWithoutAnyValue)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.WorkingSet(QStringLiteral("ST1"), 2003, 2004, "February", 24, "February", 28, "5");
    Raw raw(p, QStringLiteral("ST1"), 2003, 2);
    // Days 20 to 23 lie before the period and must not appear. February 29 exists only in 2004,
    // where the period stretches to include it.
    for (int d = 20; d <= 29; ++d) {
        if (d < 29)
            raw.Set(kTemp, 2003, 2, d, float(d));
        raw.Set(kTemp, 2004, 2, d, float(d));
    }
    // March 1, 2003 is day 60 of its year, the same position as February 29, 2004. It must not
    // slip into the 2003 bucket when the period is stretched for the leap year.
    raw.Set(kTemp, 2003, 3, 1, 1);
    raw.Set(kTemp, 2003, 2, 25, CRawClim::kMissing); // no value at all that day
    raw.Set(kTemp, 2003, 2, 26, CRawClim::kMissing);
    raw.Set(kRH, 2003, 2, 26, 30); // another variable's value counts the day
    raw.Fires(2004, 2, 29).m_nHumanFires = 3;

    CClimAnalysis engine(p.db());
    ASSERT_TRUE(engine.CompileQuickBatch(&raw.raw, false));
    ASSERT_EQ(engine.m_nPeriods, 1);
    const CPeriodStats& temp = (*engine.m_pStats)[kTemp][0];
    EXPECT_EQ(temp.m_pBuckets[0].m_pValues, (std::vector<double>{24, 27, 28}));
    EXPECT_EQ(temp.m_pBuckets[1].m_pValues, (std::vector<double>{24, 25, 26, 27, 28, 29}));
    EXPECT_EQ((*engine.m_pStats)[kRH][0].m_nCount, 1);
    // In 2003 the days 24, 26, 27 and 28 count, the 26th through its humidity alone; in 2004 the
    // six days 24 to 29 do.
    EXPECT_EQ(engine.m_nRecordsProcessed, 4 + 6);
    EXPECT_EQ((*engine.m_pFireDays)[1][0].m_nHumanFires, 3);
}

TEST(ClimQuickBatch, RawDataThatDoNotMatchTheRequestListAreAnError)
{
    Project p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 7, "7");
    Raw raw(p, QStringLiteral("ST1"), 2001, 1);
    // Leaves 44 arrays for 45 option rows. Since an array is matched to its variable by position,
    // the whole batch is refused instead of being compiled in part.
    raw.raw.m_pValues.pop_back();
    CClimAnalysis engine(p.db());
    EXPECT_FALSE(engine.CompileQuickBatch(&raw.raw, false));
    EXPECT_FALSE(engine.CompileQuickBatch(nullptr, false));
    // One message for the mismatched arrays and one for the null pointer.
    ASSERT_EQ(p.prompt.m_shown.size(), 2u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.startsWith(QStringLiteral("Error:")));

    // Years missing from a value array add nothing.
    Raw shortYears(p, QStringLiteral("ST1"), 2001, 1);
    // Here the temperature array itself remains and only its years are gone, so the batch still
    // runs and humidity is compiled as usual.
    shortYears.raw.m_pValues[kTemp].clear();
    shortYears.Set(kRH, 2001, 6, 1, 30);
    CClimAnalysis second(p.db());
    ASSERT_TRUE(second.CompileQuickBatch(&shortYears.raw, false));
    EXPECT_EQ((*second.m_pStats)[kTemp][0].m_nCount, 0);
    EXPECT_EQ((*second.m_pStats)[kRH][0].m_nCount, 1);
}
