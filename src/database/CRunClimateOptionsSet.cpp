/*
 * Defines the saved climatology options recordset from its column list, on [vtlRunClimateOptions].
 */
#include "database/CRunClimateOptionsSet.h"

VTL_DEFINE_RECORDSET(CRunClimateOptionsSet, CRUNCLIMATEOPTIONSSET_COLUMNS, "[vtlRunClimateOptions]")
