/*
 * Drives a CTarvex through its setters and copy operations, then reads the results straight from
 * the block that State() returns. Each test builds its own objects, so no state passes between
 * tests and their order does not matter. The start-value rules run from a table, one test per row;
 * the other tests are single scenarios. Where a test shows that a call keeps or resets a value, an
 * earlier call first sets that value to something recognisable.
 */
#include "rating/CTarvex.h"
#include "rating/RatingState.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

TEST(RatingObject, NewObjectHasDefinedDefaults)
{
    CTarvex t;
    const RatingState& s = *t.State();
    EXPECT_DOUBLE_EQ(s.m_dTonsToLbFt2, 0.046);
    EXPECT_EQ(s.m_nVersion, 78);
    EXPECT_EQ(s.m_nPrevSeason, -1);
    EXPECT_EQ(s.m_nShrubDormantJulian, -1);
    EXPECT_EQ(s.m_nKBDI, 0);
    EXPECT_DOUBLE_EQ(s.m_dMC1, 0.0);
    EXPECT_DOUBLE_EQ(s.m_dMC1000Hist[6], 0.0);
}

// Rows are filled by position, so the field order must match the initialisers below: the inputs
// first, then the expected results.
struct InitCase
{
    short version, climateClass;
    double mc100, mc1000;
    short kbdi;
    int wantVersion;
    double want100, want1000;
    int wantKBDIStart, wantKBDI;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InitCase; without it a failing row would be printed as raw bytes.
void PrintTo(const InitCase& c, std::ostream* os)
{
    *os << "version " << c.version << " class " << c.climateClass << " kbdi " << c.kbdi;
}

class InitializeTable : public ::testing::TestWithParam<InitCase> {};

TEST_P(InitializeTable, StartValues)
{
    const InitCase c = GetParam();
    CTarvex t;
    ASSERT_EQ(t.iInitialize(c.version, c.climateClass, 300, 120, 45, 1, 0, 0, c.mc100, c.mc1000,
                            c.kbdi, 30.0),
              1);
    const RatingState& s = *t.State();
    EXPECT_EQ(s.m_nVersion, c.wantVersion);
    EXPECT_DOUBLE_EQ(s.m_dMC100Start, c.want100);
    EXPECT_DOUBLE_EQ(s.m_dMC1000Start, c.want1000);
    EXPECT_EQ(s.m_nKBDIStart, c.wantKBDIStart);
    EXPECT_EQ(s.m_nKBDI, c.wantKBDI);
    // The previous KBDI must start equal to the current one, so one expected value serves both: a
    // kbdi of -5 gives -5 in each, while the start value becomes 100.
    EXPECT_EQ(s.m_nPrevKBDI, c.wantKBDI);
    EXPECT_EQ(s.m_nLastYear, 0);
    EXPECT_EQ(s.m_nLastJulian, 0);
    EXPECT_EQ(s.m_nShrubDormantJulian, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitializeTable,
    ::testing::Values(
        // negative starting KBDI: start value 100, day value kept as given
        InitCase{88, 2, 12, 18, -5, 88, 12, 18, 100, -5},
        // climate-class defaults for unusable start moistures
        InitCase{78, 3, 0, 0, 50, 78, 20, 25, 50, 50},
        InitCase{78, 1, 0, -3, 0, 78, 10, 15, 0, 0},
        // the version is stored as passed
        InitCase{87, 2, 15, 20, 10, 87, 15, 20, 10, 10}));

TEST(RatingObject, InitializeLeavesFuelAndMoisturesAlone)
{
    CTarvex t;
    t.iSetMoistures(5, 6, 7, 8, 90, 100, 0, 10, 15, 15, 3, 0);
    t.iInitialize(78, 2, 300, 120, 45, 1, 0, 0, 0, 0, 0, 30.0);
    EXPECT_DOUBLE_EQ(t.State()->m_dMC1, 5.0);
    EXPECT_DOUBLE_EQ(t.State()->m_dMCHerb, 100.0);
}

TEST(RatingObject, SetVersionMapsEverythingButEightyEightToSeventyEight)
{
    CTarvex t;
    // Unlike iInitialize, which stores 87 as 87, this setter turns it into 78.
    const struct { short in; int want; } cases[] = {{87, 78}, {88, 88}, {78, 78}, {0, 78}};
    for (const auto& c : cases) {
        EXPECT_EQ(t.SetNFDRSVersion(c.in), 1);
        EXPECT_EQ(t.State()->m_nVersion, c.want) << c.in;
    }
}

TEST(RatingObject, AnnualInitReplacesUnusableValues)
{
    CTarvex t;
    t.iInitialize(78, 2, 300, 120, 45, 1, 0, 0, 0, 0, 40, 30.0);
    // The -1 gives way to 20, the class 2 default, and the -7 to 100. The current KBDI stays at
    // the 40 given to iInitialize, and the 100-hour start value at 15.
    ASSERT_EQ(t.iSetAnnualInit(130, -1, -7), 1);
    const RatingState& s = *t.State();
    EXPECT_EQ(s.m_nGreenJulian, 130);
    EXPECT_DOUBLE_EQ(s.m_dMC1000Start, 20.0);
    EXPECT_EQ(s.m_nKBDIStart, 100);
    EXPECT_EQ(s.m_nKBDI, 40);
    EXPECT_DOUBLE_EQ(s.m_dMC100Start, 15.0);
}

TEST(RatingObject, SetMoisturesStoresEveryValue)
{
    CTarvex t;
    // Neighbouring arguments differ, so swapping two of them in the setter would fail here.
    ASSERT_EQ(t.iSetMoistures(4.5, 6.5, 12, 18, 120, 80, 1, 250, 15, 12, 3, 6), 1);
    const RatingState& s = *t.State();
    EXPECT_DOUBLE_EQ(s.m_dMC1, 4.5);
    EXPECT_DOUBLE_EQ(s.m_dMC10, 6.5);
    EXPECT_DOUBLE_EQ(s.m_dMC100, 12);
    EXPECT_DOUBLE_EQ(s.m_dMC1000, 18);
    EXPECT_DOUBLE_EQ(s.m_dMCWood, 120);
    EXPECT_DOUBLE_EQ(s.m_dMCHerb, 80);
    EXPECT_EQ(s.m_nWetFlag, 1);
    EXPECT_EQ(s.m_nKBDI, 250);
    EXPECT_EQ(s.m_nHerbGreen, 15);
    EXPECT_EQ(s.m_nWoodyGreen, 12);
    EXPECT_EQ(s.m_nSeason, 3);
    EXPECT_EQ(s.m_nSOW, 6);
}

TEST(RatingObject, CopiesOwnTheirBlocks)
{
    CTarvex a;
    a.iSetMoistures(4, 5, 6, 7, 8, 9, 0, 11, 12, 13, 1, 0);
    CTarvex b(a);
    CTarvex c;
    c = a;
    EXPECT_NE(b.State(), a.State());
    EXPECT_NE(c.State(), a.State());
    EXPECT_DOUBLE_EQ(b.State()->m_dMC10, 5);
    EXPECT_DOUBLE_EQ(c.State()->m_dMC10, 5);
    // Changing the source after copying proves the blocks separate: both copies must still read 5,
    // not 1.
    a.iSetMoistures(1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(b.State()->m_dMC10, 5);
    EXPECT_DOUBLE_EQ(c.State()->m_dMC10, 5);
    CTarvex& same = c;
    c = same;  // self-assignment keeps the block
    EXPECT_DOUBLE_EQ(c.State()->m_dMC10, 5);
}

TEST(RatingObject, ShrubDormancyIsStoredAndClearedByInitialize)
{
    CTarvex t;
    // A new object already holds -1, so 290 has to be stored first for the reset to show.
    EXPECT_EQ(t.iSetJulianShrubDormant(290), 1);
    EXPECT_EQ(t.State()->m_nShrubDormantJulian, 290);
    t.iInitialize(78, 2, 300, 120, 45, 1, 0, 0, 0, 0, 0, 30.0);
    EXPECT_EQ(t.State()->m_nShrubDormantJulian, -1);
}

}  // namespace
