/*
 * Defines the members of CCustomInitSet from its column list, over [vtlInit].
 */
#include "database/CCustomInitSet.h"

VTL_DEFINE_RECORDSET(CCustomInitSet, CCUSTOMINITSET_COLUMNS, "[vtlInit]")
