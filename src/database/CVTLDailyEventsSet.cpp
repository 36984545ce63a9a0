/*
 * Binds the daily event column list to the table [vtlDailyEvents].
 */
#include "database/CVTLDailyEventsSet.h"

VTL_DEFINE_RECORDSET(CVTLDailyEventsSet, CVTLDAILYEVENTSSET_COLUMNS, "[vtlDailyEvents]")
