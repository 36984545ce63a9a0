/*
 * Binds the projection variable column list to the table [vtlFxVars].
 */
#include "database/CVTLfxVarsSet.h"

VTL_DEFINE_RECORDSET(CVTLfxVarsSet, CVTLFXVARSSET_COLUMNS, "[vtlFxVars]")
