/*
 * Checks the daily moisture step, the reduced hourly step and the dead fuel routines beneath them,
 * from single hand-worked days up to whole simulated years. Tests either set up a CTarvex station
 * with InitStation and feed it Day records through Step or StepHour, or call RatingState routines
 * directly on a small hand-filled block. State carries from one step to the next inside each
 * CTarvex, so the order of days matters, and tests look at or alter it through State(). The season
 * tests at the end chain moisture, indexes and ignition component for every day and apply limits
 * that must hold throughout.
 */
#include "rating/CTarvex.h"
#include "rating/RatingState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <vector>

namespace {

// One day of weather as the moisture entry points take it.
struct Day
{
    // The defaults describe a warm, dry day 150 in 2001 with no flags or stick reading, so a test
    // sets only the fields its case depends on.
    short reinit = 0, tempF = 80, rh = 30, maxTF = 85, maxRH = 70, minTF = 50, minRH = 25,
          precipHours = 0;
    double precipIn = 0;
    short sow = 0;
    double stick = 0;
    short julian = 150, year = 2001, greenup = 0, freeze = 0, herbGreen = 0, woodyGreen = 0,
          season = 0;
    int wetFlag = 0, snowFlag = 0;
};

struct Out
{
    // Every result starts at -1, so an output that an entry point leaves unwritten stands out from
    // a real moisture or index.
    double mc1 = -1, mc10 = -1, mc100 = -1, mc1000 = -1, herb = -1, wood = -1;
    int stage = -1;
    double pct = -1, x1000 = -1;
    int wet = -1, kbdi = -1;
};

enum class Entry { Moist, WetFlag, WetSnow };

// Runs one day through the chosen entry point and returns its outputs. The two narrower entries
// have no parameter for the snow flag, and Moist has none for the wet flag either, so those fields
// of d are ignored there. A return code other than 1 fails the calling test but does not stop it.
Out Step(CTarvex& t, const Day& d, Entry entry = Entry::WetSnow)
{
    Out o;
    short rc = 0;
    switch (entry) {
    case Entry::Moist:
        rc = t.iCalcMoist(d.reinit, d.tempF, d.rh, d.maxTF, d.maxRH, d.minTF, d.minRH,
                          d.precipHours, d.precipIn, d.sow, d.stick, d.julian, d.year, d.greenup,
                          d.freeze, d.herbGreen, d.woodyGreen, d.season, &o.mc1, &o.mc10,
                          &o.mc100, &o.mc1000, &o.herb, &o.wood, &o.stage, &o.pct, &o.x1000,
                          &o.wet, &o.kbdi);
        break;
    case Entry::WetFlag:
        rc = t.iCalcMoistWetFlag(d.reinit, d.tempF, d.rh, d.maxTF, d.maxRH, d.minTF, d.minRH,
                                 d.precipHours, d.precipIn, d.sow, d.stick, d.julian, d.year,
                                 d.greenup, d.freeze, d.herbGreen, d.woodyGreen, d.season,
                                 d.wetFlag, &o.mc1, &o.mc10, &o.mc100, &o.mc1000, &o.herb,
                                 &o.wood, &o.stage, &o.pct, &o.x1000, &o.wet, &o.kbdi);
        break;
    case Entry::WetSnow:
        rc = t.iCalcMoistWetFlagSnowFlag(
            d.reinit, d.tempF, d.rh, d.maxTF, d.maxRH, d.minTF, d.minRH, d.precipHours,
            d.precipIn, d.sow, d.stick, d.julian, d.year, d.greenup, d.freeze, d.herbGreen,
            d.woodyGreen, d.season, d.wetFlag, d.snowFlag, &o.mc1, &o.mc10, &o.mc100, &o.mc1000,
            &o.herb, &o.wood, &o.stage, &o.pct, &o.x1000, &o.wet, &o.kbdi);
        break;
    }
    EXPECT_EQ(rc, 1);
    return o;
}

// The reduced step returns no 100-hr, 1000-hr, live fuel or drought values. Those members of Out
// stay at -1, and tests have to read them from State().
Out StepHour(CTarvex& t, const Day& d)
{
    Out o;
    EXPECT_EQ(t.iCalcMoistWetFlagSnowFlag2(d.reinit, d.tempF, d.rh, d.maxTF, d.maxRH, d.minTF,
                                           d.minRH, d.precipHours, d.precipIn, d.sow, d.stick,
                                           d.julian, d.year, d.greenup, d.freeze, d.herbGreen,
                                           d.woodyGreen, d.season, d.wetFlag, d.snowFlag, &o.mc1,
                                           &o.mc10, &o.stage, &o.pct, &o.x1000, &o.wet),
              1);
    return o;
}

// Climate class 2, green-up day 120, freeze day 280, latitude 45, perennial
// herbs; start moistures 15 and 20, drought index 100, 30 inches a year.
void InitStation(CTarvex& t, short version = 78, short climateClass = 2, short fm1Eq10 = 0,
                 short kbdiStart = 100, short herbAnnual = 0)
{
    // The ASSERT macros return from this helper only, which is why it is void; a failed setup is
    // reported, but the calling test goes on.
    ASSERT_EQ(t.iInitialize(version, climateClass, 280, 120, 45, herbAnnual, 0, fm1Eq10, 15, 20,
                            kbdiStart, 30.0),
              1);
    ASSERT_EQ(t.iSetFuelModel('G', 0), 1);
}

// Exact comparison suits this check, because both stations are expected to run the same arithmetic
// on the same inputs, leaving no rounding difference to allow for.
void ExpectSame(const Out& a, const Out& b, int day)
{
    EXPECT_DOUBLE_EQ(a.mc1, b.mc1) << "day " << day;
    EXPECT_DOUBLE_EQ(a.mc10, b.mc10) << "day " << day;
    EXPECT_DOUBLE_EQ(a.mc100, b.mc100) << "day " << day;
    EXPECT_DOUBLE_EQ(a.mc1000, b.mc1000) << "day " << day;
    EXPECT_DOUBLE_EQ(a.herb, b.herb) << "day " << day;
    EXPECT_DOUBLE_EQ(a.wood, b.wood) << "day " << day;
    EXPECT_EQ(a.stage, b.stage) << "day " << day;
    EXPECT_DOUBLE_EQ(a.pct, b.pct) << "day " << day;
    EXPECT_DOUBLE_EQ(a.x1000, b.x1000) << "day " << day;
    EXPECT_EQ(a.wet, b.wet) << "day " << day;
    EXPECT_EQ(a.kbdi, b.kbdi) << "day " << day;
}

// A season of weather from a formula: warm dry summers, cold winters, a
// rain day every ninth day.
Day WeatherOf(int year, int julian)
{
    const double kPi = 3.14159265358979;
    // The sine peaks about 91 days after day 110, near day 201, when the base temperature reaches
    // 82 F; half a year away it falls to about 22 F.
    const double seasonal = std::sin(2 * kPi * (julian - 110) / 365.0);
    const double wobble = std::sin(julian * 1.7 + year);
    Day d;
    d.year = static_cast<short>(year);
    d.julian = static_cast<short>(julian);
    d.tempF = static_cast<short>(52 + 30 * seasonal + 6 * wobble);
    d.rh = static_cast<short>(std::clamp(45 - 20 * seasonal + 12 * std::cos(julian * 0.9), 5.0,
                                         100.0));
    d.maxTF = static_cast<short>(d.tempF + 8);
    d.minTF = static_cast<short>(d.tempF - 22);
    // The extremes are derived from the reading and kept within 3 to 100 percent, so maximum,
    // reading and minimum stay in order on every day.
    d.maxRH = static_cast<short>(std::min(100, d.rh + 40));
    d.minRH = static_cast<short>(std::max(3, d.rh - 8));
    const bool rain = (julian + year) % 9 == 0;
    // Dry days cycle through codes 0 to 3 and rain days take 6. Rain amounts run from 0.05 to 0.53
    // inch, so some fall under the tenth of an inch that the wet flag needs and others exceed it.
    d.sow = static_cast<short>(rain ? 6 : julian % 4);
    d.precipIn = rain ? 0.05 + 0.12 * (julian % 5) : 0.0;
    return d;
}

short WindOf(int julian) { return static_cast<short>(4 + julian % 14); }

// The plain four-year rule is enough for the years the tests use.
int DaysIn(int year) { return year % 4 == 0 ? 366 : 365; }

TEST(DailyMoisture, FirstStepReinitialisesFromStartValues)
{
    CTarvex t;
    InitStation(t);
    const Out o = Step(t, Day{});
    const RatingState& s = *t.State();

    // Values worked out by hand from the day's weather and the start values.
    EXPECT_NEAR(o.mc100, 12.8248799098813, 1e-9);
    EXPECT_NEAR(o.mc1000, 19.47878994946206, 1e-9);
    EXPECT_NEAR(o.mc1, 4.4059048249999995, 1e-9);
    EXPECT_NEAR(o.mc10, 6.089699841976261, 1e-9);
    // The start value of 100 plus one warm, rainless day of drying.
    EXPECT_EQ(o.kbdi, 109);

    // The histories hold seven days with the newest last. A restart fills them with the 1000-hr
    // start value, then the day's own result goes into the last slot.
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(s.m_dMC1000Hist[i], 20.0) << i;
        EXPECT_DOUBLE_EQ(s.m_dBndry1000Hist[i], 20.0) << i;
    }
    EXPECT_DOUBLE_EQ(s.m_dMC1000Hist[6], o.mc1000);
    EXPECT_DOUBLE_EQ(o.x1000, o.mc1000);

    // Day 150 lies after the green-up window, yet no green-up has run this
    // year: the day becomes the first day of a green-up.
    EXPECT_EQ(o.stage, 2);
    EXPECT_NEAR(o.pct, 100.0 / 14.0, 1e-9);
    // The herbs have covered one fourteenth of the way from the 1-hr moisture to the green value.
    // The woody moisture on the next line is not at that fraction: it already stands near its full
    // green level.
    EXPECT_NEAR(o.herb, 16.427130144104922, 1e-9);
    EXPECT_NEAR(o.wood, 154.72607758558888, 1e-9);
    EXPECT_EQ(s.m_nGreenUpDone, 1);
    EXPECT_EQ(s.m_nGreenStartJulian, 150);

    // These fields are what the next call compares itself with for gaps, yesterday's rain and the
    // change in X1000, so the step has to leave them at today's values.
    EXPECT_EQ(s.m_nLastYear, 2001);
    EXPECT_EQ(s.m_nLastJulian, 150);
    EXPECT_EQ(s.m_nPrevStage, 2);
    EXPECT_DOUBLE_EQ(s.m_dPrevMC1000, o.mc1000);
    EXPECT_DOUBLE_EQ(s.m_dPrevMC100, o.mc100);
}

TEST(DailyMoisture, RainDayFollowsOnFromTheDayBefore)
{
    CTarvex t;
    InitStation(t);
    const Out first = Step(t, Day{});
    Day rain;
    rain.julian = 151;
    rain.tempF = 60;
    rain.rh = 80;
    rain.maxTF = 65;
    rain.maxRH = 100;
    rain.minTF = 50;
    rain.minRH = 70;
    rain.precipHours = 3;
    rain.precipIn = 0.3;
    rain.sow = 6;
    const Out o = Step(t, rain);
    const RatingState& s = *t.State();

    EXPECT_NEAR(o.mc100, 15.447431105509521, 1e-9);
    EXPECT_NEAR(o.mc1000, 19.75642690897831, 1e-9);
    EXPECT_NEAR(s.m_dBndry1000Hist[6], 26.33461120147896, 1e-9);
    // Yesterday's result has moved down one slot, and the oldest slot still holds a start value.
    EXPECT_DOUBLE_EQ(s.m_dMC1000Hist[5], first.mc1000);
    EXPECT_DOUBLE_EQ(s.m_dMC1000Hist[0], 20.0);
    // The net tenth of an inch takes 10 off 109, leaving 99, and the day's drying adds 3.
    EXPECT_EQ(o.kbdi, 102);  // 0.1 inch net rain, then drying at 65 F
    EXPECT_EQ(s.m_nPrevKBDI, 109);
    EXPECT_DOUBLE_EQ(o.mc1, 35.0);
    EXPECT_DOUBLE_EQ(o.mc10, 35.0);
    EXPECT_EQ(s.m_nSOW, 6);
    // Kept so that the next day can tell whether yesterday's rain still wets the fuels.
    EXPECT_DOUBLE_EQ(s.m_dPrevPrecip, 0.3);
}

TEST(DailyMoisture, NegativeStartingIndexRestartsAtOneHundred)
{
    CTarvex t;
    InitStation(t, 78, 2, 0, -5);
    Day cool;
    // Too cool for any drying, so the index shows the replacement start value itself.
    cool.tempF = 40;
    cool.maxTF = 45;
    EXPECT_EQ(Step(t, cool).kbdi, 100);
}

struct GapCase
{
    const char* name;
    short lastYear, lastJulian, year, julian, reinit;
    bool gap;
};

class GapTest : public ::testing::TestWithParam<GapCase> {};

TEST_P(GapTest, ReinitialisesOnlyAfterAGap)
{
    const GapCase c = GetParam();
    CTarvex t;
    InitStation(t);
    Day first;
    first.year = c.lastYear;
    first.julian = c.lastJulian;
    Step(t, first);

    // Mark the carried state so that a restart shows.
    RatingState& s = *t.State();
    // The marks differ from what a restart would write: 33 against the start value 20, and 400
    // against the start index 100. On an ordinary step the history shifts by one and slot 0 still
    // reads 33.
    std::fill(std::begin(s.m_dMC1000Hist), std::end(s.m_dMC1000Hist), 33.0);
    s.m_nKBDI = 400;
    s.m_dMCWood = 90;

    Day next;
    next.year = c.year;
    next.julian = c.julian;
    next.reinit = c.reinit;
    next.tempF = 40;  // no drying of the drought index
    next.maxTF = 45;
    const Out o = Step(t, next);
    EXPECT_DOUBLE_EQ(s.m_dMC1000Hist[0], c.gap ? 20.0 : 33.0);
    EXPECT_EQ(o.kbdi, c.gap ? 100 : 400);
    EXPECT_EQ(s.m_nLastYear, c.year);
    EXPECT_EQ(s.m_nLastJulian, c.julian);
}

// The limit is 30 days, counted across new year: day 350 to day 15 is 15 + 15 = 30 and passes, day
// 16 makes 31 and restarts. An earlier year or a jump of two years restarts too. An earlier or
// repeated day within the same year does not, and the reinit argument forces a restart even on the
// very next day.
INSTANTIATE_TEST_SUITE_P(
    Days, GapTest,
    ::testing::Values(GapCase{"NewYearAfter365", 2001, 365, 2002, 1, 0, false},
                      GapCase{"NewYearAfter366", 2000, 366, 2001, 1, 0, false},
                      GapCase{"ThirtyDaysLater", 2001, 100, 2001, 130, 0, false},
                      GapCase{"ThirtyOneDaysLater", 2001, 100, 2001, 131, 0, true},
                      GapCase{"ThirtyDaysAcrossNewYear", 2001, 350, 2002, 15, 0, false},
                      GapCase{"ThirtyOneDaysAcrossNewYear", 2001, 350, 2002, 16, 0, true},
                      GapCase{"EarlierYear", 2001, 100, 2000, 100, 0, true},
                      GapCase{"TwoYearsLater", 2001, 360, 2003, 1, 0, true},
                      GapCase{"EarlierDaySameYear", 2001, 100, 2001, 50, 0, false},
                      GapCase{"SameDayRepeated", 2001, 100, 2001, 100, 0, false},
                      GapCase{"ForcedRestart", 2001, 100, 2001, 101, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DailyMoisture, RepeatedDayShiftsTheHistoriesAgain)
{
    CTarvex t;
    InitStation(t);
    Step(t, Day{});
    const RatingState& s = *t.State();
    const double first = s.m_dMC1000Hist[6];
    // The step does not recognise a day it has already run. Calling it twice pushes the first
    // result down a slot as if a day had passed, so a caller must not repeat a day just to read
    // its values.
    const Out again = Step(t, Day{});
    EXPECT_DOUBLE_EQ(s.m_dMC1000Hist[5], first);
    EXPECT_DOUBLE_EQ(s.m_dMC1000Hist[6], again.mc1000);
}

struct WetCase
{
    const char* name;
    short version;
    double prevPrecip;
    short lastYear, lastJulian;
    double precip;
    short year, julian;
    int want;
};

class WetFlagTest : public ::testing::TestWithParam<WetCase> {};

TEST_P(WetFlagTest, FollowsRainAmounts)
{
    const WetCase c = GetParam();
    CTarvex t;
    InitStation(t, c.version);
    Day yesterday;
    yesterday.year = c.lastYear;
    yesterday.julian = c.lastJulian;
    yesterday.precipIn = c.prevPrecip;
    // This first step exists only to store its rain and date; the wet flag is judged on the second
    // one.
    Step(t, yesterday);

    Day today;
    today.year = c.year;
    today.julian = c.julian;
    today.precipIn = c.precip;
    const Out o = Step(t, today);
    EXPECT_EQ(o.wet, c.want);
    EXPECT_EQ(t.State()->m_nWetFlag, c.want);
    if (c.version == 88 && c.want == 1) {
        EXPECT_DOUBLE_EQ(o.mc1, o.mc10);  // wet fine fuels take the 10-hr value
    }
}

// Today's rain must exceed 0.1 inch; exactly 0.1 stays dry. Yesterday's 0.2 inch counts only if
// the stored day is the one directly before, so day 148 is too old for day 150. Across new year
// day 365 leads to day 1 but day 364 does not. Version 78 reports 0 even with half an inch on both
// days.
INSTANTIATE_TEST_SUITE_P(
    Days, WetFlagTest,
    ::testing::Values(WetCase{"TenthOfAnInchIsDry", 88, 0, 2001, 149, 0.1, 2001, 150, 0},
                      WetCase{"MoreThanATenthIsWet", 88, 0, 2001, 149, 0.11, 2001, 150, 1},
                      WetCase{"YesterdaysRainNextDay", 88, 0.2, 2001, 149, 0, 2001, 150, 1},
                      WetCase{"YesterdaysRainTwoDaysBack", 88, 0.2, 2001, 148, 0, 2001, 150, 0},
                      WetCase{"RainOnNewYearsEve", 88, 0.2, 2001, 365, 0, 2002, 1, 1},
                      WetCase{"RainOnDecember30", 88, 0.2, 2001, 364, 0, 2002, 1, 0},
                      WetCase{"NeverUnder1978", 78, 0.5, 2001, 149, 0.5, 2001, 150, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Heavy fuel moistures of one day from a fixed state.
struct Heavy
{
    double mc100, mc1000;
};

// Calls the heavy fuel routine on a bare block, bypassing CTarvex, so that two calls differ only
// in the arguments a test varies. Both histories are level at 18, and the temperature extremes are
// set 10 above and 20 below the reading.
Heavy HeavyDay(int climateClass, int tempF, int maxRH, int minRH, int precipHours,
               double precipIn, int sow = 0, int wetFlag = 0, int snowFlag = 0)
{
    RatingState s;
    s.m_nClimateClass = climateClass;
    s.m_nLatitude = 40;
    s.m_dPrevMC100 = 14;
    std::fill(std::begin(s.m_dMC1000Hist), std::end(s.m_dMC1000Hist), 18.0);
    std::fill(std::begin(s.m_dBndry1000Hist), std::end(s.m_dBndry1000Hist), 18.0);
    // The routine takes the snow flag before the wet flag, the reverse of this helper and of
    // CalcFineDeadMoisture. All of them are integers, so the compiler would not notice a swap.
    s.CalcHeavyDeadMoisture(tempF, 40, tempF + 10, maxRH, tempF - 20, minRH, 180, precipHours,
                            sow, snowFlag, wetFlag, precipIn);
    return {s.m_dMC100, s.m_dMC1000};
}

TEST(DailyMoisture, DurationComesFromTheAmountWhenNotGiven)
{
    const struct
    {
        int climateClass;
        double amount;
        // The rows fit one hour per 0.25 inch in classes 1 and 2 and per 0.05 inch in classes 3
        // and 4, rounded up: 0.26 inch gives 2. The count stops at 8, where 2.5 inches would
        // otherwise give 10.
        int hours;
    } cases[] = {{1, 0.25, 1}, {2, 0.26, 2}, {2, 1.0, 4}, {2, 2.5, 8},
                 {3, 0.05, 1}, {4, 0.06, 2}, {3, 0.5, 8}};
    for (const auto& c : cases) {
        // Zero hours asks for the estimate. Passing the expected hours with the same amount must
        // then give identical moistures, which checks the duration without access to it.
        const Heavy estimated = HeavyDay(c.climateClass, 60, 80, 30, 0, c.amount);
        const Heavy given = HeavyDay(c.climateClass, 60, 80, 30, c.hours, c.amount);
        EXPECT_DOUBLE_EQ(estimated.mc100, given.mc100)
            << "class " << c.climateClass << " amount " << c.amount;
        EXPECT_DOUBLE_EQ(estimated.mc1000, given.mc1000)
            << "class " << c.climateClass << " amount " << c.amount;
    }
    // A duration that is given is kept.
    const Heavy kept = HeavyDay(2, 60, 80, 30, 5, 0.25);
    const Heavy one = HeavyDay(2, 60, 80, 30, 1, 0.25);
    EXPECT_NE(kept.mc100, one.mc100);
}

TEST(DailyMoisture, WetAndSnowFlagsSaturateAndSetTheDuration)
{
    const struct
    {
        // The wet flag acts only when the weather code is not already rain. It then saturates the
        // air and replaces the given 3 hours by 2, 4, 6 or 8 as the temperature rises from 38
        // through 45 and 55 to 70 F. The snow flag saturates as well, even under code 6, and drops
        // the given 5 hours, so the duration comes from the amount alone.
        const char* name;
        int wetFlag, snowFlag, sow, tempF, hours;
        double amount;
        bool saturated;
        int wantHours;
    } cases[] = {
        {"wet row on a rain day changes nothing", 1, 0, 6, 55, 3, 0, false, 3},
        {"wet row on a clear day", 1, 0, 0, 55, 3, 0, true, 6},
        {"wet row, cold", 1, 0, 0, 38, 3, 0, true, 2},
        {"wet row, cool", 1, 0, 1, 45, 3, 0, true, 4},
        {"wet row, warm", 1, 0, 2, 70, 3, 0, true, 8},
        {"snow at 35 F, no amount", 0, 1, 6, 35, 5, 0, true, 0},
        {"snow at 35 F, duration from the amount", 0, 1, 6, 35, 5, 0.25, true, 1},
    };
    for (const auto& c : cases) {
        const Heavy flagged = HeavyDay(2, c.tempF, 80, 30, c.hours, c.amount, c.sow, c.wetFlag,
                                       c.snowFlag);
        const int rh = c.saturated ? 100 : 0;
        // The reference run passes the expected conditions openly: both humidity extremes at 100,
        // the wanted hours, no flags. Matching it shows that a flag does nothing beyond changing
        // those inputs.
        const Heavy plain = c.saturated ? HeavyDay(2, c.tempF, rh, rh, c.wantHours, 0, c.sow)
                                        : HeavyDay(2, c.tempF, 80, 30, c.wantHours, 0, c.sow);
        EXPECT_DOUBLE_EQ(flagged.mc100, plain.mc100) << c.name;
        EXPECT_DOUBLE_EQ(flagged.mc1000, plain.mc1000) << c.name;
    }
}

TEST(DailyMoisture, MissingHumidityExtremesAreEstimated)
{
    // 80 F at 30 percent, 50 to 85 F: 85 and 25 percent.
    const auto run = [](int maxRH, int minRH) {
        RatingState s;
        s.m_nClimateClass = 2;
        s.m_nLatitude = 45;
        s.m_dPrevMC100 = 15;
        s.CalcHeavyDeadMoisture(80, 30, 85, maxRH, 50, minRH, 150, 0, 0, 0, 0, 0);
        return s.m_dMC100;
    };
    // A humidity of 0 stands for a missing reading, so both extremes are worked out from the
    // current temperature and humidity and the day's temperature range.
    EXPECT_DOUBLE_EQ(run(0, 0), run(85, 25));
    EXPECT_DOUBLE_EQ(run(70, 0), run(85, 25));  // both replaced when one is missing
    EXPECT_NE(run(70, 25), run(85, 25));
}

TEST(DailyMoisture, MissingTemperatureExtremesUseTheClimateClass)
{
    RatingState a;
    a.m_nClimateClass = 2;
    a.m_dPrevMC100 = 15;
    // Copied before the class is changed, so the class is the only difference between the two
    // blocks.
    RatingState b = a;
    b.m_nClimateClass = 3;
    a.CalcHeavyDeadMoisture(80, 30, -10000, 0, -10000, 0, 150, 0, 0, 0, 0, 0);
    b.CalcHeavyDeadMoisture(80, 30, -10000, 0, -10000, 0, 150, 0, 0, 0, 0, 0);
    // Shows that the -10000 markers are replaced before they can reach the equations and spoil the
    // result.
    EXPECT_TRUE(std::isfinite(a.m_dMC100));
    EXPECT_GT(b.m_dMC100, a.m_dMC100);  // 23 instead of 15 at night
}

TEST(DailyMoisture, StickReadingOverridesWeatherAndFlags)
{
    // Returns the 1-hr and 10-hr moistures for fixed weather of 70 F and 40 percent and a 100-hr
    // moisture of 12. A stick value of 0 means that there is no reading.
    const auto fine = [](int sow, int wetFlag, int snowFlag, double stick) {
        RatingState s;
        s.m_dMC100 = 12;
        s.CalcFineDeadMoisture(70, 40, sow, wetFlag, snowFlag, stick);
        return std::pair{s.m_dMC1, s.m_dMC10};
    };
    // A stick reading becomes the 10-hr moisture, but not below 2.
    EXPECT_DOUBLE_EQ(fine(3, 0, 0, 1.5).second, 2.0);

    // sow 3 and sow 6 share their fuel-level conditions; with a stick the
    // rain code and both flags have no effect.
    const auto plain = fine(3, 0, 0, 8.0);
    EXPECT_DOUBLE_EQ(plain.second, 8.0);
    // Recovers the equilibrium value from the result without a stick, which is 1.03 times it. With
    // a stick the 1-hr value weights that equilibrium four to one against the reading.
    const double e = fine(3, 0, 0, 0).first / 1.03;
    EXPECT_NEAR(plain.first, (4 * e + 8.0) / 5, 1e-12);
    for (const auto& other : {fine(6, 0, 0, 8.0), fine(3, 1, 0, 8.0), fine(3, 0, 1, 8.0)}) {
        EXPECT_DOUBLE_EQ(other.first, plain.first);
        EXPECT_DOUBLE_EQ(other.second, plain.second);
    }

    // Without a stick they soak the fine fuels.
    for (const auto& wet : {fine(6, 0, 0, 0), fine(3, 1, 0, 0), fine(3, 0, 1, 0)}) {
        EXPECT_DOUBLE_EQ(wet.first, 35.0);
        EXPECT_DOUBLE_EQ(wet.second, 35.0);
    }
    const auto dry = fine(3, 0, 0, 0);
    // The 10-hr class leans on the slower 100-hr class for a fifth of its value, here 2.4 points
    // of it.
    EXPECT_NEAR(dry.second, 0.2 * 12 + 0.8 * dry.first, 1e-12);
}

TEST(DailyMoisture, WetRowOnRainDayStillSoaksFineFuels)
{
    CTarvex t;
    InitStation(t);
    Day d;
    d.sow = 6;
    // For the heavy fuels a wet flag on top of a rain code changes nothing, but the fine fuels
    // must still come out soaked.
    d.wetFlag = 1;
    const Out o = Step(t, d);
    EXPECT_DOUBLE_EQ(o.mc1, 35.0);
    EXPECT_DOUBLE_EQ(o.mc10, 35.0);
}

TEST(DailyMoisture, OneHourEqualsTenHourUnder1988Option)
{
    CTarvex t;
    InitStation(t, 88, 2, 1);
    for (int julian = 100; julian < 200; ++julian) {
        Day d = WeatherOf(2001, julian);
        d.season = 2;
        // Every seventh day has a stick reading, so the equality is tested for measured and for
        // computed 10-hr values alike.
        if (julian % 7 == 0)
            d.stick = 6.5;
        const Out o = Step(t, d);
        EXPECT_DOUBLE_EQ(o.mc1, o.mc10) << julian;
    }
}

TEST(DailyMoisture, EntryPointsAgree)
{
    // Four separate stations, because each builds up its own history: one pair runs without any
    // flag, the other with the wet flag. Sharing a station between the pairs would mix the two
    // histories.
    CTarvex moist, wetOnly, both, bothFlagged;
    for (CTarvex* t : {&moist, &wetOnly, &both, &bothFlagged})
        InitStation(*t, 88);
    for (int julian = 60; julian < 140; ++julian) {
        Day d = WeatherOf(2001, julian);
        d.season = 2;
        d.herbGreen = 15;
        const Out a = Step(moist, d, Entry::Moist);
        const Out b = Step(both, d, Entry::WetSnow);
        ExpectSame(a, b, julian);

        // The wet flag entry acts as the full one with no snow.
        d.wetFlag = julian % 5 == 0;
        const Out c = Step(wetOnly, d, Entry::WetFlag);
        const Out e = Step(bothFlagged, d, Entry::WetSnow);
        ExpectSame(c, e, julian);
    }
}

TEST(ReducedMoisture, StepsOnlyTheFineFuels)
{
    CTarvex t;
    InitStation(t, 88);
    for (int julian = 100; julian <= 110; ++julian) {
        Day d = WeatherOf(2001, julian);
        d.season = 3;
        d.herbGreen = 12;
        d.woodyGreen = 12;
        // Rain is taken out so that no stored amount from the last daily step can wet the hour
        // that follows.
        d.precipIn = 0;
        Step(t, d);
    }
    // A full copy of the block, since the reduced step changes the same object and its outputs do
    // not include the heavy or live fuels.
    const RatingState before = *t.State();

    Day hour;
    hour.julian = 111;
    hour.year = 2001;
    hour.tempF = 88;
    hour.rh = 15;
    // A clear-sky code together with 0.3 inch, so the wet result below can only come from the
    // amount.
    hour.sow = 0;
    hour.season = 3;
    hour.precipIn = 0.3;
    hour.maxTF = hour.minTF = -10000;  // ignored
    const Out o = StepHour(t, hour);
    const RatingState& s = *t.State();

    EXPECT_EQ(s.m_nKBDI, before.m_nKBDI);
    EXPECT_DOUBLE_EQ(s.m_dMC100, before.m_dMC100);
    EXPECT_DOUBLE_EQ(s.m_dMC1000, before.m_dMC1000);
    EXPECT_DOUBLE_EQ(s.m_dMCHerb, before.m_dMCHerb);
    EXPECT_DOUBLE_EQ(s.m_dMCWood, before.m_dMCWood);
    EXPECT_DOUBLE_EQ(s.m_dPrevMC100, before.m_dPrevMC100);
    EXPECT_DOUBLE_EQ(s.m_dPrevX1000, before.m_dPrevX1000);
    EXPECT_DOUBLE_EQ(s.m_dMC1000Hist[6], before.m_dMC1000Hist[6]);

    // 0.3 inch wets the fuels under 1988: the 1-hr value is the 10-hr one,
    // which uses the 100-hr moisture of the last day.
    EXPECT_EQ(o.wet, 1);
    EXPECT_DOUBLE_EQ(o.mc1, o.mc10);
    EXPECT_EQ(o.stage, before.m_nStage);
    EXPECT_DOUBLE_EQ(o.x1000, before.m_dX1000);
    EXPECT_EQ(s.m_nLastJulian, 111);
    EXPECT_EQ(s.m_nSOW, 0);

    // The hour moved the last day: the next day sees its rain.
    Day next = WeatherOf(2001, 112);
    next.precipIn = 0;
    next.season = 3;
    // No rain of its own and the day after 111, so the wet flag must come from the 0.3 inch stored
    // by the hourly step.
    EXPECT_EQ(Step(t, next).wet, 1);
}

TEST(ReducedMoisture, GapRestartsDeadFuelsButNotDroughtOrLiveFuels)
{
    CTarvex t;
    InitStation(t);
    for (int julian = 150; julian <= 160; ++julian)
        Step(t, WeatherOf(2001, julian));
    const RatingState before = *t.State();

    // Forty days after day 160, beyond the 30-day limit. Neither that day nor its weather code
    // brings rain, so the fine fuels are computed and not soaked.
    Day hour = WeatherOf(2001, 200);
    StepHour(t, hour);
    const RatingState& s = *t.State();
    // The dead fuels return to the start moistures of the station, 15 and 20. Drought index and
    // live fuels stay as they were, because this step does not compute them and could not rebuild
    // them.
    EXPECT_DOUBLE_EQ(s.m_dMC100, 15.0);
    EXPECT_DOUBLE_EQ(s.m_dMC1000Hist[0], 20.0);
    EXPECT_EQ(s.m_nKBDI, before.m_nKBDI);
    EXPECT_DOUBLE_EQ(s.m_dMCHerb, before.m_dMCHerb);
    EXPECT_DOUBLE_EQ(s.m_dMCWood, before.m_dMCWood);
    // The fine fuel calculation runs after the restart: it uses the restored 15, not the 100-hr
    // moisture left from day 160.
    EXPECT_NEAR(s.m_dMC10, 0.2 * 15.0 + 0.8 * s.m_dMC1, 1e-12);
}

// A whole season through the moisture step, the indexes and the ignition
// component, the way the climatology runs a station.
struct SeasonDay
{
    Out moist;
    double ros, erc, flame;
    int sc, fireClass, bi, ic;
    short sow;
};

// Steps each day of the given years in order on one station, with no break at new year, and
// returns one record per day, so index i is day i + 1 of the run. With seasons set it also
// supplies the season and greenness codes that the 1988 model works from.
std::vector<SeasonDay> RunYears(CTarvex& t, int firstYear, int years, bool seasons)
{
    std::vector<SeasonDay> run;
    for (int year = firstYear; year < firstYear + years; ++year) {
        for (int julian = 1; julian <= DaysIn(year); ++julian) {
            Day d = WeatherOf(year, julian);
            if (seasons) {
                // Days 60 to 151 are spring, 152 to 243 summer, 244 to 334 fall, and the rest
                // winter.
                d.season = julian < 60 || julian > 334 ? 1 : julian < 152 ? 2 : julian < 244 ? 3 : 4;
                d.herbGreen = d.season == 2 ? 20 : d.season == 3 ? 10 : 0;
                d.woodyGreen = d.season == 1 ? 0 : 15;
            }
            SeasonDay day{};
            day.sow = d.sow;
            day.moist = Step(t, d);
            // The indexes take no moisture arguments and read what the step above left in the
            // station, so the order matters. The ignition component below needs the 1-hr moisture
            // and the spread component from these two calls.
            EXPECT_EQ(t.iCalcIndexes(WindOf(julian), 1, &day.ros, &day.sc, &day.erc, &day.flame,
                                     &day.fireClass, &day.bi),
                      1)
                << year << "/" << julian;
            EXPECT_EQ(t.iCalcIC(d.tempF, d.sow, day.moist.mc1, day.sc, &day.ic), 1)
                << year << "/" << julian;
            run.push_back(day);
        }
    }
    return run;
}

// Under 1988 the season model has no floor at the 1-hr moisture, and a rain
// code alone does not soak the 1-hr class.
void ExpectSaneDay(const SeasonDay& d, int i, bool nfdrs88)
{
    const Out& m = d.moist;
    // The ASSERT leaves this function for the failing day only; the caller's loop goes on with the
    // next day.
    for (double v : {m.mc1, m.mc10, m.mc100, m.mc1000, m.herb, m.wood, m.x1000, d.erc, d.ros})
        ASSERT_TRUE(std::isfinite(v)) << "day " << i;
    EXPECT_GT(m.mc1, 0) << i;
    EXPECT_LE(m.mc1, 40) << i;
    EXPECT_GT(m.mc100, 0) << i;
    EXPECT_GT(m.mc1000, 0) << i;
    if (!nfdrs88) {
        EXPECT_GE(m.herb, m.mc1) << i;
    }
    EXPECT_LE(m.herb, 250) << i;
    // 60 is the dormant woody floor of climate class 2, which InitStation uses by default; a
    // station of another class would need its own limit.
    EXPECT_GE(m.wood, 60) << i;
    EXPECT_LE(m.wood, 200) << i;
    EXPECT_GE(m.x1000, 2) << i;
    EXPECT_GE(m.kbdi, 0) << i;
    EXPECT_LE(m.kbdi, 800) << i;
    EXPECT_GE(d.sc, 0) << i;
    EXPECT_GE(d.erc, 0) << i;
    EXPECT_GE(d.ic, 0) << i;
    EXPECT_LE(d.ic, 100) << i;
    if (d.sow == 6) {
        EXPECT_DOUBLE_EQ(m.mc10, 35.0) << i;
        if (!nfdrs88) {
            EXPECT_DOUBLE_EQ(m.mc1, 35.0) << i;
        }
        // Under a rain code nothing spreads or ignites, whichever version is in use.
        EXPECT_EQ(d.sc, 0) << i;
        EXPECT_EQ(d.bi, 0) << i;
        EXPECT_EQ(d.ic, 0) << i;
    }
}

TEST(MoistureSeason, NfdrsNinetySeventyEightStation)
{
    CTarvex t;
    InitStation(t);
    const std::vector<SeasonDay> run = RunYears(t, 2001, 3, false);
    ASSERT_EQ(run.size(), 365u * 3);

    int greenUpDays = 0;
    std::set<int> stages;
    for (size_t i = 0; i < run.size(); ++i) {
        ExpectSaneDay(run[i], static_cast<int>(i), false);
        // Works because 2001 to 2003 contain no leap year; other years would shift the day
        // numbers.
        const int julian = static_cast<int>(i % 365) + 1;
        const int stage = run[i].moist.stage;
        stages.insert(stage);
        if (i < 365 && stage == 2)
            ++greenUpDays;
        if (julian < 120) {
            // Holds in the second and third year as well, which requires the new year to clear the
            // stage left by the previous winter.
            EXPECT_EQ(stage, 1) << i;
        }
        // The 1000-hr class moves slowly, across new year too.
        if (i > 0) {
            EXPECT_LT(std::fabs(run[i].moist.mc1000 - run[i - 1].moist.mc1000), 3.0) << i;
        }
    }
    // Climate class 2: fourteen days, the last of which ends the green-up.
    EXPECT_EQ(greenUpDays, 13);
    // Index 119 is day 120, the first of the fourteen. Index 132 is day 133, the fourteenth, which
    // already reports the stage that follows, so only thirteen days show stage 2.
    EXPECT_EQ(run[119].moist.stage, 2);
    EXPECT_NE(run[132].moist.stage, 2);
    for (int stage : {1, 2, 4, 6})
        EXPECT_TRUE(stages.count(stage)) << stage;

    // Summer burns hotter than the wet end of winter.
    const auto ercAt = [&](int julian) { return run[julian - 1].erc; };
    EXPECT_GT(ercAt(200), ercAt(60));
    EXPECT_GT(run[199].moist.kbdi, run[59].moist.kbdi);
}

TEST(MoistureSeason, NfdrsNinetyEightyEightSeasons)
{
    CTarvex t;
    InitStation(t, 88);
    const std::vector<SeasonDay> run = RunYears(t, 2004, 2, true);
    ASSERT_EQ(run.size(), 366u + 365u);
    for (size_t i = 0; i < run.size(); ++i) {
        ExpectSaneDay(run[i], static_cast<int>(i), true);
        // The first year is a leap year, so index 365 is its day 366 and index 366 becomes day 1
        // of 2005.
        const int julian = i < 366 ? static_cast<int>(i) + 1 : static_cast<int>(i) - 365;
        if (julian < 60 || julian > 334) {
            // In winter the herbs count as dead fuel and equal the 1-hr moisture exactly, and the
            // shrubs rest at their floor, whatever the weather.
            EXPECT_DOUBLE_EQ(run[i].moist.herb, run[i].moist.mc1) << i;
            EXPECT_DOUBLE_EQ(run[i].moist.wood, 60.0) << i;
        }
        if (run[i].moist.wet == 1) {
            EXPECT_DOUBLE_EQ(run[i].moist.mc1, run[i].moist.mc10) << i;
        }
    }
}

}  // namespace
