/*
 * Defines the CObsAgySet members from its column list, reading [refWxObsAgy].
 */
#include "database/CObsAgySet.h"

VTL_DEFINE_RECORDSET(CObsAgySet, COBSAGYSET_COLUMNS, "[refWxObsAgy]")
