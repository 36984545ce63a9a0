/*
 * Generates the class's recordset members from its column list for refFStatisticalCause.
 */
#include "database/CStatCauseSet.h"

VTL_DEFINE_RECORDSET(CStatCauseSet, CSTATCAUSESET_COLUMNS, "[refFStatisticalCause]")
