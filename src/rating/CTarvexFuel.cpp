#include "CTarvex.h"
#include "RatingState.h"

// Fuel model table and custom fuel beds: to be filled in.
int RatingState::SetFuelModel(int, int) { return 0; }
short CTarvex::iSetFuelModel(short letter, short alternate)
{
    return m_pState ? static_cast<short>(m_pState->SetFuelModel(letter, alternate)) : -1;
}
short CTarvex::iSetFuelBed(short, short, short, short, short, short, double, double, double,
                           double, double, double, double, double, short, short, short, double,
                           double, double)
{
    return m_pState ? 0 : -1;
}
short CTarvex::iGetFuelBed(int*, int*, int*, int*, int*, int*, double*, double*, double*,
                           double*, double*, double*, double*, double*, int*, int*, int*,
                           double*, double*, double*)
{
    return m_pState ? 0 : -1;
}
short CTarvex::iGetFuelModel(int* code)
{
    if (!m_pState)
        return -1;
    *code = m_pState->m_nFuelModel;
    return static_cast<short>(m_pState->m_nFuelModel);
}
