/*
 * Turns wet-bulb or dew-point readings into relative humidity as a ratio of vapour pressures, with
 * the air temperature's saturation pressure as the divisor.
 */
#include "exchange/ImportHumidity.h"

#include <algorithm>
#include <cmath>

namespace {

double SaturationVapourPressure(double tK)
{
    // The formula below would divide by zero at this temperature.
    if (tK == 35.86)
        return 0.0;
    return std::exp(1.81 + (17.27 * tK - 4717.31) / (tK - 35.86));
}

int RoundHalfUp(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

} // namespace

int RelativeHumidityFromWetBulb(double dryBulbK, double wetBulbK, double pressureMb)
{
    const double d =
        (dryBulbK - wetBulbK) * (1.0 + 0.00115 * (wetBulbK - 273.16)) * 0.00066 * pressureMb;
    const double esDry = SaturationVapourPressure(dryBulbK);
    double rh = esDry == 0.0 ? 100.0 : 100.0 * (SaturationVapourPressure(wetBulbK) - d) / esDry;
    // Limiting before rounding keeps the result within 1 to 100.
    rh = std::clamp(rh, 1.0, 100.0);
    return RoundHalfUp(rh);
}

short ConvertHumidity(int type, int value, int tempF)
{
    // Fahrenheit becomes kelvin, so 50 gives 10 + 273.16 = 283.16; the pressure is taken as a
    // fixed 900 mb.
    if (type == 1)
        return static_cast<short>(RelativeHumidityFromWetBulb(
            (tempF - 32) / 1.8 + 273.16, (value - 32) / 1.8 + 273.16, 900.0));
    if (type == 3) {
        const double rh = 100.0 * std::exp(15.674 - 7482.6 / (value + 398.36)) /
                          std::exp(15.674 - 7482.6 / (tempF + 398.36));
        // A dew point above the air temperature would give over 100.
        return static_cast<short>(std::min(RoundHalfUp(rh), 100));
    }
    return static_cast<short>(value);
}
