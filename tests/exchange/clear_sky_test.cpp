#include "exchange/ClearSky.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kRad = 0.0174532925199433;

// Sun altitude (degrees) at the given date and clock time, from the
// radiation on a level surface at sea level: r = 0.7^(1/sin h) sin h.
double LevelRadiation(double altitudeDeg)
{
    const double s = std::sin(altitudeDeg * kRad);
    return std::pow(0.7, 1.0 / s) * s;
}

} // namespace

TEST(JulianDate, CalendarDates)
{
    struct Case
    {
        int y, m, d, h, min;
        double jd;
    } cases[] = {
        {2000, 1, 1, 12, 0, 2451545.0},   // J2000
        {1582, 10, 15, 0, 0, 2299160.5},  // first day of the new calendar
        {1582, 10, 4, 0, 0, 2299159.5},   // last day of the old one
        {2023, 2, 28, 6, 0, 2460003.75},  // January and February count in the year before
        {1999, 12, 31, 23, 59, 2451543.5 + 1439.0 / 1440.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(JulianDate(c.y, c.m, c.d, c.h, c.min), c.jd, 1e-9) << c.y << "-" << c.m << "-" << c.d;
}

TEST(SunPosition, DeclinationThroughTheYear)
{
    struct Case
    {
        int y, m, d;
        double dec;
        double tolerance;
    } cases[] = {
        {2023, 6, 21, 23.44, 0.1},
        {2023, 12, 22, -23.44, 0.1},
        {2023, 3, 20, 0.0, 0.5},
        {2023, 9, 23, 0.0, 0.5},
    };
    for (const Case& c : cases) {
        const double T = (JulianDate(c.y, c.m, c.d, 12, 0) - 2451545.0) / 36525.0;
        double ra = -1.0, dec = 0.0;
        SunPosition(T, &ra, &dec);
        EXPECT_NEAR(dec, c.dec, c.tolerance) << c.m << "/" << c.d;
        EXPECT_GE(ra, 0.0);
        EXPECT_LT(ra, 24.0);
    }
    // Right ascension near 6 h at the June solstice, near 18 h in December.
    double ra = 0.0, dec = 0.0;
    SunPosition((JulianDate(2023, 6, 21, 12, 0) - 2451545.0) / 36525.0, &ra, &dec);
    EXPECT_NEAR(ra, 6.0, 0.1);
    SunPosition((JulianDate(2023, 12, 22, 12, 0) - 2451545.0) / 36525.0, &ra, &dec);
    EXPECT_NEAR(ra, 18.0, 0.1);
}

TEST(ClearSkySolarRadiation, LevelSurfaceAtNoonFollowsSunAltitude)
{
    // Latitude 45 at midsummer noon: the sun stands 90 - 45 + 23.44 high.
    const double noon = ClearSkySolarRadiationForDate(2023, 6, 21, 12, 0, 0.0, 0.0, 0.0, 45.0);
    EXPECT_NEAR(noon, 1370.0 * LevelRadiation(68.44), 6.0);
    // On a level surface the aspect changes nothing.
    EXPECT_DOUBLE_EQ(ClearSkySolarRadiationForDate(2023, 6, 21, 12, 0, 0.0, 0.0, 135.0, 45.0), noon);
    // Midwinter noon: 90 - 45 - 23.44.
    EXPECT_NEAR(ClearSkySolarRadiationForDate(2023, 12, 22, 12, 0, 0.0, 0.0, 0.0, 45.0),
                1370.0 * LevelRadiation(21.56), 6.0);
}

TEST(ClearSkySolarRadiation, NightSlopesAndElevation)
{
    // Midnight: the sun is down, exactly 0.
    EXPECT_EQ(ClearSkySolarRadiationForDate(2023, 6, 21, 0, 0, 0.0, 0.0, 0.0, 45.0), 0.0);
    // A steep north-facing slope under a low winter sun gets nothing.
    EXPECT_EQ(ClearSkySolarRadiationForDate(2023, 12, 22, 12, 0, 0.0, 80.0, 0.0, 45.0), 0.0);
    // The same slope facing south gets more than level ground.
    EXPECT_GT(ClearSkySolarRadiationForDate(2023, 12, 22, 12, 0, 0.0, 45.0, 180.0, 45.0),
              ClearSkySolarRadiationForDate(2023, 12, 22, 12, 0, 0.0, 0.0, 0.0, 45.0));
    // Thinner air higher up.
    EXPECT_GT(ClearSkySolarRadiationForDate(2023, 6, 21, 15, 0, 9000.0, 0.0, 0.0, 45.0),
              ClearSkySolarRadiationForDate(2023, 6, 21, 15, 0, 0.0, 0.0, 0.0, 45.0));
    // Factors scale the fraction; longitude and zone shift the clock.
    const double jd = JulianDate(2023, 6, 21, 12, 0);
    const double base = ClearSkySolarRadiation(jd, 0.0, 45.0, 0.0, 0.0, 0.0, 0.0, 0.7, 1.0, 1.0);
    EXPECT_NEAR(ClearSkySolarRadiation(jd, 0.0, 45.0, 0.0, 0.0, 0.0, 0.0, 0.7, 2.0, 3.0), 6.0 * base, 1e-12);
    // 105 west with the clock 7 hours behind universal time is the same sun.
    EXPECT_NEAR(ClearSkySolarRadiation(jd, 105.0, 45.0, -7.0, 0.0, 0.0, 0.0, 0.7, 1.0, 1.0), base, 1e-4);
}
