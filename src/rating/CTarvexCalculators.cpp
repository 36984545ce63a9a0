#include "CTarvex.h"
#include "RatingState.h"

// Stand-alone calculators: to be filled in.
int32_t KbdiStep(int, int prevKBDI, double, double, double, RatingState& state)
{
    state.m_nKBDI = prevKBDI;
    return prevKBDI;
}
double DaylightHoursCore(int, int) { return 12.0; }
short CTarvex::iCalcKBDI(double rain, short maxTempF, double cumRain, short prevKBDI,
                         double avgPrecip)
{
    if (!m_pState)
        return -1;
    return static_cast<short>(KbdiStep(maxTempF, prevKBDI, cumRain, avgPrecip, rain, *m_pState));
}
short CTarvex::iCalcFFWI(short, short, short) { return m_pState ? 0 : -1; }
double CTarvex::fCalcDaylightHours(short latitude, short julian)
{
    return m_pState ? DaylightHoursCore(latitude, julian) : -1.0;
}
short CTarvex::iCalcAdjustMC1(short, short, short, short, short, short)
{
    return m_pState ? 0 : -1;
}
short CTarvex::iDoAdjustMC1(short correction)
{
    if (!m_pState)
        return -1;
    m_pState->m_dMC1 += correction;
    return 1;
}
