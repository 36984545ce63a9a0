/*
 * Defines the saved report controls recordset from its list, on [vtlRunOptions].
 */
#include "database/CRunOptionsSet.h"

VTL_DEFINE_RECORDSET(CRunOptionsSet, CRUNOPTIONSSET_COLUMNS, "[vtlRunOptions]")
