/*
 * Binds the hourly event column list to the table [vtlHourlyEvents].
 */
#include "database/CVTLHourlyEventsSet.h"

VTL_DEFINE_RECORDSET(CVTLHourlyEventsSet, CVTLHOURLYEVENTSSET_COLUMNS, "[vtlHourlyEvents]")
