#include "rating/CTarvex.h"
#include "rating/RatingState.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct KbdiCase
{
    const char* what;
    double rain;
    short maxT;
    double cumRain;
    short prev;
    double avgPrecip;
    int want;
    double wantCumRain;
};

void PrintTo(const KbdiCase& c, std::ostream* os) { *os << c.what; }

class KbdiTable : public ::testing::TestWithParam<KbdiCase> {};

TEST_P(KbdiTable, OneDay)
{
    const KbdiCase c = GetParam();
    CTarvex t;
    t.State()->m_dCumRain = 9.0;
    t.State()->m_nKBDI = 999;
    EXPECT_EQ(t.iCalcKBDI(c.rain, c.maxT, c.cumRain, c.prev, c.avgPrecip), c.want);
    EXPECT_EQ(t.State()->m_nKBDI, c.want);
    EXPECT_DOUBLE_EQ(t.State()->m_dCumRain, c.wantCumRain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KbdiTable,
    ::testing::Values(KbdiCase{"dry hot day", 0, 90, 0, 100, 30, 112, 0},
                      KbdiCase{"dry day ends the rain run", 0, 90, 1.2, 100, 30, 112, 0},
                      KbdiCase{"first rain less 0.2 inch", 0.5, 90, 0, 100, 30, 83, 0.5},
                      KbdiCase{"run passes 0.2 inch", 0.1, 60, 0.15, 200, 40, 197, 0.25},
                      KbdiCase{"run already past 0.2 inch", 0.3, 50, 0.4, 200, 40, 170, 0.7},
                      KbdiCase{"rain within the first 0.2 inch", 0.1, 50, 0.05, 200, 40, 200, 0.15},
                      KbdiCase{"floor at 0, no drying when cold", 5, 40, 0, 300, 30, 0, 5},
                      KbdiCase{"no drying at 50 F", 0, 50, 0, 300, 30, 300, 0},
                      KbdiCase{"no drying at 800", 0, 100, 0, 800, 30, 800, 0}));

TEST(Kbdi, StepIsSharedWithTheDailyCode)
{
    RatingState s;
    EXPECT_EQ(KbdiStep(90, 100, 0.0, 30.0, 0.5, s), 83);
    EXPECT_EQ(s.m_nKBDI, 83);
    EXPECT_DOUBLE_EQ(s.m_dCumRain, 0.5);
}

TEST(Kbdi, IsNotCappedAndReturnsLowSixteenBits)
{
    CTarvex t;
    // Above 800 the drought factor turns negative and the index comes down.
    EXPECT_LT(t.iCalcKBDI(0, 100, 0, 900, 30), 900);
    EXPECT_EQ(t.iCalcKBDI(0, 40, 0, 32767, 30), 32767);
}

struct FfwiCase
{
    short t, rh, wind;
    int want;
};

TEST(Ffwi, KnownValues)
{
    const FfwiCase cases[] = {
        {80, 20, 10, 24}, {90, 5, 20, 61}, {70, 60, 0, 1}, {40, 100, 0, 0},
        // band edges: 10 in the lowest band, 50 in the middle one
        {70, 10, 20, 56}, {70, 11, 20, 54}, {70, 50, 20, 34}, {70, 51, 20, 33},
    };
    CTarvex t;
    const RatingState before = *t.State();
    for (const FfwiCase& c : cases)
        EXPECT_EQ(t.iCalcFFWI(c.t, c.rh, c.wind), c.want) << c.t << " F " << c.rh << " % " << c.wind;
    EXPECT_EQ(t.State()->m_nKBDI, before.m_nKBDI);
}

struct DaylightCase
{
    short latitude, day;
    double hours;
};

TEST(Daylight, KnownValues)
{
    const DaylightCase cases[] = {
        {0, 1, 11.9245},   {0, 172, 11.9245}, {0, 355, 11.9245}, {45, 172, 15.131},
        {45, 355, 8.8806}, {80, 172, 23.9984}, {80, 355, 0.0011},
    };
    CTarvex t;
    for (const DaylightCase& c : cases) {
        EXPECT_NEAR(t.fCalcDaylightHours(c.latitude, c.day), c.hours, 5e-4)
            << "latitude " << c.latitude << " day " << c.day;
        EXPECT_DOUBLE_EQ(DaylightHoursCore(c.latitude, c.day), t.fCalcDaylightHours(c.latitude, c.day));
    }
}

TEST(Daylight, SouthernLatitudesMirrorTheNorth)
{
    // Negative c close to 0 is clamped to +0.01 like a positive one.
    EXPECT_NEAR(DaylightHoursCore(-45, 172), DaylightHoursCore(45, 355), 0.02);
    EXPECT_DOUBLE_EQ(DaylightHoursCore(-45, 80), DaylightHoursCore(0, 80));
}

struct AdjustCase
{
    short month, table, aspect, elevation, slope, hour;
    int want;
};

void PrintTo(const AdjustCase& c, std::ostream* os)
{
    *os << "(" << c.month << ", " << c.table << ", " << c.aspect << ", " << c.elevation << ", "
        << c.slope << ", " << c.hour << ")";
}

class AdjustMC1Table : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(AdjustMC1Table, Correction)
{
    const AdjustCase c = GetParam();
    CTarvex t;
    t.State()->m_dMC1 = 7.5;
    EXPECT_EQ(t.iCalcAdjustMC1(c.month, c.table, c.aspect, c.elevation, c.slope, c.hour), c.want);
    EXPECT_DOUBLE_EQ(t.State()->m_dMC1, 7.5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdjustMC1Table,
    ::testing::Values(
        AdjustCase{7, 1, 1, 2, 1, 8, 3},     // sun, May-July, north, flat, 08-09
        AdjustCase{7, 1, 1, 2, 1, 0, 0},     // hour 0 reads the 14-15 column
        AdjustCase{7, 1, 1, 2, 1, 19, 6},    // hour outside the table
        AdjustCase{7, 1, 1, 2, 1, 7, 6},
        AdjustCase{7, 1, 1, 2, 1, -3, 6},
        AdjustCase{12, 2, 3, 1, 1, 10, 4},   // shaded, winter class
        AdjustCase{5, 1, 2, 3, 2, 18, 6},    // last cell of a sun row
        AdjustCase{6, 1, 4, 1, 2, 9, 4},     // west, steep, first column
        AdjustCase{3, 1, 1, 1, 2, 12, 2},    // month class 1
        AdjustCase{11, 1, 4, 3, 2, 17, 4},   // month above 10 is class 2
        AdjustCase{1, 1, 3, 2, 2, 13, 1},    // January is class 2
        AdjustCase{10, 2, 2, 2, 1, 16, 5},   // October is class 1
        AdjustCase{7, 2, 4, 3, 2, 8, 6},     // shaded ignores the slope class
        AdjustCase{7, 2, 4, 3, 9, 8, 6},
        // rejected: would index outside the tables
        AdjustCase{0, 1, 1, 2, 1, 8, 0}, AdjustCase{13, 1, 1, 2, 1, 8, 0},
        AdjustCase{-1, 2, 1, 2, 1, 8, 0}, AdjustCase{7, 0, 1, 2, 1, 8, 0},
        AdjustCase{7, 3, 1, 2, 1, 8, 0}, AdjustCase{7, 1, 0, 2, 1, 8, 0},
        AdjustCase{7, 2, 5, 2, 1, 8, 0}, AdjustCase{7, 1, 1, 0, 1, 8, 0},
        AdjustCase{7, 2, 1, 4, 1, 8, 0}, AdjustCase{7, 1, 1, 2, 0, 8, 0},
        AdjustCase{7, 1, 1, 2, 3, 8, 0}));

TEST(AdjustMC1, DoAdjustAddsToTheOneHourMoisture)
{
    CTarvex t;
    t.State()->m_dMC1 = 7.25;
    EXPECT_EQ(t.iDoAdjustMC1(-2), 1);
    EXPECT_DOUBLE_EQ(t.State()->m_dMC1, 5.25);
    EXPECT_EQ(t.iDoAdjustMC1(4), 1);
    EXPECT_DOUBLE_EQ(t.State()->m_dMC1, 9.25);
}

}  // namespace
