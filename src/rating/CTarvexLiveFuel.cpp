#include "RatingState.h"

// Live fuel moisture and green-up stages: to be filled in.
void RatingState::CalcLiveMoisture(const DayInputs&) {}
