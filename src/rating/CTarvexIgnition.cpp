#include "CTarvex.h"
#include "RatingState.h"

// Ignition component: to be filled in.
int RatingState::CalcIgnitionComponent(int, int, double, double, int* ic)
{
    *ic = 0;
    return 0;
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
    const int rc = m_pState->CalcIgnitionComponent(tempF, sow, mc1, sc, &value);
    *ic = value;
    return static_cast<short>(rc);
}
