/*
 * Defines the members of CFireUnitSet from its column list, over [FireUnits].
 */
#include "database/CFireUnitSet.h"

VTL_DEFINE_RECORDSET(CFireUnitSet, CFIREUNITSET_COLUMNS, "[FireUnits]")
