/*
 * Binds the merged line column list to the table [vtlMerges].
 */
#include "database/CVTLMergesSet.h"

VTL_DEFINE_RECORDSET(CVTLMergesSet, CVTLMERGESSET_COLUMNS, "[vtlMerges]")
