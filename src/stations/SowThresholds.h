#pragma once

#include <QString>

// The ten thresholds of one station's state-of-weather and wet-flag
// estimate, as the thresholds dialog reads them.
struct SowThresholdValues
{
    long clear = 85, scattered = 75, broken = 50;
    double drizzle = 0.05, rain = 0.1, showers = 0.25;
    long dur3 = 3;
    double amt3 = 0.5;
    long dur24 = 12;
    double amt24 = 1.0;
};

// The message of the first check the values fail, in the dialog's order;
// empty when all pass.
QString CheckSowThresholds(const SowThresholdValues& v);
