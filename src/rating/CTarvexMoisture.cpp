#include "CTarvex.h"
#include "RatingState.h"

// Daily fuel moisture step: to be filled in.
void RatingState::CalcDailyMoisture(const DayInputs&, int, int) {}
void RatingState::CalcDailyMoistureReduced(const DayInputs&, int, int) {}
void RatingState::CalcHeavyDeadMoisture(int, int, int, int, int, int, int, int, int, int, int,
                                        double)
{
}
void RatingState::CalcFineDeadMoisture(int, int, int, int, int, double) {}

short CTarvex::iCalcMoist(short, short, short, short, short, short, short, short, double,
                          short, double, short, short, short, short, short, short, short,
                          double*, double*, double*, double*, double*, double*, int*, double*,
                          double*, int*, int*)
{
    return m_pState ? 1 : -1;
}
short CTarvex::iCalcMoistWetFlag(short, short, short, short, short, short, short, short,
                                 double, short, double, short, short, short, short, short,
                                 short, short, int, double*, double*, double*, double*,
                                 double*, double*, int*, double*, double*, int*, int*)
{
    return m_pState ? 1 : -1;
}
short CTarvex::iCalcMoistWetFlagSnowFlag(short, short, short, short, short, short, short,
                                         short, double, short, double, short, short, short,
                                         short, short, short, short, int, int, double*,
                                         double*, double*, double*, double*, double*, int*,
                                         double*, double*, int*, int*)
{
    return m_pState ? 1 : -1;
}
short CTarvex::iCalcMoistWetFlagSnowFlag2(short, short, short, short, short, short, short,
                                          short, double, short, double, short, short, short,
                                          short, short, short, short, int, int, double*,
                                          double*, int*, double*, double*, int*)
{
    return m_pState ? 1 : -1;
}
