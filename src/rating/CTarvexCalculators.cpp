/*
 * Holds the calculators that need no fuel bed: the drought index step, the fire weather index,
 * daylight hours and the table correction of fine fuel moisture. The member functions check for a
 * state block and pass on to a free function or compute in place. KbdiStep and iDoAdjustMC1 write
 * to the block; the other calculations leave it as it was and need it only for the -1 convention.
 */
#include "CTarvex.h"
#include "RatingState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Whole part of a step's change, held to what the index can become: a day of
// absurd rain or heat takes the index to its end, not past the integer range.
int32_t TruncateChange(double v)
{
    // std::clamp lets NaN through, and casting NaN to an integer is undefined, so it counts as no
    // change.
    if (std::isnan(v))
        return 0;
    return static_cast<int32_t>(std::clamp(v, -1.0e9, 1.0e9));
}

} // namespace

// Takes the day's rain off the index first, then adds the day's drying to the reduced value. The
// new index and the running rain total are left in state, and the index is also returned.
int32_t KbdiStep(int maxTempF, int prevKBDI, double cumRain, double avgPrecip, double rain,
                 RatingState& state)
{
    state.m_nKBDI = prevKBDI;
    int32_t kbdi = prevKBDI;
    if (rain != 0) {
        state.m_dCumRain = cumRain + rain;
        // The first 0.2 inch of a run of rain days does not count.
        double netRain = 0;
        // cumRain is the total before today. With 0.15 before and 0.25 today the run reaches 0.40,
        // so 0.20 counts and the index drops by 20; once the run was already past 0.2, all of
        // today's rain counts.
        if (cumRain > 0.2)
            netRain = rain;
        else if (state.m_dCumRain > 0.2)
            netRain = state.m_dCumRain - 0.2;
        // The 0.0005 keeps a product that lands a hair under a whole number from losing a point to
        // truncation. The 64-bit difference cannot overflow before it is clamped.
        kbdi = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{prevKBDI} - TruncateChange(100.0 * netRain + 0.0005), 0,
                               INT32_MAX));
        if (kbdi <= 0)
            kbdi = 0;
        state.m_nKBDI = kbdi;
    } else {
        // A day without rain ends the run, so the next rain has to pass the 0.2 inch again.
        state.m_dCumRain = 0;
    }
    // No drying is added at 50 degrees or below. m_nKBDI is already up to date here, from the
    // first line or from the rain branch.
    if (maxTempF <= 50)
        return kbdi;

    // The 1968 constants as originally written, not the rounded ones.
    const double droughtFactor = (0.9679 * std::exp(0.0486 * maxTempF) - 8.299) * (800.0 - kbdi) *
                                 0.001 / (1.0 + 10.88 * std::exp(-0.04409 * avgPrecip));
    // Adding 0.5 before truncation rounds a positive factor. At 90 degrees, index 100 and average
    // precipitation 50 the factor is about 21.8, so 22 is added and the index becomes 122.
    kbdi = static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{kbdi} + TruncateChange(droughtFactor + 0.5), INT32_MIN, INT32_MAX));
    state.m_nKBDI = kbdi;
    return kbdi;
}

double DaylightHoursCore(int latitude, int julianDay)
{
    const double toRad = 0.01745;
    // The sine is zero on day 80 and positive in the half year after it, which makes northern days
    // longer than southern ones then.
    const double s = std::sin((julianDay - 80) * toRad);
    const double sinDecl = std::sin(23.5 * toRad * s);
    double c = -std::tan(latitude * toRad) * sinDecl;
    // c is the divisor below, so values near zero are moved to 0.01; the equator thus gets about
    // 11.9 hours. The other two limits keep the square root real where the sun does not rise or
    // set, giving nearly 0 or nearly 24 hours.
    if (std::fabs(c) < 0.01)
        c = 0.01;
    else if (c >= 1)
        c = 0.99999999;
    else if (c <= -1)
        c = -0.9999999;
    double a = std::atan(std::sqrt(1 - c * c) / c);
    // The arctangent is negative for negative c; adding pi turns it into the arc cosine, between 0
    // and pi, which 7.64 scales to 0 to 24 hours.
    if (a < 0)
        a += 3.141593;
    return 7.64 * a;
}

short CTarvex::iCalcKBDI(double rain, short maxTempF, double cumRain, short prevKBDI,
                         double avgPrecip)
{
    if (!m_pState)
        return -1;
    return static_cast<short>(KbdiStep(maxTempF, prevKBDI, cumRain, avgPrecip, rain, *m_pState));
}

short CTarvex::iCalcFFWI(short tempF, short rh, short windMph)
{
    if (!m_pState)
        return -1;
    const double t = tempF;
    const double h = rh;
    double emc;
    // The boundaries belong to the lower band: a humidity of exactly 50 uses the middle formula
    // and exactly 10 the last one.
    if (rh > 50)
        emc = 21.0606 + 0.005565 * h * h - 0.00035 * h * t - 0.483199 * h;
    else if (rh > 10)
        emc = 2.22749 + 0.160107 * h - 0.014784 * t;
    else
        emc = 0.03229 + 0.281073 * h - 0.000578 * h * t;
    const double m = emc / 30.0;
    const double damping = 1 - 2 * m + 1.5 * m * m - 0.5 * m * m * m;
    const int windSquared = windMph * windMph;
    // The result is truncated, not rounded: 70 degrees, 20 percent and 10 mph give about 24.7 and
    // return 24.
    return static_cast<short>(static_cast<int>(damping * std::sqrt(1.0 + windSquared) / 0.3002));
}

double CTarvex::fCalcDaylightHours(short latitude, short julian)
{
    return m_pState ? DaylightHoursCore(latitude, julian) : -1.0;
}

namespace {

// Day-time corrections of fine dead fuel moisture (1983). Each string is one
// row: six time columns (08-09 .. 18) of three elevation positions.
// Fuels exposed to the sun: [month class][aspect][slope class].
const char* const kSunTable[3][4][2] = {
    {{"234111001001111234", "344122112112122344"},
     {"223111001001112344", "122001001112234456"},
     {"233111001001111233", "233112011011112233"},
     {"234112001001011233", "456234112001001122"}},
    {{"345123112112123345", "345334234234334345"},
     {"345123111112123345", "334111111123345456"},
     {"345122111111123345", "345122011011122345"},
     {"345123111111123345", "456345123111111334"}},
    {{"456345234234345456", "456456456456456456"},
     {"456344233233345456", "456234223344456456"},
     {"456345233223344456", "456233112112233456"},
     {"456345233233344456", "456456344223234456"}},
};

// Shaded fuels: [month class][aspect].
const char* const kShadeTable[3][4] = {
    {"455345334334345455", "445345334344345456", "445345334334345455", "456345334334345445"},
    {"456455345345455456", "456345345345456456", "456345345345345456", "456456345345345456"},
    {"456456456456456456", "456456456456456456", "456456456456456456", "456456456456456456"},
};

}  // namespace

short CTarvex::iCalcAdjustMC1(short month, short table, short aspect, short elevation,
                              short slopeClass, short hour)
{
    if (!m_pState)
        return -1;
    if (hour == 0)
        hour = 14;
    // Checked before the other arguments, so an hour outside 8 to 18 returns 6 even with an
    // invalid month. An hour of 0 has already become 14.
    if (hour < 8 || hour > 18)
        return 6;
    // Anything that would index outside the tables is rejected.
    const bool sun = table == 1;
    // The slope class matters only for the sunlit table. The 0 returned here is also a genuine
    // correction in that table, so it does not by itself prove a rejection.
    if (month < 1 || month > 12 || (table != 1 && table != 2) || aspect < 1 || aspect > 4 ||
        elevation < 1 || elevation > 3 || (sun && (slopeClass < 1 || slopeClass > 2)))
        return 0;

    // May to July is class 0, November to January class 2, and the remaining months stay in class
    // 1.
    int monthClass = 1;
    if (month >= 5 && month <= 7)
        monthClass = 0;
    else if (month == 1 || month > 10)
        monthClass = 2;
    const int column = (hour - 6) / 2;  // 1 .. 6
    const char* row = sun ? kSunTable[monthClass][aspect - 1][slopeClass - 1]
                          : kShadeTable[monthClass][aspect - 1];
    // Hour 14 gives column 4, and with elevation 2 the character at (4 - 1) * 3 + 1 = 10 is read.
    return static_cast<short>(row[(column - 1) * 3 + (elevation - 1)] - '0');
}

short CTarvex::iDoAdjustMC1(short correction)
{
    if (!m_pState)
        return -1;
    // Adds to the stored value, so a second call corrects twice until iSetMoistures replaces it.
    // CalcIndexes reads the corrected moisture, while iCalcIC uses its own mc1 argument.
    m_pState->m_dMC1 += correction;
    return 1;
}
