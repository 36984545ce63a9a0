/*
 * Binds the projection options column list to the table [vtlFxOpts].
 */
#include "database/CVTLfxOptsSet.h"

VTL_DEFINE_RECORDSET(CVTLfxOptsSet, CVTLFXOPTSSET_COLUMNS, "[vtlFxOpts]")
