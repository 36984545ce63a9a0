/*
 * Drives the live fuel moisture step of RatingState one day at a time and checks herb and woody
 * moisture, growth stage, frost count and X1000 afterwards. The fixture holds one state block:
 * Reset gives it a known start, a test overwrites the fields it cares about, and Day runs the step
 * and then moves today's results into the previous-day fields. The stages asserted are 1 before
 * green-up, 2 green-up, 3 green, 4 transition, 5 cured and 6 frozen. A derived fixture exercises
 * the season-code model that version 88 selects for positive season codes.
 */
#include "rating/RatingState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The live fuel step on a bare state block: climate class 1, green-up on
// day 100, freeze date 250, perennial herbs, a steady 1000-hr moisture of 20.
class LiveFuel : public ::testing::Test
{
protected:
    // Replaces the whole block first, so a loop that calls this per case carries nothing over. The
    // stage goes into m_nPrevStage because the stage model continues from yesterday's stage and
    // writes m_nStage itself.
    void Reset(int climateClass, int stage, int version = 78)
    {
        s = RatingState{};
        s.m_nVersion = version;
        s.m_nClimateClass = climateClass;
        s.m_nGreenJulian = 100;
        s.m_nFreezeJulian = 250;
        // Equals the default year of Day, so an ordinary step is not taken for the start of a new
        // year.
        s.m_nLastYear = 2001;
        s.m_nPrevStage = stage;
        s.m_dMC1 = 6;
        // Today's and yesterday's values start equal, which makes the daily change zero and keeps
        // X1000 at 20 until a test alters one of them.
        s.m_dMC1000 = s.m_dPrevMC1000 = 20;
        s.m_dX1000 = s.m_dPrevX1000 = 20;
        s.m_dMCHerb = 150;
        s.m_dMCWood = 100;
    }

    void SetUp() override { Reset(1, 1); }

    // One day of the live step, then the carry-over the daily step does.
    void Day(int julian, int minTF = 50, int maxTF = 80, int signal = 0, int freeze = 0,
             int year = 2001)
    {
        RatingState::DayInputs in{};
        in.julianDay = julian;
        in.year = year;
        in.tempF = maxTF;
        in.maxTF = maxTF;
        in.minTF = minTF;
        in.greenupToday = signal;
        in.freezeToday = freeze;
        s.CalcLiveMoisture(in);
        // The carry-over has to come after the calculation, which works from yesterday's values. A
        // test that wants a particular previous value must therefore set it before calling Day.
        s.m_dPrevMC1000 = s.m_dMC1000;
        s.m_dPrevX1000 = s.m_dX1000;
        s.m_nPrevStage = s.m_nStage;
        s.m_nLastYear = year;
    }

    RatingState s;
};

TEST_F(LiveFuel, GreenUpTakesSevenDaysPerClimateClass)
{
    // Green target and woody target at X1000 and 1000-hr moisture 20.
    const struct
    {
        int climateClass;
        double green, woody, floor;
    } rows[] = {{1, 186, 162.5, 50}, {2, 180, 159, 60}, {3, 172.5, 155.5, 70}, {4, 163, 151, 80}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.climateClass);
        Reset(r.climateClass, 1);
        Day(99);
        EXPECT_EQ(s.m_nStage, 1);
        EXPECT_DOUBLE_EQ(s.m_dMCHerb, 6);
        EXPECT_DOUBLE_EQ(s.m_dGreenUpPct, 0);
        EXPECT_DOUBLE_EQ(s.m_dMCWood, r.floor);

        // Day 100 already counts as the first day, so class 1 shows 100/7, about 14.3 percent, on
        // day 100 and finishes on day 106; class 4 needs 28 days.
        const int length = 7 * r.climateClass;
        for (int i = 1; i <= length; ++i) {
            Day(99 + i);
            const double pct = i * 100.0 / length;
            EXPECT_NEAR(s.m_dGreenUpPct, pct, 1e-9) << i;
            // The last day reports 3 rather than 2, because the step that completes green-up goes
            // on into the green block.
            EXPECT_EQ(s.m_nStage, i < length ? 2 : 3) << i;
            EXPECT_NEAR(s.m_dMCWood, r.floor + (r.woody - r.floor) * pct / 100, 1e-9) << i;
            if (i < length) {
                EXPECT_NEAR(s.m_dMCHerb, 6 + (r.green - 6) * pct / 100, 1e-9) << i;
            }
        }
        EXPECT_NEAR(s.m_dMCHerb, r.green, 1e-9);
        EXPECT_EQ(s.m_nGreenUpDays, length);
        EXPECT_EQ(s.m_nGreenStartJulian, 100);
        EXPECT_EQ(s.m_nGreenUpDone, 1);
    }
}

TEST_F(LiveFuel, AnnualGreenUpEndsWithTheGreenValueTheSameDay)
{
    s.m_nHerbAnnual = 1;
    // Six of the seven days lift the herbs from 6 to 6 + 180 x 6/7, about 160.3, still short of
    // the green target.
    for (int julian = 100; julian < 106; ++julian)
        Day(julian);
    const double sixthDay = s.m_dMCHerb;
    ASSERT_LT(sixthDay, 186);
    Day(106);
    // The green-up block alone would reach 186; the green block holds
    // annuals at yesterday's value.
    EXPECT_EQ(s.m_nStage, 3);
    EXPECT_DOUBLE_EQ(s.m_dMCHerb, sixthDay);
}

TEST_F(LiveFuel, SignalStartsGreenUpEarlyAndColdNightsDoNotCount)
{
    Day(50, 20, 40, 1);
    EXPECT_EQ(s.m_nStage, 2);
    EXPECT_EQ(s.m_nGreenStartJulian, 50);
    // No signal is passed from here on, so one day of it must be enough to keep green-up going.
    // Days 50 to 55 make six of the seven days, which is why stage 2 still holds.
    for (int julian = 51; julian < 56; ++julian)
        Day(julian, 20, 40);
    EXPECT_EQ(s.m_nStage, 2);
    EXPECT_EQ(s.m_nFrostDays, 0);
}

TEST_F(LiveFuel, AnnualHerbsNeverRiseAndFollowOneHourWhenCured)
{
    Reset(1, 3);
    s.m_nHerbAnnual = 1;
    // The climb to 25 comes first so that the green value rises and the no-rise rule for annuals
    // is really put to the test; the fall to 5 then takes them through to cured.
    std::vector<double> mc1000 = {21, 22, 23, 24, 25};
    for (double m = 24; m >= 5; --m)
        mc1000.push_back(m);

    int julian = 150;
    int lastStage = 3;
    bool sawTransition = false;
    for (double m : mc1000) {
        const double yesterday = s.m_dMCHerb;
        s.m_dMC1000 = m;
        s.m_dMC1 = 4 + julian % 5;
        Day(julian++);
        EXPECT_GE(s.m_nStage, lastStage) << julian;
        // Equality with the 1-hr moisture is asked for from the second cured day on; the day that
        // enters stage 5 only has to respect the no-rise rule.
        if (s.m_nStage == 5 && lastStage == 5)
            EXPECT_DOUBLE_EQ(s.m_dMCHerb, s.m_dMC1) << julian;
        else
            EXPECT_LE(s.m_dMCHerb, yesterday) << julian;
        sawTransition = sawTransition || s.m_nStage == 4;
        lastStage = s.m_nStage;
    }
    EXPECT_TRUE(sawTransition);
    EXPECT_EQ(lastStage, 5);
}

TEST_F(LiveFuel, PerennialTransitionHeldBetween30And150)
{
    Reset(1, 4);
    s.m_dMC1000 = s.m_dPrevMC1000 = s.m_dX1000 = s.m_dPrevX1000 = 25;
    int julian = 150;
    for (int m = 25; m >= 2; --m) {
        s.m_dMC1000 = m;
        Day(julian++);
        // At 19 the rule gives 151.8 and is cut to 150, at 18 it gives 144.4 unchanged. At 3 it
        // gives 33.4, still transition; at 2 it gives 26, so the herbs stop at 30 and the stage
        // turns to 5.
        const double curing = 7.4 * m + 11.2;
        EXPECT_DOUBLE_EQ(s.m_dX1000, m);
        EXPECT_DOUBLE_EQ(s.m_dMCHerb, std::clamp(curing, 30.0, 150.0)) << m;
        EXPECT_EQ(s.m_nStage, curing <= 30 ? 5 : 4) << m;
    }
}

struct FrostCase
{
    const char* name;
    int stage, firstDay;
    std::vector<int> nights;
    int changesOn;  // index of the night that ends the stage, -1 for none
    // Read only when changesOn is not -1; the rows without a change hold 0 here.
    int newStage;
};

// LiveFuel already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FrostTest : public LiveFuel, public ::testing::WithParamInterface<FrostCase> {};

TEST_P(FrostTest, ColdNightsInTheWindow)
{
    const FrostCase& c = GetParam();
    Reset(1, c.stage);
    for (size_t i = 0; i < c.nights.size(); ++i) {
        Day(c.firstDay + static_cast<int>(i), c.nights[i]);
        // Stays true after the changing night, so the new stage must also survive the milder
        // nights that follow.
        const bool changed = c.changesOn >= 0 && static_cast<int>(i) >= c.changesOn;
        EXPECT_EQ(s.m_nStage, changed ? c.newStage : c.stage) << "night " << i;
        if (changed) {
            EXPECT_DOUBLE_EQ(s.m_dMCHerb, s.m_dMC1);
        }
    }
}

// A night counts at 32 F or below. In the first row 30, 28, 31, 32 and 29 count and 50 and 60
// neither count nor clear the tally, so index 6 is the fifth. A single 25 is enough alone. Cold
// matters after day 250 or before day 100, which leaves out days 150 to 155, and -999 is a missing
// reading, not a cold one.
INSTANTIATE_TEST_SUITE_P(
    Nights, FrostTest,
    ::testing::Values(
        FrostCase{"FifthColdNightAnySpacing", 3, 251, {30, 50, 28, 31, 60, 32, 29, 40}, 6, 6},
        FrostCase{"HardFrostAtOnce", 4, 260, {40, 25, 50}, 1, 6},
        FrostCase{"CuredFreezesToo", 5, 270, {32, 32, 32, 32, 32, 33}, 4, 6},
        FrostCase{"BeforeGreenDateBackToPreGreen", 3, 60, {20}, 0, 1},
        FrostCase{"OutsideTheWindow", 3, 150, {20, 20, 20, 20, 20, 20}, -1, 0},
        FrostCase{"MissingMinimum", 3, 260, {-999, -999, -999, -999, -999, -999}, -1, 0},
        FrostCase{"PreGreenIgnoresCold", 1, 10, {10, 10, 10, 10, 10, 10}, -1, 0},
        FrostCase{"GreenUpIgnoresCold", 2, 260, {20, 20, 20, 20, 20, 20}, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveFuel, DayThroughTwoBlocksCountsTwice)
{
    for (bool dropsToTransition : {false, true}) {
        Reset(1, 3);
        s.m_nFrostDays = 3;
        // With three nights on the count, a day that stays green adds one and ends at 4. A drop to
        // 58 passes from the green block into the transition block, each counts the same night,
        // and the total of 5 freezes the herbs and clears the counter.
        s.m_dMC1000 = dropsToTransition ? 10 : 20;  // X1000 10: green value 58
        Day(260, 30);
        EXPECT_EQ(s.m_nStage, dropsToTransition ? 6 : 3);
        EXPECT_EQ(s.m_nFrostDays, dropsToTransition ? 0 : 4);
    }
}

TEST_F(LiveFuel, ShrubDormancyEndsTheWoodyGrowth)
{
    Reset(1, 3);
    s.m_nShrubDormantJulian = 240;
    Day(239);
    EXPECT_EQ(s.m_nStage, 3);
    EXPECT_DOUBLE_EQ(s.m_dMCWood, 162.5);
    Day(240);
    EXPECT_EQ(s.m_nStage, 6);
    EXPECT_DOUBLE_EQ(s.m_dMCWood, 50);
    EXPECT_DOUBLE_EQ(s.m_dMCHerb, 186);  // herbs decided before dormancy
}

TEST_F(LiveFuel, FreezeFlagFreezesAtOnce)
{
    Reset(1, 3);
    // The drop of 2 shows that X1000 is still brought up to date, to 18, on the day the flag
    // freezes the herbs.
    s.m_dMC1000 = 18;
    Day(200, 50, 80, 0, 1);
    EXPECT_EQ(s.m_nStage, 6);
    EXPECT_DOUBLE_EQ(s.m_dMCHerb, 6);
    EXPECT_DOUBLE_EQ(s.m_dX1000, 18);
    EXPECT_DOUBLE_EQ(s.m_dGreenUpPct, 0);
    EXPECT_DOUBLE_EQ(s.m_dMCWood, 50);

    // Not later than the green-up date the frozen herbs start over.
    Reset(1, 3);
    Day(90, 50, 80, 0, 1);
    EXPECT_EQ(s.m_nStage, 1);
}

TEST_F(LiveFuel, NewYearStartsOver)
{
    const struct
    {
        // A new year sends cured or frozen herbs back to stage 1 and clears the green-up mark.
        // Stages 9 and 0 are outside the known range and also restart at 1, but within the same
        // year the mark stays.
        int carried, year, julian, want;
    } cases[] = {{5, 2002, 1, 1}, {6, 2002, 1, 1}, {9, 2001, 50, 1}, {0, 2001, 50, 1},
                 {5, 2001, 200, 5}, {6, 2001, 200, 6}};
    for (const auto& c : cases) {
        Reset(1, c.carried);
        s.m_nGreenUpDone = 1;
        Day(c.julian, 50, 80, 0, 0, c.year);
        EXPECT_EQ(s.m_nStage, c.want) << c.carried << " " << c.year;
        EXPECT_EQ(s.m_nGreenUpDone, c.year == 2001 ? 1 : 0);
    }
}

TEST_F(LiveFuel, VersionAndSeasonChooseTheModel)
{
    Reset(1, 1);
    for (int julian = 95; julian < 110; ++julian)
        Day(julian);
    const RatingState stageModel = s;

    // Under 1988 a season code of 0 runs the same stage model.
    Reset(1, 1, 88);
    for (int julian = 95; julian < 110; ++julian)
        Day(julian);
    EXPECT_EQ(s.m_nStage, stageModel.m_nStage);
    EXPECT_DOUBLE_EQ(s.m_dMCHerb, stageModel.m_dMCHerb);
    EXPECT_DOUBLE_EQ(s.m_dMCWood, stageModel.m_dMCWood);

    // A negative season under 1988, or an unknown version, changes nothing.
    for (const auto& [version, season] : {std::pair{88, -1}, std::pair{77, 0}}) {
        Reset(1, 3, version);
        s.m_nSeason = season;
        // A fall from 20 to 12 would lower X1000 and the herbs if either model ran, so unchanged
        // values prove that none did.
        s.m_dMC1000 = 12;
        const RatingState before = s;
        Day(200);
        EXPECT_DOUBLE_EQ(s.m_dMCHerb, before.m_dMCHerb);
        EXPECT_DOUBLE_EQ(s.m_dMCWood, before.m_dMCWood);
        EXPECT_DOUBLE_EQ(s.m_dX1000, before.m_dX1000);
        EXPECT_DOUBLE_EQ(s.m_dGreenUpPct, before.m_dGreenUpPct);
    }
}

TEST_F(LiveFuel, X1000ChangeIsLimited)
{
    // Below 25 a rise of 2 counts as 1.654, and a day whose mean is 50 F or less takes 0.6 of
    // that. The 61 and 40 row has a mean of 50.5, so the mean must not be truncated. Drying passes
    // in full: 20 to 10 from X1000 5 would give -5 and stops at 2.
    const struct
    {
        const char* name;
        double mc1000, prevMC1000, prevX1000;
        int maxTF, minTF;
        double want;
    } cases[] = {
        {"wetting below 25", 20, 18, 15, 80, 50, 15 + 0.827 * 2},
        {"cold day slows it", 20, 18, 15, 60, 40, 15 + 0.6 * 0.827 * 2},
        {"mean just above 50", 20, 18, 15, 61, 40, 15 + 0.827 * 2},
        {"missing minimum", 20, 18, 15, 40, -999, 15 + 0.827 * 2},
        {"wetting above 25", 30, 28, 15, 80, 50, 17},
        {"drying", 18, 20, 15, 80, 50, 13},
        {"floor of 2", 10, 20, 5, 80, 50, 2},
    };
    for (const auto& c : cases) {
        Reset(1, 5);
        s.m_dMC1000 = c.mc1000;
        s.m_dPrevMC1000 = c.prevMC1000;
        s.m_dPrevX1000 = c.prevX1000;
        Day(150, c.minTF, c.maxTF);
        EXPECT_NEAR(s.m_dX1000, c.want, 1e-9) << c.name;
    }
}

class SeasonModel : public LiveFuel
{
protected:
    void Season(int season, int prevSeason, int herbGreen, int woodyGreen = 0)
    {
        s.m_nSeason = season;
        s.m_nPrevSeason = prevSeason;
        s.m_nHerbGreen = herbGreen;
        s.m_nWoodyGreen = woodyGreen;
        Day(150);
    }
    void SetUp() override
    {
        Reset(1, 3, 88);
        s.m_nStage = 4;
        s.m_dMC1 = 8;
        s.m_dMC1000 = s.m_dPrevMC1000 = 22;
        // Far from the 1000-hr moisture of 22 on purpose: X1000 ends at 22 after a restart and at
        // 40 when it is carried on.
        s.m_dPrevX1000 = 40;
    }
};

TEST_F(SeasonModel, SpringAfterWinterRestartsX1000)
{
    // X1000 22: green value 211.6.
    const struct
    {
        // Greenness runs from 0 to 20 and acts as a fraction of 20, so 10 puts the herbs halfway
        // between the 1-hr moisture and the green value, at 109.8.
        int greenness;
        double herb;
    } cases[] = {{0, 8}, {10, 8 + (211.6 - 8) / 2}, {20, 211.6}};
    for (const auto& c : cases) {
        SetUp();
        Season(2, 1, c.greenness, 10);
        EXPECT_DOUBLE_EQ(s.m_dX1000, 22);
        EXPECT_NEAR(s.m_dMCHerb, c.herb, 1e-9) << c.greenness;
        EXPECT_DOUBLE_EQ(s.m_dMCWood, 50 + (177.5 - 50) / 2);
        EXPECT_EQ(s.m_nStage, 4);  // the season model leaves the stage alone
    }
    SetUp();
    Season(2, 3, 20);
    EXPECT_DOUBLE_EQ(s.m_dX1000, 22);
    SetUp();
    Season(2, 2, 20);  // no restart
    EXPECT_DOUBLE_EQ(s.m_dX1000, 40);
}

TEST_F(SeasonModel, WinterFallAndBeyond)
{
    // Full greenness is passed for both fuels, yet winter puts herbs at the 1-hr moisture and
    // shrubs at their floor.
    Season(1, 4, 20, 20);
    EXPECT_DOUBLE_EQ(s.m_dMCHerb, 8);
    EXPECT_DOUBLE_EQ(s.m_dX1000, 22);
    EXPECT_DOUBLE_EQ(s.m_dMCWood, 50);

    for (const auto& [mc1, want] : {std::pair{12.0, 12.0}, std::pair{40.0, 30.0}}) {
        SetUp();
        s.m_nHerbAnnual = 1;
        s.m_dMC1 = mc1;
        Season(4, 3, 20);
        EXPECT_DOUBLE_EQ(s.m_dMCHerb, want);
    }

    // Perennials in fall: below 30 they take the 1-hr moisture.
    SetUp();
    // Greenness 1 scales the curing rule by 1/20, which is below 30 for an X1000 of 22 or 40
    // alike. The result is then the 1-hr moisture and not the lower limit of 30.
    Season(4, 3, 1);
    EXPECT_DOUBLE_EQ(s.m_dMCHerb, 8);
    SetUp();
    Season(4, 3, 20);
    EXPECT_DOUBLE_EQ(s.m_dMCHerb, 150);

    // Unknown season codes keep the herbs and X1000.
    SetUp();
    Season(5, 4, 20);
    EXPECT_DOUBLE_EQ(s.m_dMCHerb, 150);
    // This is the 20 that Reset stored, not the 40 in the previous-day field, so X1000 was not
    // even recomputed.
    EXPECT_DOUBLE_EQ(s.m_dX1000, 20);
}

TEST_F(SeasonModel, SummerCuresOnceBelow120)
{
    // Yesterday below 120: the curing rule with the greenness factor.
    s.m_dMCHerb = 100;
    s.m_dPrevX1000 = 20;
    s.m_dMC1000 = s.m_dPrevMC1000 = 20;
    Season(3, 3, 10);
    // Half of 159.2 is 79.6; the green value at this greenness would have been 97.
    EXPECT_NEAR(s.m_dMCHerb, std::clamp(0.5 * (7.4 * 20 + 11.2), 30.0, 150.0), 1e-9);

    // Yesterday green but today's green value below 120: cured the same day.
    SetUp();
    s.m_dMCHerb = 130;
    s.m_dPrevX1000 = 20;
    s.m_dMC1000 = s.m_dPrevMC1000 = 20;
    Season(3, 3, 4);  // 8 + (186 - 8) x 0.2 = 43.6, then cured
    // The scaled curing value is 31.84, which tells the second step apart from the 43.6 it
    // replaces.
    EXPECT_NEAR(s.m_dMCHerb, std::clamp(0.2 * (7.4 * 20 + 11.2), 30.0, 150.0), 1e-9);
}

TEST_F(LiveFuel, ClimateClassWithoutARowKeepsTheHeldValue)
{
    // Class 5 has no coefficients: the herbs hold their last value, while the woody moisture comes
    // out as 0.
    Reset(5, 3);
    s.m_dMCHerb = 140;
    Day(150);
    EXPECT_EQ(s.m_nStage, 3);
    EXPECT_DOUBLE_EQ(s.m_dMCHerb, 140);
    EXPECT_DOUBLE_EQ(s.m_dMCWood, 0);
}

}  // namespace
