/*
 * Binds the user variable column list to the table [vtlUserVars].
 */
#include "database/CUserVarSet.h"

VTL_DEFINE_RECORDSET(CUserVarSet, CUSERVARSET_COLUMNS, "[vtlUserVars]")
