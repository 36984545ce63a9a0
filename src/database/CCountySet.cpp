/*
 * Defines the members of CCountySet from its column list, over [refCounty].
 */
#include "database/CCountySet.h"

VTL_DEFINE_RECORDSET(CCountySet, CCOUNTYSET_COLUMNS, "[refCounty]")
