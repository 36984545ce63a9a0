/*
 * Defines the members of CBatchRunsSet from its column list, over [vtlBatchRuns].
 */
#include "database/CBatchRunsSet.h"

VTL_DEFINE_RECORDSET(CBatchRunsSet, CBATCHRUNSSET_COLUMNS, "[vtlBatchRuns]")
