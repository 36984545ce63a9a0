/*
 * Binds the single reportID column, with [vtlRunOptions] as the default source.
 */
#include "database/CDistinctRunReportsSet.h"

VTL_DEFINE_RECORDSET(CDistinctRunReportsSet, CDISTINCTRUNREPORTSSET_COLUMNS, "[vtlRunOptions]")
