/*
 * Generates the class's recordset members from its column list for refState.
 */
#include "database/CStateSet.h"

VTL_DEFINE_RECORDSET(CStateSet, CSTATESET_COLUMNS, "[refState]")
