#include "models/GsiAccumulator.h"
#include "models/NFDRS2016Model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kPi = 3.141592653589793;

// Latitude 45 on day 172 is well above the day-length ramp.
GsiAccumulator LongDays()
{
    GsiAccumulator acc;
    acc.m_dLatitude = 45.0;
    return acc;
}

TEST(GsiRamps, MinimumTemperature)
{
    const GsiAccumulator acc = LongDays();
    const struct
    {
        double minTempF, want;
    } cases[] = {{23.0, 0.0}, {28.4, 0.0}, {32.0, 2.0 / 7.0}, {35.6, 4.0 / 7.0}, {41.0, 1.0},
                 {60.0, 1.0}};
    for (const auto& c : cases)  // humidity 100 %: no deficit
        EXPECT_NEAR(acc.DailyGSI(172, c.minTempF, 80.0, 100.0, 0.0), c.want, 1e-12) << c.minTempF;
}

TEST(GsiRamps, VapourPressureDeficitAndHumidityFloor)
{
    const GsiAccumulator acc = LongDays();
    const double es = 610.7 * std::exp(17.38 * 30.0 / 269.0);  // 86 F
    EXPECT_DOUBLE_EQ(acc.DailyGSI(172, 50.0, 86.0, 80.0, 0.0), 1.0);  // below 900 Pa
    EXPECT_NEAR(acc.DailyGSI(172, 50.0, 86.0, 5.0, 0.0), 1.0 - (0.95 * es - 900.0) / 3200.0,
                1e-12);
    EXPECT_DOUBLE_EQ(acc.DailyGSI(172, 50.0, 86.0, 3.0, 0.0),
                     acc.DailyGSI(172, 50.0, 86.0, 5.0, 0.0));
    EXPECT_DOUBLE_EQ(acc.DailyGSI(172, 50.0, 120.0, 5.0, 0.0), 0.0);  // above 4100 Pa
}

TEST(GsiRamps, DayLength)
{
    GsiAccumulator acc;
    acc.m_dLatitude = 0.0;
    EXPECT_NEAR(acc.DayLength(100), 43200.0, 0.01);
    acc.m_dLatitude = 90.0;
    EXPECT_NEAR(acc.DayLength(355), 0.0, 1e-6);
    EXPECT_NEAR(acc.DayLength(172), 2.0 * kPi * 13750.9871, 1e-6);
    acc.m_dLatitude = 45.0;
    const double summer = acc.DayLength(172);
    EXPECT_GT(summer, 15.0 * 3600);
    EXPECT_LT(summer, 16.0 * 3600);
    acc.m_dLatitude = -45.0;
    EXPECT_NEAR(acc.DayLength(172), 86400.0 - summer, 60.0);

    // Short days shut the index off; the ramp runs from 10 h to 11 h.
    acc.m_dLatitude = 45.0;
    EXPECT_DOUBLE_EQ(acc.DailyGSI(355, 50.0, 60.0, 100.0, 0.0), 0.0);
    acc.m_dDayLenLow = summer - 100.0;
    acc.m_dDayLenHigh = summer + 300.0;
    EXPECT_NEAR(acc.DailyGSI(172, 50.0, 60.0, 100.0, 0.0), 0.25, 1e-9);
}

TEST(GsiRamps, EqualLimitsGiveNothingExceptPrecipitation)
{
    GsiAccumulator acc = LongDays();
    acc.m_dTminLow = acc.m_dTminHigh = 3.0;
    EXPECT_DOUBLE_EQ(acc.DailyGSI(172, 60.0, 70.0, 100.0, 0.0), 0.0);

    acc = LongDays();
    acc.m_bUsePrecip = true;
    EXPECT_DOUBLE_EQ(acc.DailyGSI(172, 50.0, 60.0, 100.0, 0.4), 0.0);
    EXPECT_DOUBLE_EQ(acc.DailyGSI(172, 50.0, 60.0, 100.0, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(acc.DailyGSI(172, 50.0, 60.0, 100.0, 2.0), 1.0);
    acc.m_dPrecipLow = acc.m_dPrecipHigh = 1.0;
    EXPECT_DOUBLE_EQ(acc.DailyGSI(172, 50.0, 60.0, 100.0, 0.9), 0.0);
    EXPECT_DOUBLE_EQ(acc.DailyGSI(172, 50.0, 60.0, 100.0, 1.0), 1.0);
}

TEST(GsiRamps, DewPointFormRoundsHumidityAndCapsTemperature)
{
    const GsiAccumulator acc = LongDays();
    const double g45 = acc.DailyGSIFromDewPoint(172, 50.0, 110.0, 45.0, 95.0, 0.0);
    EXPECT_GT(g45, 0.1);
    EXPECT_LT(g45, 0.9);
    EXPECT_DOUBLE_EQ(acc.DailyGSIFromDewPoint(172, 50.0, 110.0, 45.7, 95.0, 0.0), g45);
    EXPECT_NE(acc.DailyGSIFromDewPoint(172, 50.0, 110.0, 46.0, 95.0, 0.0), g45);

    const double g5 = acc.DailyGSIFromDewPoint(172, 60.0, 90.0, 5.0, 80.0, 0.0);
    EXPECT_GT(g5, 0.1);
    EXPECT_LT(g5, 0.9);
    EXPECT_DOUBLE_EQ(acc.DailyGSIFromDewPoint(172, 60.0, 90.0, 3.0, 80.0, 0.0), g5);

    const double g140 = acc.DailyGSIFromDewPoint(172, 86.0, 120.0, 20.0, 140.0, 0.0);
    EXPECT_LT(g140, 0.9);
    EXPECT_DOUBLE_EQ(acc.DailyGSIFromDewPoint(172, 86.0, 120.0, 20.0, 150.0, 0.0), g140);
}

TEST(GsiWindow, MissingDaysShortenTheWindow)
{
    GsiAccumulator acc = LongDays();
    const int64_t day0 = 1467374400;  // 2016-07-01 12:00 UTC
    for (int d = 0; d < 25; ++d)
        acc.AddDay(183 + d, day0 + d * 86400LL, 80.0, 50.0, 40.0, 100.0, 0.0, 70.0);
    ASSERT_EQ(acc.m_window.size(), 21u);
    EXPECT_DOUBLE_EQ(acc.Mean(), 1.0);

    acc.m_window.front() = 0.25;  // marks the oldest value
    acc.m_window[2] = 0.5;
    acc.AddDay(210, day0 + 27 * 86400LL, 80.0, 50.0, 40.0, 100.0, 0.0, 70.0);
    EXPECT_EQ(acc.m_window.size(), 20u);
    EXPECT_DOUBLE_EQ(acc.m_window.front(), 0.5);
    EXPECT_EQ(acc.m_lastTime, day0 + 27 * 86400LL);

    acc.AddDay(320, day0 + 140 * 86400LL, 80.0, 50.0, 40.0, 100.0, 0.0, 70.0);
    EXPECT_EQ(acc.m_window.size(), 1u);

    GsiAccumulator empty;
    EXPECT_DOUBLE_EQ(empty.Mean(), 0.0);
}

// Herbaceous line from the model's setter: threshold 0.5, 30 to 250 percent.
GsiAccumulator HerbLine(bool latch, bool annual)
{
    NFDRS2016Model model;
    model.SetHerbGSIParams(1.0, 0.5, -2, 5, 900, 4100, 36000, 39600, 21, false, 30, 0.5, 1.5,
                           false, 30.0, 250.0);
    GsiAccumulator acc = model.m_herbAcc;
    acc.m_bGreenupLatch = latch;
    acc.m_bAnnual = annual;
    return acc;
}

double LfmAt(GsiAccumulator& acc, double scaledGsi, bool dormant = false)
{
    acc.m_window.assign(1, scaledGsi);
    return acc.LiveFuelMoisture(dormant);
}

TEST(GsiLiveMoisture, LineRunsFromThresholdToFullGreen)
{
    GsiAccumulator acc = HerbLine(false, false);
    EXPECT_DOUBLE_EQ(acc.m_dSlope, 440.0);
    EXPECT_DOUBLE_EQ(acc.m_dIntercept, -190.0);
    EXPECT_DOUBLE_EQ(LfmAt(acc, 0.49), 30.0);
    EXPECT_DOUBLE_EQ(LfmAt(acc, 0.5), 30.0);
    EXPECT_DOUBLE_EQ(LfmAt(acc, 1.0), 250.0);
    EXPECT_DOUBLE_EQ(LfmAt(acc, 1.7), 250.0);
    EXPECT_DOUBLE_EQ(LfmAt(acc, 0.9, true), 30.0);
    EXPECT_DOUBLE_EQ(acc.m_dPrevLFM, -1.0);  // no latch, no state
}

TEST(GsiLiveMoisture, AnnualLatchStopsRegreening)
{
    const struct
    {
        bool annual;
        double afterRise;
    } cases[] = {{true, 118.0}, {false, 206.0}};
    for (const auto& c : cases) {
        GsiAccumulator acc = HerbLine(true, c.annual);
        EXPECT_DOUBLE_EQ(LfmAt(acc, 0.3), 30.0);
        EXPECT_DOUBLE_EQ(LfmAt(acc, 0.55), 52.0);  // greening, not yet at 120
        EXPECT_TRUE(acc.m_bGreening);
        EXPECT_DOUBLE_EQ(LfmAt(acc, 0.8), 162.0);
        EXPECT_TRUE(acc.m_bGreenedUp);
        EXPECT_TRUE(acc.m_bReached120);
        EXPECT_DOUBLE_EQ(LfmAt(acc, 0.7), 118.0);
        EXPECT_EQ(acc.m_bGreening, !c.annual);
        EXPECT_DOUBLE_EQ(LfmAt(acc, 0.9), c.afterRise) << c.annual;
        EXPECT_DOUBLE_EQ(LfmAt(acc, 0.9, true), 30.0);
        if (c.annual) {
            EXPECT_DOUBLE_EQ(LfmAt(acc, 0.95), 30.0);  // never above the last value
        }
    }
}

}  // namespace
