/*
 * Computes the share of sunlight that reaches a sloped surface at a given time and place. A Julian
 * date becomes centuries since J2000, SunPosition turns that into the sun's place in the sky, and
 * sidereal time and latitude turn this into its height above the horizon and its angle to the
 * surface. Nothing is kept between calls.
 */
#include "exchange/ClearSky.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307;
constexpr double kRad = 0.0174532925199433;
constexpr double kDeg = 57.29577951308231;

// x minus x cut toward zero, plus 1 when that is below 0.
double Frac(double x)
{
    double f = x - std::trunc(x);
    if (f < 0.0)
        f += 1.0;
    return f;
}

} // namespace

void SunPosition(double T, double* ra, double* dec)
{
    const double M = kTwoPi * Frac(0.993133 + 99.997361 * T);
    const double L = kTwoPi * Frac(0.7859453 + M / kTwoPi +
                                   (6893.0 * std::sin(M) + 72.0 * std::sin(2.0 * M) + 6191.2 * T) /
                                       1296000.0);
    const double Z = 0.39778 * std::sin(L);
    const double rho = std::sqrt(1.0 - Z * Z);
    *dec = 57.29577951471995 * std::atan(Z / rho);
    // Half-angle form: atan gives half the angle without a quadrant test, and 7.639437 (24 / pi)
    // turns it into hours between -12 and 12, hence the 24 added below.
    double r = 7.639437268629327 * std::atan(0.91748 * std::sin(L) / (std::cos(L) + rho));
    if (r < 0.0)
        r += 24.0;
    *ra = r;
}

double ClearSkySolarRadiation(double jd, double longitude, double latitude, double zoneHours,
                              double slope, double aspect, double elevationFeet,
                              double transmittance, double factor1, double factor2)
{
    // 2400000.5 moves the start of the day from noon to midnight, which the cut to whole days
    // below relies on.
    const double mjd = jd - 2400000.5 - zoneHours / 24.0;
    const double T = (mjd - 51544.5) / 36525.0;
    double ra = 0.0;
    double dec = 0.0;
    SunPosition(T, &ra, &dec);

    const double mjd0 = std::trunc(mjd);
    const double T0 = (mjd0 - 51544.5) / 36525.0;
    const double ut = (mjd - mjd0) * 24.0;
    const double gmst = 6.697374558 + 1.0027379093 * ut +
                        (8640184.812866 + (0.093104 - 6.2e-6 * T0) * T0) * T0 / 3600.0;
    // West longitude lags: 105 degrees takes off 7 hours.
    const double lmst = 24.0 * Frac((gmst - longitude / 15.0) / 24.0);

    const double ha = 15.0 * (lmst - ra);
    double azimuth = ha - 180.0;
    if (azimuth < 0.0)
        azimuth += 360.0;

    const double phi = latitude * kRad;
    const double delta = dec * kRad;
    const double h = std::asin(std::cos(phi) * std::cos(delta) * std::cos(ha * kRad) +
                               std::sin(phi) * std::sin(delta));
    // This return also keeps sin(h) above 0 for the division below.
    if (h * kDeg <= 0.0)
        return 0.0;
    // With slope 0 the first term vanishes and i equals h, whatever the aspect.
    const double i = std::asin(std::cos((azimuth - aspect) * kRad) * std::cos(h) *
                                   std::cos((90.0 - slope) * kRad) +
                               std::sin(h) * std::sin((90.0 - slope) * kRad));
    if (i < 0.0)
        return 0.0;
    // At sea level with the sun at 30 degrees, sin(h) is 0.5 and the air mass 2, so a
    // transmittance of 0.7 lets 0.49 through.
    const double airMass = std::exp(-0.0001467 * elevationFeet / 3.2808) / std::sin(h);
    return factor1 * factor2 * std::pow(transmittance, airMass) * std::sin(i);
}

double JulianDate(int year, int month, int day, int hour, int minute)
{
    int y = year;
    int m = month;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // last. Year 2000, month 1, day 1, 12:00 gives 730134 + 428 + 1 - 13 + 1720994.5 + 0.5 =
    // 2451545.0.
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    int b = 0;
    if (year * 10000 + month * 100 + day >= 15821015) {
        const int a = y / 100;
        b = 2 - a + a / 4;
    }
    return static_cast<double>(static_cast<long>(365.25 * y)) +
           static_cast<double>(static_cast<long>(30.6001 * (m + 1))) + day + b + 1720994.5 +
           (60.0 * hour + minute) / 1440.0;
}

double ClearSkySolarRadiationForDate(int year, int month, int day, int hour, int minute,
                                     double elevationFeet, double slope, double aspect,
                                     double latitude)
{
    const double jd = JulianDate(year, month, day, hour, minute);
    return 1370.0 *
           ClearSkySolarRadiation(jd, 0.0, latitude, 0.0, slope, aspect, elevationFeet, 0.7, 1.0, 1.0);
}
