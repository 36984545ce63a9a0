#include "CTarvex.h"
#include "RatingState.h"

// Rating state file: to be filled in.
short CTarvex::SaveState(const char*) { return -1; }
short CTarvex::LoadState(const char*) { return m_pState ? 1 : -1; }
