// Fire occurrence summary over fires and associations made in the test.
#include "climatology/clim_fixture.h"
#include "report_folder_scope.h"

#include "fireanalysis/CFireSummary.h"

#include <gtest/gtest.h>

namespace {

using climtest::Project;

// A project with one fire unit, 7, tied to station 42001, so that a test only has to add fires.
// Each test needs its own instance, because fires stay in the database and would add to later
// counts.
class SummaryProject : public Project
{
public:
    SummaryProject()
    {
        Insert("FireUnits", {{"UnitID", 7}, {"RegionID", 1}, {"Name", QStringLiteral("North Unit")}});
        Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("42001")}, {"UnitID", 7}});
    }
    // By default a fire is caused by lightning (1) and belongs to agency 1 and unit 7. An empty
    // QVariant stores a null, and m_n keeps the fire numbers distinct.
    void Fire(const char* discovery, QVariant acres, QVariant cause = 1, int agency = 1, int unit = 7)
    {
        Insert("Fires", {{"FireNumber", QStringLiteral("F%1").arg(++m_n)},
                         {"Discovery", QLatin1String(discovery)},
                         {"TotalAcres", acres},
                         {"StatisticalCause", cause},
                         {"AgencyID", agency},
                         {"UnitID", unit}});
    }
    // Passes on the result of CFireSummary::Compute: 0 for a filled summary, 1 when the key has no
    // associations and 2 when it has some but no fires. The year condition is wide enough to keep
    // all the dates used here.
    int Compute(CFireSummary& s, const QString& key = QStringLiteral("42001"))
    {
        s.m_pDatabase = db();
        return s.Compute(db(), key,
                         QStringLiteral("(Year([Discovery]) >= 1990 and Year([Discovery]) <= 2030)"));
    }

private:
    int m_n = 0;
};

TEST(FireSummary, SizeClassesAtTheirBounds)
{
    // Class 0 includes its upper bound of 0.25, while the later classes begin exactly at theirs:
    // 10 acres is already class 2 and 5000 class 6.
    const struct
    {
        double acres;
        int cls;
    } cases[] = {{0, 0},       {0.25, 0},   {0.26, 1},    {9.99, 1},  {10, 2},
                 {99.9, 2},    {100, 3},    {299.9, 3},   {300, 4},   {1000, 5},
                 {4999.9, 5},  {5000, 6},   {125000, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(CFireSummary::SizeClass(c.acres), c.cls) << c.acres;
}

// Agencies 2 to 5 report causes 2, 4, 5, 6 and 7 under other numbers.
TEST(FireSummary, AgencyCauseTranslation)
{
    // A class of 0 means that the cause fits none of the nine classes, as with cause 10. Agencies
    // 1 and 6 keep their numbers, and so does cause 9 of agency 3.
    const struct
    {
        int agency, cause, cls;
    } cases[] = {{3, 6, 2}, {1, 6, 6}, {2, 2, 4}, {4, 4, 5}, {5, 5, 7},
                 {2, 7, 6}, {3, 1, 1}, {6, 2, 2}, {3, 9, 9}, {1, 10, 0}};
    for (const auto& c : cases) {
        SummaryProject p;
        p.Fire("2005-06-01 12:00:00", 1.0, c.cause, c.agency);
        CFireSummary s;
        ASSERT_EQ(p.Compute(s), 0);
        // Entry 9 is the total of the nine classes before it, so a fire without a class is missing
        // there and shows up in m_nOtherCauses instead.
        EXPECT_EQ(s.m_nCauseClass[9], c.cls ? 1 : 0) << c.agency << "/" << c.cause;
        if (c.cls) {
            EXPECT_EQ(s.m_nCauseClass[c.cls - 1], 1) << c.agency << "/" << c.cause;
        }
        // Index 5 is June, the month of the fire. Lightning is judged after translation, by class
        // 1.
        EXPECT_EQ(s.m_nMonthLightning[5], c.cls == 1 ? 1 : 0);
        EXPECT_EQ(s.m_nOtherCauses, c.cls ? 0 : 1) << c.agency << "/" << c.cause;
    }
}

TEST(FireSummary, NoAssociationsAndNoFires)
{
    SummaryProject p;
    CFireSummary none;
    EXPECT_EQ(p.Compute(none, QStringLiteral("99999")), 1);
    EXPECT_EQ(none.m_nAssociations, 0);
    CFireSummary empty;
    EXPECT_EQ(p.Compute(empty), 2);
    EXPECT_EQ(empty.m_nAssociations, 1);
    // The names are filled in before the search for fires gives up, so they are there even when
    // the result is 2.
    EXPECT_EQ(empty.m_pAssociationNames, std::vector<QString>{QStringLiteral("North Unit")});
    EXPECT_EQ(empty.m_nYears, 0);
}

TEST(FireSummary, CountsByYearMonthClassAndFireDay)
{
    SummaryProject p;
    p.Fire("2001-07-05 09:00:00", 0.25);           // A, lightning
    p.Fire("2001-07-05 17:30:00", 12.0, 6, 3);     // C, agency 3 code 6: class 2
    p.Fire("2001-07-05 23:59:00", QVariant(), 10); // A, no acres, no cause class
    p.Fire("2002-07-05 12:00:00", 5000.0, 6, 1);   // G, class 6
    p.Fire("2003-03-01 12:00:00", 300.0, QVariant()); // E, no cause
    p.Fire("2003-03-01 12:00:00", 1.0, 1, 1, 8);   // another unit: not counted
    // Twelve fires on one date go past the nine exact day counts and test the last slot, ten or
    // more.
    for (int i = 0; i < 12; ++i)
        p.Fire("2003-08-10 12:00:00", 1.0, 9); // 12 fires on one day

    CFireSummary s;
    ASSERT_EQ(p.Compute(s), 0);
    EXPECT_EQ(s.m_nFirstYear, 2001);
    EXPECT_EQ(s.m_nYears, 3);
    // One entry a year, then the total: 3 + 1 + 13 = 17.
    EXPECT_EQ(s.m_pFires, (std::vector<int>{3, 1, 13, 17}));
    // The fire without acres adds nothing to the sum, 0.25 + 12 + 0, but still counts as a fire
    // and as size class 0.
    EXPECT_DOUBLE_EQ(s.m_pAcres[0], 12.25);
    EXPECT_DOUBLE_EQ(s.m_pAcres[3], 12.25 + 5000 + 300 + 12);
    EXPECT_EQ(s.m_nMonthFires[6], 4);
    EXPECT_EQ(s.m_nMonthFires[12], 17);
    // Four fires fell in July but only the first is lightning; the others have causes 6, 6 and 10.
    EXPECT_EQ(s.m_nMonthLightning[6], 1);
    const int sizes[8] = {2, 12, 1, 0, 1, 0, 1, 17};
    EXPECT_TRUE(std::equal(std::begin(sizes), std::end(sizes), s.m_nSizeClass));
    const int causes[10] = {1, 1, 0, 0, 0, 1, 0, 0, 12, 15};
    EXPECT_TRUE(std::equal(std::begin(causes), std::end(causes), s.m_nCauseClass));
    // Cause 10 and the fire without a cause: every fire in one entry.
    EXPECT_EQ(s.m_nOtherCauses, 2);
    // Causes with a class and those without must add up to all fires: 15 + 2 = 17.
    EXPECT_EQ(s.m_nCauseClass[9] + s.m_nOtherCauses, s.m_nMonthFires[12]);
    // 5 July 2001 (3), 5 July 2002 (1), 1 March 2003 (1), 10 August 2003 (12).
    const int perDay[10] = {2, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(std::equal(std::begin(perDay), std::end(perDay), s.m_nFiresPerDay));
    // The slots of m_nFiresPerDay count days, not fires, so they sum to this: 2 + 1 + 1 = 4.
    EXPECT_EQ(s.m_nFireDays, 4);
}

TEST(FireSummary, PercentilesOfFewAndMany)
{
    SummaryProject one;
    one.Fire("2005-06-01 12:00:00", 12.0);
    CFireSummary s;
    ASSERT_EQ(one.Compute(s), 0);
    // Entry p - 1 holds percentile p. With one fire the 100th has index 1 - 1 = 0, but the 99th
    // gives 0.99 - 1, below zero, and stays 0.
    EXPECT_EQ(s.m_dSizePercentile[99], 12.0);
    EXPECT_EQ(s.m_dSizePercentile[98], 0.0);
    EXPECT_EQ(s.m_dSizePercentile[0], 0.0);

    // 150 fires of 1 .. 150 acres: index trunc(p * 1.5 - 1).
    SummaryProject many;
    // The fires go in from largest to smallest, so the results hold only if Compute orders the
    // sizes itself.
    for (int i = 150; i >= 1; --i)
        many.Fire("2005-06-01 12:00:00", double(i));
    CFireSummary m;
    ASSERT_EQ(many.Compute(m), 0);
    EXPECT_EQ(m.m_dSizePercentile[0], 1.0);   // index 0
    EXPECT_EQ(m.m_dSizePercentile[1], 3.0);   // index 2
    EXPECT_EQ(m.m_dSizePercentile[2], 4.0);   // index 3 (4.5 - 1)
    EXPECT_EQ(m.m_dSizePercentile[99], 150.0); // index 149
}

// A SIG entry "SIG - name" selects the associations stored under the name;
// a long name is used whole.
TEST(FireSummary, SigKeyDropsItsPrefix)
{
    SummaryProject p;
    // Seventy characters, so a key cut to some shorter length would not match the stored name.
    const QString name = QString(70, QLatin1Char('R'));
    p.Insert("vtlFireAssociations", {{"SIG/Station", name}, {"UnitID", 7}});
    p.Fire("2005-06-01 12:00:00", 3.0);
    CFireSummary s;
    EXPECT_EQ(p.Compute(s, QStringLiteral("SIG - ") + name), 0);
    EXPECT_EQ(s.m_pFires.back(), 1);
}

} // namespace

#include "fireanalysis/FireSummaryGraph.h"
#include "fireanalysis/FireSummaryReports.h"

namespace {

TEST(FireSummaryGraph, AxisStepsCutAQuarterToItsLeadingDigit)
{
    // A quarter of the maximum is cut to its leading digit, never below 1: 3456 / 4 = 864 gives
    // 800, 39 / 4 = 9.75 gives 9 and 2 / 4 = 0.5 gives 1.
    const struct
    {
        int fires;
        double acres;
        int fireStep;
        double acreStep;
    } cases[] = {
        {57, 3456.0, 10, 800.0}, {39, 40.0, 9, 10.0}, {7, 2.0, 1, 1.0},
        {0, 0.0, 1, 1.0},        {1, 1.0, 1, 1.0},    {400, 1234567.0, 100, 300000.0},
    };
    for (const auto& c : cases) {
        int fireStep = 0;
        double acreStep = 0;
        FireSummaryGraph::ComputeAxisSteps(c.fires, c.acres, &fireStep, &acreStep);
        EXPECT_EQ(fireStep, c.fireStep) << c.fires;
        EXPECT_DOUBLE_EQ(acreStep, c.acreStep) << c.acres;
    }
}

TEST(FireSummaryGraph, YearLabelStepAndTotals)
{
    CFireSummary s;
    s.m_nYears = 45;
    // One entry for each of the 45 years and one for the total. The maximum must come from the
    // years alone, or the total would set the scale of the graph.
    s.m_pFires.assign(46, 0);
    s.m_pAcres.assign(46, 0.0);
    s.m_pFires[3] = 12;
    s.m_pFires[45] = 999; // the total entry plays no part
    FireSummaryGraph g;
    g.m_pSummary = &s;
    g.OnInitialUpdate();
    EXPECT_EQ(g.m_nYearLabelStep, 10);
    EXPECT_EQ(g.m_nTotalFires, 12);
    EXPECT_EQ(g.m_nMaxFires, 12);
    EXPECT_DOUBLE_EQ(g.m_dMaxAcres, 1.0); // no acres: 1
    const struct
    {
        int years, step;
    } steps[] = {{1, 1}, {5, 1}, {6, 2}, {10, 2}, {20, 4}, {40, 5}, {41, 9}};
    for (const auto& c : steps) {
        // Only the year count changes. The arrays keep their 46 entries, enough for each shorter
        // span, and OnInitialUpdate works out the step afresh.
        s.m_nYears = c.years;
        g.OnInitialUpdate();
        EXPECT_EQ(g.m_nYearLabelStep, c.step) << c.years;
    }
}

TEST(FireSummaryReport, ListedPercentiles)
{
    double sizes[100] = {};
    EXPECT_EQ(ListedPercentiles(sizes), std::vector<int>{100});
    // Percentile p sits at sizes[p - 1]. The list starts at the last percentile whose size is
    // still negligible, here 87, goes on in fives up to 85, and from 90 takes each one.
    for (int p = 1; p <= 100; ++p)
        sizes[p - 1] = p > 87 ? 50.0 : 0.05;
    EXPECT_EQ(ListedPercentiles(sizes),
              (std::vector<int>{87, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100}));
    for (int p = 1; p <= 100; ++p)
        sizes[p - 1] = p > 3 ? 50.0 : 0.1;
    const std::vector<int> rows = ListedPercentiles(sizes);
    // One starting row, 17 rows from 5 to 85 in fives and 11 rows from 90 to 100.
    ASSERT_EQ(rows.size(), 1u + 17u + 11u);
    EXPECT_EQ(rows[0], 3);
    EXPECT_EQ(rows[1], 5);
    EXPECT_EQ(rows[17], 85);
    EXPECT_EQ(rows[18], 90);
}

TEST(FireSummaryReport, GraphDataOfAGeneralSummary)
{
    SummaryProject p;
    firetest::ReportFolderScope folder(p);
    // Unit 99 has no row in FireUnits, so its association is listed as a tab with no name after
    // it.
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("42001")}, {"UnitID", 99}});
    p.Fire("2001-07-05 09:00:00", 0.04);
    p.Fire("2003-08-01 09:00:00", 40.0, 2, 1);
    CFireSummary s;
    ASSERT_EQ(p.Compute(s), 0);
    const QString path = WriteFireSummaryGraphData(s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Vantrel Occurrence Summary Report\n   printed on: ")));
    // Years without fires still get a row, as 2002 does. The 0.04 acres print as 0.0, and the
    // total of 40.04 as 40.0.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "\nGeneral Summary\nYears: 2001 - 2003\n\nFire Associations:\n\tNorth Unit\n\t\n\n"
        "Year      Fires        Acres\n2001          1          0.0\n2002          0          0.0\n"
        "2003          1         40.0\nTotal         2         40.0\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(" 7            1           1         0\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(" 8            1           0         1\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("10+                     0\n")));
    // With two fires the 99th percentile has index trunc(1.98 - 1) = 0, the 0.04 acres, which is
    // the last negligible size and so the first row listed.
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        "Percentile   Size (Acres)\n 99               0.0\n100              40.0\n")));
}

} // namespace
