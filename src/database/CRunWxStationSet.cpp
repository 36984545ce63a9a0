/*
 * Builds the recordset members of the class from its column list and ties it to the
 * vtlRunWxStation table.
 */
#include "database/CRunWxStationSet.h"

VTL_DEFINE_RECORDSET(CRunWxStationSet, CRUNWXSTATIONSET_COLUMNS, "[vtlRunWxStation]")
