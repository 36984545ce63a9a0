#include "models/NFDRS2016Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const double kPi = 3.141592653589793;

// A station set up the way the compilations do it.
void PrepareStation(NFDRS2016Model& m, char fuel = 'W')
{
    m.Init(fuel, 2, true, true, true, 100, 0, 40.0, 20.0);
    m.SetFuelModel(fuel);
    m.SetGSIParams(0.5, 0.5, -2, 5, 900, 4100, 36000, 39600, 21, false, 30, 0.5, 1.5, false);
    m.SetHerbGSIParams(0.5, 0.5, -2, 5, 900, 4100, 36000, 39600, 21, false, 30, 0.5, 1.5, false,
                       30, 250);
    m.SetWoodyGSIParams(0.5, 0.5, -2, 5, 900, 4100, 36000, 39600, 21, false, 30, 0.5, 1.5,
                        false, 60, 200);
    m.m_nStartKBDI = m.m_nKBDI = m.m_nPrevKBDI = 200;
    m.SetHumidMXD(false);
}

// One growing-season day: warm, moderately dry, no rain unless asked.
struct Daily
{
    double temp = 75, minTemp = 55, maxTemp = 80, rh = 40, minRH = 35, rain = 0, wind = 8;
};

void Day(NFDRS2016Model& m, int year, int month, int day, int julian, const Daily& w = {},
         bool snow = false)
{
    m.UpdateDaily(year, month, day, julian, w.temp, w.minTemp, w.maxTemp, w.rh, w.minRH, w.rain,
                  w.wind, 6, 8, 12, 16, 30, snow);
}

void Hour(NFDRS2016Model& m, int year, int month, int day, int hour, int julian, bool snow = false,
          int regObs = 13, double rainHour = 0.0)
{
    const double phase = std::cos((hour - 15) * kPi / 12.0);
    const double temp = 70 + 15 * phase;
    const double rh = 45 - 25 * phase;
    const double solar = hour >= 6 && hour <= 19 ? 850 * std::sin((hour - 6) * kPi / 13.0) : 0.0;
    m.UpdateHourly(year, month, day, hour, julian, temp, 55, 85, rh, 20, rainHour, 0.0, solar, 9.7,
                   snow, regObs);
}

TEST(Nfdrs2016Update, ConsecutiveDaysNeverRestart)
{
    NFDRS2016Model m;
    PrepareStation(m);
    Day(m, 2015, 12, 30, 364);
    Day(m, 2015, 12, 31, 365);
    Day(m, 2016, 1, 1, 1);
    Day(m, 2016, 1, 2, 2);
    EXPECT_EQ(m.m_gsiAcc.m_window.size(), 4u);
    EXPECT_EQ(m.m_nLastYear, 2016);
    EXPECT_EQ(m.m_nLastJulian, 2);
    EXPECT_EQ(m.m_dailyPrecip.size(), 4u);
}

TEST(Nfdrs2016Update, GapOfMoreThanThirtyDaysRestarts)
{
    const struct
    {
        int month, day, julian;
        bool restarts;
    } cases[] = {{7, 30, 212, false}, {7, 31, 213, true}};  // 30 and 31 days after June 30
    for (const auto& c : cases) {
        NFDRS2016Model m;
        PrepareStation(m);
        for (int d = 0; d < 5; ++d)
            Day(m, 2016, 6, 26 + d, 178 + d);
        const int before = m.m_nKBDI;
        ASSERT_GT(before, 210);
        m.m_nSCM = 999;  // a restart puts the fuel model's own back
        Day(m, 2016, c.month, c.day, c.julian);
        if (c.restarts) {
            EXPECT_LT(m.m_nKBDI, 210);  // from 200, then one drying day
            EXPECT_EQ(m.m_nSCM, 62);
        } else {
            EXPECT_GT(m.m_nKBDI, before);
            EXPECT_EQ(m.m_nSCM, 999);
        }
        EXPECT_EQ(m.m_nLastJulian, c.julian);
    }

    // A step back to an earlier year, or a skipped year, restarts too.
    NFDRS2016Model m;
    PrepareStation(m);
    Day(m, 2016, 6, 1, 153);
    Day(m, 2016, 6, 2, 154);
    m.m_nSCM = 999;
    Day(m, 2015, 6, 3, 154);
    EXPECT_EQ(m.m_nSCM, 62);
    m.m_nSCM = 999;
    Day(m, 2017, 6, 4, 155);
    EXPECT_EQ(m.m_nSCM, 62);
}

TEST(Nfdrs2016Update, NewYearClearsTheHerbaceousSeason)
{
    NFDRS2016Model m;
    PrepareStation(m);
    Day(m, 2015, 12, 31, 365);
    m.m_herbAcc.m_bGreenedUp = m.m_herbAcc.m_bReached120 = true;
    m.m_herbAcc.m_dPrevLFM = 140;
    Day(m, 2016, 1, 1, 1);
    EXPECT_FALSE(m.m_herbAcc.m_bGreenedUp);
    EXPECT_FALSE(m.m_herbAcc.m_bReached120);
    // Winter: no GSI, so the dormant value; the cleared latch no longer holds it at 140.
    EXPECT_DOUBLE_EQ(m.m_dMCHerb, 30.0);
}

TEST(Nfdrs2016Update, MissingDaysEnterTheWindowAsZeros)
{
    NFDRS2016Model m;
    PrepareStation(m);
    Daily wet;
    wet.rain = 0.4;
    Day(m, 2016, 5, 1, 122, wet);
    Day(m, 2016, 5, 4, 125, wet);
    ASSERT_EQ(m.m_dailyPrecip.size(), 4u);
    EXPECT_DOUBLE_EQ(m.m_dailyPrecip[0], 0.4);
    EXPECT_DOUBLE_EQ(m.m_dailyPrecip[1], 0.0);
    EXPECT_DOUBLE_EQ(m.m_dailyPrecip[2], 0.0);
    EXPECT_DOUBLE_EQ(m.m_dailyPrecip[3], 0.4);
    // The accumulators drop a value per missing day.
    EXPECT_EQ(m.m_gsiAcc.m_window.size(), 1u);

    for (int d = 5; d <= 31; ++d)
        Day(m, 2016, 5, d, 121 + d, wet);
    for (int d = 1; d <= 30; ++d)
        Day(m, 2016, 6, d, 152 + d, wet);
    for (int d = 1; d <= 31; ++d)
        Day(m, 2016, 7, d, 182 + d, wet);
    EXPECT_EQ(m.m_dailyPrecip.size(), 90u);
}

TEST(Nfdrs2016Update, SumRecentPrecip)
{
    NFDRS2016Model m;
    EXPECT_DOUBLE_EQ(m.SumRecentPrecip(30), 0.0);
    for (int i = 1; i <= 10; ++i)
        m.m_dailyPrecip.push_back(i * 0.1);
    EXPECT_DOUBLE_EQ(m.SumRecentPrecip(0), 0.0);
    EXPECT_NEAR(m.SumRecentPrecip(2), 1.9, 1e-12);
    EXPECT_NEAR(m.SumRecentPrecip(10), 5.5, 1e-12);
    EXPECT_NEAR(m.SumRecentPrecip(30), 5.5, 1e-12);
}

TEST(Nfdrs2016Update, DailyKbdiSequence)
{
    NFDRS2016Model m;
    PrepareStation(m);
    Daily cool;
    cool.maxTemp = 50.9;  // truncated to 50: no drying
    const struct
    {
        double rain;
        int want;
    } days[] = {{0.1, 200}, {0.15, 195}, {0.3, 165}, {0.0, 165}, {0.15, 165}, {0.1, 160}};
    int day = 1;
    for (const auto& d : days) {
        cool.rain = d.rain;
        Day(m, 2016, 3, day, 60 + day, cool);
        EXPECT_EQ(m.m_nKBDI, d.want) << "day " << day;
        EXPECT_EQ(m.m_nPrevKBDI, d.want);
        ++day;
    }
}

TEST(Nfdrs2016Update, MaximumTemperatureIsTruncatedForTheKbdi)
{
    NFDRS2016Model ref;
    ref.m_dAvgAnnPrecip = 20.0;
    const int at71 = ref.CalcKBDI(71, 200, 0.0, 0.0, 20.0);
    ASSERT_NE(ref.CalcKBDI(72, 200, 0.0, 0.0, 20.0), at71);

    NFDRS2016Model m;
    PrepareStation(m);
    Daily warm;
    warm.maxTemp = 71.9;
    Day(m, 2016, 7, 1, 183, warm);
    EXPECT_EQ(m.m_nKBDI, at71);
}

TEST(Nfdrs2016Update, DailyPathUsesTheGivenMoistures)
{
    NFDRS2016Model m;
    PrepareStation(m, 'X');
    Day(m, 2016, 7, 1, 183);
    EXPECT_DOUBLE_EQ(m.m_dMC1, 6.0);
    EXPECT_DOUBLE_EQ(m.m_dMC1000, 16.0);
    EXPECT_DOUBLE_EQ(m.m_dFuelTemp, 30.0);
    EXPECT_GT(m.m_dERC, 0.0);
    EXPECT_GT(m.m_dGSI, 0.0);
    EXPECT_EQ(m.m_lastDailyTime.hour, 13);
    EXPECT_EQ(m.m_lastDailyTime.day, 1);

    NFDRS2016Model direct;
    PrepareStation(direct, 'X');
    direct.m_herbAcc = m.m_herbAcc;
    direct.m_nKBDI = m.m_nKBDI;
    direct.SetMoistures(6, 8, 12, 16, m.m_dMCWood, m.m_dMCHerb, 30);
    double sc, erc, bi, ic;
    ASSERT_EQ(direct.CalcIndexes(8, 2, &sc, &erc, &bi, &ic, -999, -999), 1);
    EXPECT_DOUBLE_EQ(m.m_dERC, erc);
    EXPECT_DOUBLE_EQ(m.m_dSC, sc);
}

TEST(Nfdrs2016Update, OffHoursMoveOnlyTheDeadFuels)
{
    NFDRS2016Model m;
    PrepareStation(m);
    for (int h = 0; h < 24; ++h)
        Hour(m, 2016, 7, 1, h, 183);
    const int kbdi = m.m_nKBDI;
    const double gsi = m.m_dGSI, herb = m.m_dMCHerb, wood = m.m_dMCWood;
    const size_t window = m.m_gsiAcc.m_window.size();
    ASSERT_EQ(window, 1u);
    ASSERT_GT(m.m_nKBDI, 200);

    const double mc1 = m.m_dMC1, sc = m.m_dSC, temp = m.m_dFuelTemp;
    for (int h = 0; h < 24; ++h) {
        Hour(m, 2016, 7, 2, h, 184, false, h == 13 ? -1 : 13);
        if (h == 12) {
            EXPECT_NE(m.m_dMC1, mc1);
            EXPECT_NE(m.m_dSC, sc);
            EXPECT_NE(m.m_dFuelTemp, temp);
        }
    }
    EXPECT_EQ(m.m_nKBDI, kbdi);
    EXPECT_DOUBLE_EQ(m.m_dGSI, gsi);
    EXPECT_DOUBLE_EQ(m.m_dMCHerb, herb);
    EXPECT_DOUBLE_EQ(m.m_dMCWood, wood);
    EXPECT_EQ(m.m_gsiAcc.m_window.size(), window);
    EXPECT_EQ(m.m_nLastJulian, 184);

    // Dead fuels dry through the afternoon and the fuel is the one-hour stick's surface.
    Hour(m, 2016, 7, 3, 8, 185);
    const double morning = m.m_dMC1;
    for (int h = 9; h <= 15; ++h)
        Hour(m, 2016, 7, 3, h, 185);
    EXPECT_LT(m.m_dMC1, morning);
    EXPECT_DOUBLE_EQ(m.m_dFuelTemp, m.m_oneHourFM.m_nodeTemperature[0]);
    EXPECT_DOUBLE_EQ(m.m_dMC10, 100.0 * m.m_tenHourFM.MedianMoisture());
}

TEST(Nfdrs2016Update, SnowCoverHidesTheWeatherFromTheSticks)
{
    NFDRS2016Model m;
    PrepareStation(m);
    DeadFuelMoisture ref(0.2, "ref");
    ref.m_adsorptionRate = 0.462252733;
    ref.m_maxMoisture = 0.35;
    for (double& w : ref.m_nodeMoisture)
        w = static_cast<double>(0.2f);
    for (int h = 0; h < 6; ++h) {
        Hour(m, 2016, 1, 10, h, 10, true, -1, 0.5);
        ref.update(2016, 1, 10, h, 0, 0, 0.0, 0.999, 0.0, 0.0, 0.02179999999, true);
    }
    EXPECT_EQ(m.m_oneHourFM.m_nodeMoisture, ref.m_nodeMoisture);
    EXPECT_DOUBLE_EQ(m.m_dMC1, 100.0 * ref.MedianMoisture());
}

TEST(Nfdrs2016Update, FiveSnowDaysMakeLiveFuelsDormant)
{
    NFDRS2016Model m;
    PrepareStation(m);
    for (int d = 1; d <= 25; ++d)
        Day(m, 2016, 6, d, 152 + d);
    const double greenHerb = m.m_dMCHerb, greenWood = m.m_dMCWood;
    ASSERT_GT(greenWood, 60.0);
    ASSERT_GT(greenHerb, 30.0);
    for (int d = 26; d <= 30; ++d) {
        Day(m, 2016, 6, d, 152 + d, Daily{}, true);
        EXPECT_EQ(m.m_nSnowDays, d - 25);
        if (d < 30) {
            EXPECT_GT(m.m_dMCWood, 60.0) << d;
            EXPECT_GT(m.m_dMCHerb, 30.0) << d;
        }
    }
    EXPECT_DOUBLE_EQ(m.m_dMCWood, 60.0);
    EXPECT_DOUBLE_EQ(m.m_dMCHerb, 30.0);
    Day(m, 2016, 7, 1, 183);
    EXPECT_EQ(m.m_nSnowDays, 0);
    EXPECT_GT(m.m_dMCWood, 60.0);
}

TEST(Nfdrs2016Update, MismatchedDayOfYearIsReportedAndUsed)
{
    NFDRS2016Model m;
    PrepareStation(m);
    testing::internal::CaptureStdout();
    Hour(m, 2016, 3, 1, 0, 60);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Julain day mismatch for Year = 2016, Month = 3, Day = 1, passed Julian = 60, "
              "calced Julian = 61\n");
    EXPECT_EQ(m.m_nLastJulian, 60);

    testing::internal::CaptureStdout();
    Hour(m, 2015, 3, 1, 1, 60);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Nfdrs2016Update, RefusedDateLeavesTheUpdate)
{
    NFDRS2016Model m;
    PrepareStation(m);
    EXPECT_THROW(Day(m, 2015, 2, 29, 60), utctime::invalid_date);
    EXPECT_THROW(Hour(m, 2015, 2, 30, 5, 61), utctime::invalid_date);
}

}  // namespace
