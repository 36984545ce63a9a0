/*
 * Defines the record set's members for [vtlBatchOptions] from the header's column list.
 */
#include "database/CBatchOptionsSet.h"

VTL_DEFINE_RECORDSET(CBatchOptionsSet, CBATCHOPTIONSSET_COLUMNS, "[vtlBatchOptions]")
