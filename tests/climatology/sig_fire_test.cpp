/*
 * Checks what a compile makes of a weighted group of stations and of the fires tied to a station.
 * Each test writes its stations, weather and fires into a project first, since the compile works
 * from the stored rows, then compiles temperature and reads the engine's tables. Weather results
 * are read by variable, period and year bucket, fire results by year and then period. Some checks
 * use the table of all data years, others that of the working set's years.
 */
#include "clim_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "database/FireCauses.h"

using climtest::Project;

namespace {

constexpr int kTemp = 0;

// Seven equal days make the weekly mean equal to temp, so the expected figures depend on the
// member weights alone.
void Week(Project& p, const QString& id, int year, int temp)
{
    for (int d = 1; d <= 7; ++d)
        p.Daily(id, year, 6, d, temp, 30);
}

} // namespace

// For 2001 the mean is (1 x 10 + 3 x 20) / 4 = 17.5. In 2002 only A1 has values and the result is
// its own 10, so an absent member's weight leaves the divisor too; kept in, it would give 10 / 4 =
// 2.5. GHOST's weight of 5 counts in neither year.
TEST(ClimSIG, WeightedMeansOfTheMembersWithAMemberMissingAYear)
{
    Project p;
    // Quotes in the SIG name and in a station id change nothing.
    p.Station(QStringLiteral("A1"), QStringLiteral("Able"));
    p.Station(QStringLiteral("O'B"), QStringLiteral("O'Brien"));
    p.Member(QStringLiteral("Pair's"), QStringLiteral("A1"), 1.0);
    p.Member(QStringLiteral("Pair's"), QStringLiteral("O'B"), 3.0);
    p.Member(QStringLiteral("Pair's"), QStringLiteral("GHOST"), 5.0); // not in the catalogue
    Week(p, QStringLiteral("A1"), 2001, 10);
    Week(p, QStringLiteral("A1"), 2002, 10);
    Week(p, QStringLiteral("O'B"), 2001, 20); // nothing in 2002
    CVantrelSet& ws =
        p.WorkingSet(QStringLiteral("SIG - Pair's"), 2001, 2002, "June", 1, "June", 7, "7");

    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, &ws), 1);
    EXPECT_TRUE(p.prompt.m_shown.empty());
    EXPECT_EQ(engine.m_nRecordsProcessed, 21);
    EXPECT_EQ(engine.m_strModelCode, QStringLiteral("7G")); // the lightest member's
    ASSERT_EQ(engine.m_nPeriods, 1);

    const CPeriodStats& s = (*engine.m_pdOptions.m_pCompiledStats)[kTemp][0];
    ASSERT_EQ(s.m_nYears, 2);
    EXPECT_EQ(s.m_pBuckets[0].m_pValues, std::vector<double>{17.5});
    EXPECT_EQ(s.m_pBuckets[1].m_pValues, std::vector<double>{10.0});
    // One weighted mean per year enters the statistics, so the count is 2, not the number of daily
    // rows.
    EXPECT_EQ((*engine.m_pStats)[kTemp][0].m_nCount, 2);
}

TEST(ClimSIG, AYearWithoutAnyMemberValueAddsNothing)
{
    Project p;
    p.Station(QStringLiteral("A1"), QStringLiteral("Able"));
    p.Member(QStringLiteral("Solo"), QStringLiteral("A1"), 2.0);
    Week(p, QStringLiteral("A1"), 2001, 10);
    p.Daily(QStringLiteral("A1"), 2002, 7, 1, 50, 30); // 2002 only outside the period
    CVantrelSet& ws =
        p.WorkingSet(QStringLiteral("SIG - Solo"), 2001, 2002, "June", 1, "June", 7, "7");
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, &ws), 1);
    const CPeriodStats& s = (*engine.m_pdOptions.m_pCompiledStats)[kTemp][0];
    EXPECT_EQ(s.m_pBuckets[0].m_nCount, 1);
    // The bucket for 2002 exists but stays empty; a missing year must not enter the mean as a
    // zero.
    EXPECT_EQ(s.m_pBuckets[1].m_nCount, 0);
}

// Rows of the fire table are calendar years and columns follow the filter, November 0 to February
// 3. January 2004 is thus [1][2] and December 2004 [1][1], although the filter runs across the
// year end.
TEST(ClimFireDays, TallyWrapsTheYearEndAndTranslatesCauses)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"AgencyID", 2}});
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"AgencyID", 1}});
    p.Daily(QStringLiteral("ST1"), 2003, 11, 2, 50, 30);
    p.Daily(QStringLiteral("ST1"), 2004, 1, 2, 40, 30);
    // This row lies past the working set's last year and makes the compiled table three years
    // long, while the working set's own table has two.
    p.Daily(QStringLiteral("ST1"), 2005, 2, 2, 40, 30);

    struct Fire
    {
        const char* discovery;
        int agency, cause;
        double acres;
    };
    const Fire fires[] = {
        {"2003-11-05 10:00:00", 2, 7, 12.0}, // 7 is 6 elsewhere: human
        {"2004-01-10 09:00:00", 2, 1, 5.0},  {"2004-01-10 15:00:00", 2, 1, 3.0},
        {"2004-01-11 12:00:00", 2, 1, 9.0},
        {"2004-01-15 08:00:00", 2, 6, 1.0},  // 6 is 2 elsewhere: human
        {"2004-01-15 09:00:00", 2, 2, 2.0},  // 2 is 4 elsewhere: human
        {"2004-01-15 10:00:00", 1, 10, 4.0}, // human
        // Codes outside the dialog's list are human fires to the compile.
        {"2004-01-15 11:00:00", 2, 40, 99.0},
        {"2004-01-15 12:00:00", 1, 11, 98.0},
        {"2004-01-15 13:00:00", 1, 0, 97.0},
        {"2004-02-28 10:00:00", 1, 2, 1.0},
        {"2004-02-29 10:00:00", 1, 3, 6.0},  // with the 28th
        {"2004-12-20 10:00:00", 2, 1, 2.5},
        {"2004-06-01 10:00:00", 2, 1, 50.0}, // outside the filter
    };
    for (const Fire& f : fires)
        p.Insert("Fires", {{"Discovery", QLatin1String(f.discovery)},
                           {"AgencyID", f.agency},
                           {"StatisticalCause", f.cause},
                           {"TotalAcres", f.acres}});

    CVantrelSet& ws =
        p.WorkingSet(QStringLiteral("ST1"), 2003, 2004, "November", 1, "February", 29, "28");
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, &ws), 1);
    ASSERT_EQ(engine.m_nPeriods, 4); // November, December, January, February
    EXPECT_EQ(engine.m_nFireDayFirstYear, 2003);

    const CFireDayTable& compiled = *engine.m_pdOptions.m_pCompiledFireDays;
    ASSERT_EQ(compiled.size(), 3u); // 2003 to 2005
    const CFireDayTable& t = *engine.m_pFireDays;
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0][0].m_nHumanFires, 1);
    EXPECT_EQ(t[0][0].m_dMaxHumanAcres, 12.0);
    // Three lightning fires fall in January, but the two of the 10th, with the same agency and
    // cause, count once. The six human fires of the 15th all have different codes and all count.
    // The acres are those of the largest single fire, not a day's sum.
    EXPECT_EQ(t[1][2].m_nLightningFires, 2);
    EXPECT_EQ(t[1][2].m_dMaxLightningAcres, 9.0);
    EXPECT_EQ(t[1][2].m_nHumanFires, 6);
    EXPECT_EQ(t[1][2].m_dMaxHumanAcres, 99.0);
    EXPECT_EQ(t[1][3].m_nHumanFires, 2);
    EXPECT_EQ(t[1][3].m_dMaxHumanAcres, 6.0);
    EXPECT_EQ(t[1][1].m_nLightningFires, 1);
    EXPECT_EQ(t[1][1].m_dMaxLightningAcres, 2.5);
    EXPECT_EQ(t[0][2].m_nLightningFires + t[0][3].m_nHumanFires + t[1][0].m_nHumanFires, 0);
}

TEST(ClimFireDays, TheHumanCauseMaskSelects)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"AgencyID", 1}});
    p.Daily(QStringLiteral("ST1"), 2004, 6, 2, 70, 30);
    for (int cause : {2, 3, 32})
        p.Insert("Fires", {{"Discovery", QStringLiteral("2004-06-03 10:00:00")},
                           {"AgencyID", 1},
                           {"StatisticalCause", cause}});
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("ST1"), 2004, 2004, "June", 1, "June", 7, "7");
    CClimAnalysis engine(p.db());
    // Bit n - 1 stands for cause n, so cause 2 is left out and two of the three fires remain. The
    // mask must be set before the compile, which makes the tally.
    engine.m_fireCauses = FireCauseChoice::Human((1u << 2) | (1u << 31)); // causes 3 and 32
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, &ws), 1);
    EXPECT_EQ((*engine.m_pFireDays)[0][0].m_nHumanFires, 2);
}
