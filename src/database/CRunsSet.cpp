/*
 * Generates the class's recordset members from its column list, reading from vtlRuns.
 */
#include "database/CRunsSet.h"

VTL_DEFINE_RECORDSET(CRunsSet, CRUNSSET_COLUMNS, "[vtlRuns]")
