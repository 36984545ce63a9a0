/*
 * Drives the stick model hour by hour and checks its set-up, what it refuses, and the moisture and
 * temperature profiles it ends with. A stick keeps its node profiles, its last time and its rain
 * total between updates, so the order of the hours matters and a refused hour must leave the
 * profiles alone. Several tests run two sticks through the same weather and compare them: rain
 * given in two ways, two vector widths, or updates made together and alone. The switch for wide
 * vectors is shared by all sticks, so the tests that turn it off turn it on again.
 */
#include "models/DeadFuelMoisture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The same air pressure for every update, so that sticks differ only by radius and weather.
const double kPressure = 0.0218;

TEST(DeadFuelStick, ParametersFollowTheRadius)
{
    struct Case
    {
        double radius;
        int diffusivitySteps, moistureSteps;
        double adsorption;
    };
    // The thinner the stick, the more steps an hour is cut into: 265 moisture steps at radius 0.2
    // but 11 at 6.4. The adsorption rate falls with the radius and levels out near 0.06.
    const Case cases[] = {
        {0.2, 25, 265, 0.462253},  {0.64, 9, 60, 0.079548}, {2.0, 5, 20, 0.061010},
        {3.81, 5, 13, 0.060189},   {6.4, 5, 11, 0.060049},
    };
    for (const Case& c : cases) {
        const DeadFuelMoisture s(c.radius, "stick");
        EXPECT_EQ(s.m_nodeCount, 11) << c.radius;
        EXPECT_EQ(s.m_diffusivitySteps, c.diffusivitySteps) << c.radius;
        EXPECT_EQ(s.m_moistureSteps, c.moistureSteps) << c.radius;
        EXPECT_NEAR(s.m_adsorptionRate, c.adsorption, 5e-7) << c.radius;
        EXPECT_DOUBLE_EQ(s.m_desorptionRate, 0.06);
        EXPECT_DOUBLE_EQ(s.m_maxMoisture, 0.6);
        EXPECT_EQ(s.m_name, "stick");

        // The node volumes are shares of the whole stick, so they add up to 1 at any radius.
        double volume = 0;
        for (double v : s.m_nodeVolume)
            volume += v;
        EXPECT_NEAR(volume, 1.0, 1e-12) << c.radius;
        // Node 0 is the surface and the last node the centre. Eleven nodes leave ten equal gaps,
        // so node 9 is a tenth of the radius from the centre.
        EXPECT_DOUBLE_EQ(s.m_nodeRadius.front(), c.radius);
        EXPECT_DOUBLE_EQ(s.m_nodeRadius.back(), 0.0);
        EXPECT_NEAR(s.m_nodeRadius[9], c.radius / 10, 1e-12);
    }
}

TEST(DeadFuelStick, NewStickStartsHalfSaturatedAtTwentyDegrees)
{
    const DeadFuelMoisture s(0.64, "Ten Hour");
    for (int i = 0; i < s.m_nodeCount; ++i) {
        EXPECT_DOUBLE_EQ(s.m_nodeTemperature[i], 20.0);
        // Half of the greatest moisture, 0.6.
        EXPECT_DOUBLE_EQ(s.m_nodeMoisture[i], 0.3);
        EXPECT_GT(s.m_nodeDiffusivity[i], 0.0);
    }
    // The mean is weighted by volume, so its sum can be off in the last digits, while the median
    // is one of the node values.
    EXPECT_NEAR(s.MeanMoisture(), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(s.MedianMoisture(), 0.3);
}

TEST(DeadFuelStick, MedianIsTheSixthOfElevenNodes)
{
    DeadFuelMoisture s(0.2, "One Hour");
    // The values 0.01 to 0.11 out of order: sorted, the sixth is 0.06, whereas the middle node as
    // stored holds 0.03.
    s.m_nodeMoisture = {0.11, 0.05, 0.09, 0.01, 0.10, 0.03, 0.07, 0.02, 0.08, 0.04, 0.06};
    EXPECT_DOUBLE_EQ(s.MedianMoisture(), 0.06);
}

TEST(DeadFuelStick, CalendarSeconds)
{
    // Starts at -1 so that a day of year of 0 is seen to have been written. The day counts from 0:
    // 1 March 2000 is 31 + 29 = 60, and the last day of a leap year is 365.
    int doy = -1;
    EXPECT_EQ(DeadFuelMoisture::CalendarSeconds(1970, 1, 1, 0, 0, 0, doy), 0);
    EXPECT_EQ(doy, 0);
    EXPECT_EQ(DeadFuelMoisture::CalendarSeconds(2000, 3, 1, 0, 0, 0, doy), 951868800);
    EXPECT_EQ(doy, 60);
    EXPECT_EQ(DeadFuelMoisture::CalendarSeconds(2016, 12, 31, 23, 59, 59, doy), 1483228799);
    EXPECT_EQ(doy, 365);
}

// Feeds one hour and tells whether the stick accepted it, with what it wrote.
bool Feed(DeadFuelMoisture& s, int hour, double temp, double rh, double solar, double rain,
          bool period, std::string* err = nullptr)
{
    // Google Test allows one capture of stderr at a time, so it is ended on every call, also when
    // the caller does not want the text. The date is fixed, so the hours given to one stick must
    // rise.
    testing::internal::CaptureStderr();
    const bool ok = s.update(2016, 7, 1, hour, 0, 0, temp, rh, solar, rain, kPressure, period);
    const std::string text = testing::internal::GetCapturedStderr();
    if (err)
        *err = text;
    return ok;
}

TEST(DeadFuelStick, WeatherLimits)
{
    struct Case
    {
        double temp, rh, solar;
        bool accepted;
        const char* message;
    };
    // The limits themselves are accepted: humidity 1.0, 60 degrees and a sun of 2000. The number 2
    // in the messages is the count of updates, the refused one included.
    const Case cases[] = {
        {20, 1.0, 0, true, ""},
        {60, 0.5, 0, true, ""},
        {20, 0.5, 2000, true, ""},
        {20, 1.0001, 0, false,
         "DeadFuelMoisture::update() 2 has a an out-of-range relative humidity of  1.0001 g/g.\n"},
        {20, 0.0005, 0, false,
         "DeadFuelMoisture::update() 2 has a an out-of-range relative humidity of  0.0005 g/g.\n"},
        {60.5, 0.5, 0, false,
         "DeadFuelMoisture::update() 2 has a an out-of-range air temperature of  60.5 oC.\n"},
        {-61, 0.5, 0, false,
         "DeadFuelMoisture::update() 2 has a an out-of-range air temperature of  -61 oC.\n"},
        {20, 0.5, 2000.5, false,
         "DeadFuelMoisture::update() 2 has a an out-of-range solar insolation of  2000.5 W/m2.\n"},
    };
    for (const Case& c : cases) {
        DeadFuelMoisture s(0.2, "One Hour");
        // A good hour first, so that the stick has a state of its own to lose and the tested hour
        // is its second update.
        ASSERT_TRUE(Feed(s, 0, 20, 0.5, 0, 0, true));
        const auto before = s.m_nodeMoisture;
        std::string err;
        EXPECT_EQ(Feed(s, 1, c.temp, c.rh, c.solar, 0, true, &err), c.accepted) << c.message;
        EXPECT_EQ(err, c.message);
        if (!c.accepted) {
            // A refused hour changes neither the profile nor the stored air temperature.
            EXPECT_EQ(s.m_nodeMoisture, before);
            EXPECT_DOUBLE_EQ(s.m_airTemp, 20.0);
        }
    }
}

TEST(DeadFuelStick, NegativeSunCountsAsNone)
{
    DeadFuelMoisture a(0.2, "a"), b(0.2, "b");
    for (int h = 0; h < 3; ++h) {
        ASSERT_TRUE(Feed(a, h, 25, 0.3, -5, 0, true));
        ASSERT_TRUE(Feed(b, h, 25, 0.3, 0, 0, true));
    }
    EXPECT_EQ(a.m_nodeMoisture, b.m_nodeMoisture);
    EXPECT_EQ(a.m_nodeTemperature, b.m_nodeTemperature);
}

TEST(DeadFuelStick, FirstUpdateSpansOneHourAndARepeatIsRegressive)
{
    // A first update has no earlier time to measure from, so it counts as one hour. Two sticks
    // started decades apart therefore end up the same.
    DeadFuelMoisture late(0.2, "late"), early(0.2, "early");
    ASSERT_TRUE(late.update(2030, 1, 1, 0, 0, 0, 25, 0.3, 0, 0, kPressure, true));
    ASSERT_TRUE(early.update(1990, 6, 1, 12, 0, 0, 25, 0.3, 0, 0, kPressure, true));
    EXPECT_EQ(late.m_nodeMoisture, early.m_nodeMoisture);

    const auto before = late.m_nodeMoisture;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(late.update(2030, 1, 1, 0, 0, 0, 25, 0.3, 0, 0, kPressure, true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "DeadFuelMoisture::update() 2 has a regressive elapsed time of 0 hours.\n");
    EXPECT_EQ(late.m_nodeMoisture, before);
    // A refused update is counted too.
    EXPECT_EQ(late.m_updateCount, 2);
}

TEST(DeadFuelStick, LowerRunningTotalBecomesTheNewReference)
{
    DeadFuelMoisture total(0.64, "total"), period(0.64, "period");
    // With the flag false the rain is a running total, and the stick takes the difference from the
    // last total as the hour's rain.
    ASSERT_TRUE(Feed(total, 0, 15, 0.8, 0, 0.0, false));
    ASSERT_TRUE(Feed(total, 1, 15, 0.8, 0, 0.5, false));
    EXPECT_DOUBLE_EQ(total.m_periodRain, 0.5);

    std::string err;
    // A total that falls from 0.5 to 0.2 has no meaning as rain, so the hour is refused. The 0.2
    // is kept all the same, so the next 0.2 means no rain and 0.3 means 0.1.
    EXPECT_FALSE(Feed(total, 2, 15, 0.8, 0, 0.2, false, &err));
    EXPECT_EQ(err,
              "DeadFuelMoisture::update() 3 has a regressive cumulative rainfall amount of 0.2 cm.\n");
    EXPECT_DOUBLE_EQ(total.m_cumulativeRain, 0.2);

    ASSERT_TRUE(Feed(total, 3, 15, 0.8, 0, 0.2, false));
    EXPECT_DOUBLE_EQ(total.m_periodRain, 0.0);
    ASSERT_TRUE(Feed(total, 4, 15, 0.8, 0, 0.3, false));
    EXPECT_NEAR(total.m_periodRain, 0.1, 1e-12);

    // The same hours given as period amounts, with a rejected hour in the same place.
    ASSERT_TRUE(Feed(period, 0, 15, 0.8, 0, 0.0, true));
    ASSERT_TRUE(Feed(period, 1, 15, 0.8, 0, 0.5, true));
    // Humidity 2.0 is out of range and makes this stick refuse the hour that the other refused for
    // its rain. Both then go on to the next hour from the same point in time.
    EXPECT_FALSE(Feed(period, 2, 15, 2.0, 0, 0.0, true));
    ASSERT_TRUE(Feed(period, 3, 15, 0.8, 0, 0.0, true));
    ASSERT_TRUE(Feed(period, 4, 15, 0.8, 0, 0.1, true));
    // Near equality only, since 0.3 - 0.2 is not exactly 0.1 in binary.
    for (int i = 0; i < total.m_nodeCount; ++i)
        EXPECT_NEAR(total.m_nodeMoisture[i], period.m_nodeMoisture[i], 1e-12);
}

// A summer day: cool humid night, hot dry sunny afternoon, a shower at 18:00.
struct HourWeather
{
    double temp, rh, solar, rain;
};

HourWeather DiurnalHour(int h)
{
    // The cosine runs from 1 at 15:00 to -1 at 3:00, so the air goes between 30 and 6 degrees and
    // the humidity between 0.20 and 0.90. The sun is half a sine wave from 6:00 to 19:00, zero at
    // both ends and near 900 around 12:30.
    const double phase = std::cos((h - 15) * 3.141592653589793 / 12.0);  // 1 at 15:00
    HourWeather w;
    w.temp = 18.0 + 12.0 * phase;
    w.rh = 0.55 - 0.35 * phase;
    w.solar = h >= 6 && h <= 19 ? 900.0 * std::sin((h - 6) * 3.141592653589793 / 13.0) : 0.0;
    w.rain = h == 18 ? 0.3 : 0.0;
    return w;
}

TEST(DeadFuelStick, DayOfHourlyWeatherIsDeterministicAndPhysical)
{
    // The first two have the same radius and weather and must stay equal to the last bit.
    DeadFuelMoisture one(0.2, "One Hour"), again(0.2, "One Hour"), ten(0.64, "Ten Hour");
    double fine[24], coarse[24];
    for (int h = 0; h < 24; ++h) {
        const HourWeather w = DiurnalHour(h);
        ASSERT_TRUE(one.update(2016, 7, 2, h, 0, 0, w.temp, w.rh, w.solar, w.rain, kPressure, true));
        ASSERT_TRUE(again.update(2016, 7, 2, h, 0, 0, w.temp, w.rh, w.solar, w.rain, kPressure, true));
        ASSERT_TRUE(ten.update(2016, 7, 2, h, 0, 0, w.temp, w.rh, w.solar, w.rain, kPressure, true));
        // Taken after the hour's update, so fine[18] already holds the shower and fine[17] is the
        // value before it.
        fine[h] = one.MedianMoisture();
        coarse[h] = ten.MedianMoisture();
        for (int i = 0; i < one.m_nodeCount; ++i) {
            // Checked after every hour, since a node that strays and comes back would not show at
            // the end of the day.
            ASSERT_GE(one.m_nodeMoisture[i], 0.0);
            ASSERT_LE(one.m_nodeMoisture[i], one.m_maxMoisture);
            ASSERT_LE(one.m_nodeTemperature[i], 71.0);
        }
    }
    EXPECT_EQ(one.m_nodeMoisture, again.m_nodeMoisture);
    EXPECT_EQ(one.m_nodeTemperature, again.m_nodeTemperature);

    // Pinned: any change to the step scheme moves these.
    const struct
    {
        int hour;
        double fine, coarse;
    } pinned[] = {{6, 0.216557662602, 0.269861812453},
                  {15, 0.059538706503, 0.115430250011},
                  {18, 0.596453889676, 0.123998429583},
                  {23, 0.154385933170, 0.189001693605}};
    for (const auto& p : pinned) {
        EXPECT_NEAR(fine[p.hour], p.fine, 1e-9) << p.hour;
        EXPECT_NEAR(coarse[p.hour], p.coarse, 1e-9) << p.hour;
    }

    // Dries through the sunny afternoon; the shower wets the fine stick most.
    EXPECT_LT(fine[15], fine[9]);
    EXPECT_LT(fine[15], 0.08);
    EXPECT_GT(fine[18], fine[17] + 0.05);
    EXPECT_GT(fine[18] - fine[17], coarse[18] - coarse[17]);
    // The thin stick follows the weather faster than the thick one.
    EXPECT_LT(fine[14], coarse[14]);
    // Sun heats the surface above the air.
    ASSERT_TRUE(one.update(2016, 7, 3, 13, 0, 0, 30.0, 0.2, 900.0, 0, kPressure, true));
    // Node 0 is the surface, where the sun's heat arrives.
    EXPECT_GT(one.m_nodeTemperature[0], 30.0);
}

// Two-lane and four-lane vector code must give the same doubles: three days of
// sun, dew and showers through sticks with 11 nodes and with more.
TEST(DeadFuelStick, NarrowAndWideVectorsGiveTheSameProfiles)
{
    for (const double radius : {0.05, 0.2, 0.64, 3.81}) {
        DeadFuelMoisture narrow(radius, "narrow"), wide(radius, "wide");
        for (int h = 0; h < 72; ++h) {
            const HourWeather w = DiurnalHour(h % 24);
            const double rh = h >= 24 && h < 30 ? 1.0 : w.rh;  // a saturated second night
            // Set before each update because the switch holds for all sticks: the two take turns
            // within the hour, each under its own width.
            DeadFuelMoisture::AllowWideVectors(false);
            const bool a = narrow.update(2016, 7, 2 + h / 24, h % 24, 0, 0, w.temp, rh, w.solar,
                                         w.rain, kPressure, true);
            DeadFuelMoisture::AllowWideVectors(true);
            const bool b = wide.update(2016, 7, 2 + h / 24, h % 24, 0, 0, w.temp, rh, w.solar,
                                       w.rain, kPressure, true);
            ASSERT_TRUE(a && b) << radius << " hour " << h;
            // Compared after every hour, so that a failure names the first hour at which the two
            // part.
            ASSERT_EQ(narrow.m_nodeMoisture, wide.m_nodeMoisture) << radius << " hour " << h;
            ASSERT_EQ(narrow.m_nodeTemperature, wide.m_nodeTemperature) << radius << " hour " << h;
            ASSERT_EQ(narrow.m_nodeSaturation, wide.m_nodeSaturation) << radius << " hour " << h;
            ASSERT_EQ(narrow.m_nodeDiffusivity, wide.m_nodeDiffusivity) << radius << " hour " << h;
        }
    }
}

// Sticks updated together, their steps interleaved, end each hour with the
// doubles of the same sticks updated one at a time, at both vector widths; a
// stick that refuses an hour does not hold up the others.
TEST(DeadFuelStick, SticksUpdatedTogetherMatchTheirUpdatesAlone)
{
    const double radii[] = {0.2, 0.64, 2.0, 3.81, 0.05};
    constexpr int kSticks = 5;
    for (const bool wideVectors : {true, false}) {
        DeadFuelMoisture::AllowWideVectors(wideVectors);
        std::vector<DeadFuelMoisture> together, alone;
        for (const double r : radii) {
            together.emplace_back(r, "together");
            alone.emplace_back(r, "alone");
        }
        // The fourth stick has seen a later hour: the first one is regressive for it.
        together[3].update(2016, 7, 2, 5, 0, 0, 20.0, 0.5, 0, 0, kPressure, true);
        alone[3].update(2016, 7, 2, 5, 0, 0, 20.0, 0.5, 0, 0, kPressure, true);
        DeadFuelMoisture* sticks[kSticks];
        // The pointers go into the vector's storage, so no stick may be added to it from here on.
        for (int k = 0; k < kSticks; ++k)
            sticks[k] = &together[k];
        for (int h = 0; h < 60; ++h) {
            const HourWeather w = DiurnalHour(h % 24);
            const double rh = h >= 24 && h < 30 ? 1.0 : w.rh;
            bool accepted[kSticks];
            // Writes one answer for each stick into accepted, in the order of the pointers.
            DeadFuelMoisture::UpdateTogether(sticks, accepted, kSticks, 2016, 7, 2 + h / 24,
                                             h % 24, 0, 0, w.temp, rh, w.solar, w.rain, kPressure,
                                             true);
            for (int k = 0; k < kSticks; ++k) {
                const bool one = alone[k].update(2016, 7, 2 + h / 24, h % 24, 0, 0, w.temp, rh,
                                                 w.solar, w.rain, kPressure, true);
                // Acceptance is compared for each stick, so one that refuses is matched by its
                // twin's refusal and the others by their twins' acceptance.
                ASSERT_EQ(accepted[k], one) << k << " hour " << h;
                ASSERT_EQ(together[k].m_nodeMoisture, alone[k].m_nodeMoisture) << k << " " << h;
                ASSERT_EQ(together[k].m_nodeTemperature, alone[k].m_nodeTemperature) << k;
                ASSERT_EQ(together[k].m_nodeSaturation, alone[k].m_nodeSaturation) << k;
                ASSERT_EQ(together[k].m_nodeDiffusivity, alone[k].m_nodeDiffusivity) << k;
            }
            if (h == 0) {
                EXPECT_FALSE(accepted[3]);
            }
        }
    }
    // The second pass ends with wide vectors off, and the setting would carry over to later tests.
    DeadFuelMoisture::AllowWideVectors(true);
}

TEST(DeadFuelStick, SteadyWeatherApproachesTheIsotherm)
{
    DeadFuelMoisture s(0.2, "One Hour");
    double last = 0;
    for (int h = 0; h < 48; ++h) {
        ASSERT_TRUE(s.update(2016, 7, 1 + h / 24, h % 24, 0, 0, 20.0, 0.5, 0, 0, kPressure, true));
        // The mean after hour 42 against the one after hour 47: a change under 1e-4 in five hours
        // counts as steady.
        if (h == 42)
            last = s.MeanMoisture();
    }
    EXPECT_NEAR(s.MeanMoisture(), last, 1e-4);
    // The moisture at which wood is in balance with air of 20 degrees and humidity 0.5: a is 0.537
    // and b is 0.133, which gives 0.133 x 0.693^0.537, about 0.11.
    const double a = 0.4657 + 0.003578 * 20.0;
    const double b = 0.1617 - 0.001419 * 20.0;
    EXPECT_NEAR(s.MeanMoisture(), b * std::pow(-std::log(0.5), a), 0.01);
}

TEST(DeadFuelStick, InitialStateFillsTheProfiles)
{
    DeadFuelMoisture s(2.0, "Hundred Hour");
    s.SetInitialState(2016, 1, 1, 0, 0, 0, 10.0, 0.4, 300.0, 1.5, 12.0, 1.5, 0.15, 0.0218);
    // The surface humidity was given as 1.5 and is held to 0.99.
    EXPECT_DOUBLE_EQ(s.m_surfaceHumidity, 0.99);
    EXPECT_DOUBLE_EQ(s.m_saturationMoisture, 0.25);
    EXPECT_DOUBLE_EQ(s.m_cumulativeRain, 1.5);
    EXPECT_DOUBLE_EQ(s.m_radiation, 300.0 / 94.743);
    // The single surface moisture and temperature given are spread over the whole stick, so the
    // median is 0.15 and the middle node is at 12 degrees, not at the air's 10.
    EXPECT_DOUBLE_EQ(s.MedianMoisture(), 0.15);
    EXPECT_DOUBLE_EQ(s.m_nodeTemperature[5], 12.0);
}

}  // namespace
