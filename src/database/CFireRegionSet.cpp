/*
 * Defines the members of CFireRegionSet from its column list, over [FireRegions].
 */
#include "database/CFireRegionSet.h"

VTL_DEFINE_RECORDSET(CFireRegionSet, CFIREREGIONSET_COLUMNS, "[FireRegions]")
