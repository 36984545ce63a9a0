#include "CTarvex.h"
#include "RatingState.h"

// Spread component, energy release component, burning index: to be filled in.
int RatingState::CalcIndexes(int, int, double*, int*, double*, double*, int*, int*)
{
    return 0;
}
short CTarvex::iCalcIndexes(short windMph, short slopeClass, double* ros, int* sc,
                            double* erc, double* flameLength, int* fireClass, int* bi)
{
    if (!m_pState)
        return -1;
    return static_cast<short>(
        m_pState->CalcIndexes(windMph, slopeClass, ros, sc, erc, flameLength, fireClass, bi));
}
short CTarvex::iCalcIndexes(short windMph, short slopeClass, double* ros, double* sc,
                            double* erc, double* flameLength, double* fireClass, double* bi)
{
    if (!m_pState)
        return -1;
    int isc = 0, ifc = 0, ibi = 0;
    const int rc =
        m_pState->CalcIndexes(windMph, slopeClass, ros, &isc, erc, flameLength, &ifc, &ibi);
    if (rc == 1) {
        *sc = isc;
        *fireClass = ifc;
        *bi = ibi;
    }
    return static_cast<short>(rc);
}
