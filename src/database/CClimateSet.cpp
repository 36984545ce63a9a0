/*
 * Defines the members of CClimateSet from its column list, over [vtlClimateOptions].
 */
#include "database/CClimateSet.h"

VTL_DEFINE_RECORDSET(CClimateSet, CCLIMATESET_COLUMNS, "[vtlClimateOptions]")
