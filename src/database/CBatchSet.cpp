/*
 * Defines the members of CBatchSet from its column list, over [vtlBatch].
 */
#include "database/CBatchSet.h"

VTL_DEFINE_RECORDSET(CBatchSet, CBATCHSET_COLUMNS, "[vtlBatch]")
