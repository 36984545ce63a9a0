/*
 * Defines the recordset's members from its column list, on [WXObs].
 */
#include "database/CWxStationSet.h"

VTL_DEFINE_RECORDSET(CWxStationSet, CWXSTATIONSET_COLUMNS, "[WXObs]")
