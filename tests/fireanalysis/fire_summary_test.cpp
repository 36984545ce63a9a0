// Fire occurrence summary over fires and associations made in the test.
#include "climatology/clim_fixture.h"

#include "fireanalysis/CFireSummary.h"

#include <gtest/gtest.h>

namespace {

using climtest::Project;

class SummaryProject : public Project
{
public:
    SummaryProject()
    {
        Insert("FireUnits", {{"UnitID", 7}, {"RegionID", 1}, {"Name", QStringLiteral("North Unit")}});
        Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("42001")}, {"UnitID", 7}});
    }
    void Fire(const char* discovery, QVariant acres, QVariant cause = 1, int agency = 1, int unit = 7)
    {
        Insert("Fires", {{"FireNumber", QStringLiteral("F%1").arg(++m_n)},
                         {"Discovery", QLatin1String(discovery)},
                         {"TotalAcres", acres},
                         {"StatisticalCause", cause},
                         {"AgencyID", agency},
                         {"UnitID", unit}});
    }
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

TEST(FireSummary, AgencyCauseTranslation)
{
    const struct
    {
        long agency, cause, cls;
    } cases[] = {{3, 6, 2}, {1, 6, 6}, {2, 2, 4}, {4, 4, 5}, {5, 5, 7},
                 {2, 7, 6}, {3, 1, 1}, {6, 2, 2}, {3, 9, 9}, {1, 10, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(CFireSummary::CauseClass(c.agency, c.cause), c.cls) << c.agency << "/" << c.cause;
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
    for (int i = 0; i < 12; ++i)
        p.Fire("2003-08-10 12:00:00", 1.0, 9); // 12 fires on one day

    CFireSummary s;
    ASSERT_EQ(p.Compute(s), 0);
    EXPECT_EQ(s.m_nFirstYear, 2001);
    EXPECT_EQ(s.m_nYears, 3);
    EXPECT_EQ(s.m_pFires, (std::vector<int>{3, 1, 13, 17}));
    EXPECT_DOUBLE_EQ(s.m_pAcres[0], 12.25);
    EXPECT_DOUBLE_EQ(s.m_pAcres[3], 12.25 + 5000 + 300 + 12);
    EXPECT_EQ(s.m_nMonthFires[6], 4);
    EXPECT_EQ(s.m_nMonthFires[12], 17);
    EXPECT_EQ(s.m_nMonthLightning[6], 1);
    const int sizes[8] = {2, 12, 1, 0, 1, 0, 1, 17};
    EXPECT_TRUE(std::equal(std::begin(sizes), std::end(sizes), s.m_nSizeClass));
    const int causes[10] = {1, 1, 0, 0, 0, 1, 0, 0, 12, 15};
    EXPECT_TRUE(std::equal(std::begin(causes), std::end(causes), s.m_nCauseClass));
    // 5 July 2001 (3), 5 July 2002 (1), 1 March 2003 (1), 10 August 2003 (12).
    const int perDay[10] = {2, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(std::equal(std::begin(perDay), std::end(perDay), s.m_nFiresPerDay));
    EXPECT_EQ(s.m_nFireDays, 4);
}

TEST(FireSummary, PercentilesOfFewAndMany)
{
    SummaryProject one;
    one.Fire("2005-06-01 12:00:00", 12.0);
    CFireSummary s;
    ASSERT_EQ(one.Compute(s), 0);
    EXPECT_EQ(s.m_dSizePercentile[99], 12.0);
    EXPECT_EQ(s.m_dSizePercentile[98], 0.0);
    EXPECT_EQ(s.m_dSizePercentile[0], 0.0);

    // 150 fires of 1 .. 150 acres: index trunc(p * 1.5 - 1).
    SummaryProject many;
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
    const QString name = QString(70, QLatin1Char('R'));
    p.Insert("vtlFireAssociations", {{"SIG/Station", name}, {"UnitID", 7}});
    p.Fire("2005-06-01 12:00:00", 3.0);
    CFireSummary s;
    EXPECT_EQ(p.Compute(s, QStringLiteral("SIG - ") + name), 0);
    EXPECT_EQ(s.m_pFires.back(), 1);
}

} // namespace
