/*
 * Defines the members of CDOIUnitSet from its column list, over [refDOIUnits].
 */
#include "database/CDOIUnitSet.h"

VTL_DEFINE_RECORDSET(CDOIUnitSet, CDOIUNITSET_COLUMNS, "[refDOIUnits]")
