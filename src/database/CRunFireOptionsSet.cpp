/*
 * Defines the saved fire options recordset from its list, on [vtlRunFireOptions].
 */
#include "database/CRunFireOptionsSet.h"

VTL_DEFINE_RECORDSET(CRunFireOptionsSet, CRUNFIREOPTIONSSET_COLUMNS, "[vtlRunFireOptions]")
