/*
 * Computes the ignition component, 0 to 100, from fuel temperature, 1-hr moisture and the spread
 * component. The sow argument only sets how much the sun warms the fuel, while the wet-fuel zero
 * at the end goes by the m_nSOW stored in the block. Both iCalcIC overloads run the same
 * calculation and differ in the type of the output.
 */
#include "CTarvex.h"
#include "RatingState.h"

#include <algorithm>
#include <cmath>

namespace {

// Degrees the sun adds to the fuel over the air, by state of weather.
int FuelTempCorrection(int sow)
{
    switch (sow) {
    case -1:
        return 0;
    case 0:
        return 25;
    case 1:
        return 19;
    case 2:
        return 12;
    default:
        return 5;
    }
}

}  // namespace

int RatingState::CalcIgnitionComponent(int tempF, int sow, double mc1, double sc, int* ic)
{
    // m_nSCM is the divisor that scales the spread component, so a bed without one is rejected.
    if (m_nSCM <= 0) {
        *ic = 0;
        return 0;
    }

    const double tc = (tempF + FuelTempCorrection(sow) - 32) / 1.8;
    const double qign = 144.5 - 0.266 * tc - 0.00058 * tc * tc - 0.01 * tc * mc1 +
                        18.54 * (1.0 - std::exp(-0.151 * mc1)) + 6.4 * mc1;
    // Beyond 344 the base of the power below would be negative, and a negative base with the
    // exponent 3.66 gives NaN.
    if (qign >= 344) {
        *ic = 0;
        return 1;
    }

    const double pi = std::pow((344.0 - qign) / 10.0, 3.66) * 0.000923 / 50.0;
    if (pi <= 0.00232) {
        *ic = 0;
        return 1;
    }

    // A negative spread component counts as no spread.
    const double scn = std::clamp(sc * 100.0 / m_nSCM, 0.0, 100.0);
    const double pfi = std::sqrt(scn);
    const double p = std::clamp((pi - 0.00232) * 100.0 / 0.99767, 0.0, 100.0);

    // With sc at a quarter of m_nSCM, scn is 25 and pfi is 5; a p of 40 then gives 5 * 40 * 0.1 =
    // 20.
    const double raw = pfi * p * 0.1;
    int value = static_cast<int>(raw);
    if (raw - value >= 0.5)
        ++value;

    // Wet fuels do not ignite, whatever the correction used.
    if (m_nSOW == 5 || m_nSOW == 6 || m_nSOW == 7)
        value = 0;
    *ic = value;
    return 1;
}

short CTarvex::iCalcIC(short tempF, short sow, double mc1, double sc, int* ic)
{
    if (!m_pState)
        return -1;
    return static_cast<short>(m_pState->CalcIgnitionComponent(tempF, sow, mc1, sc, ic));
}

short CTarvex::iCalcIC(short tempF, short sow, double mc1, double sc, double* ic)
{
    if (!m_pState)
        return -1;
    int value = 0;
    // The calculation sets value on each path, so the output becomes 0 even when the status is 0.
    const int rc = m_pState->CalcIgnitionComponent(tempF, sow, mc1, sc, &value);
    *ic = value;
    return static_cast<short>(rc);
}
