/*
 * Defines the members of CFireOptionsSet from its column list, over [vtlFireOptions].
 */
#include "database/CFireOptionsSet.h"

VTL_DEFINE_RECORDSET(CFireOptionsSet, CFIREOPTIONSSET_COLUMNS, "[vtlFireOptions]")
