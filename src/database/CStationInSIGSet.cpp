/*
 * Generates the recordset members of the class from its column list for vtlSIGCatalog.
 */
#include "database/CStationInSIGSet.h"

VTL_DEFINE_RECORDSET(CStationInSIGSet, CSTATIONINSIGSET_COLUMNS, "[vtlSIGCatalog]")
