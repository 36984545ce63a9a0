/*
 * Binds the term percentile column list to the table [vtlTermPercentiles].
 */
#include "database/CTermPercentilesSet.h"

VTL_DEFINE_RECORDSET(CTermPercentilesSet, CTERMPERCENTILESSET_COLUMNS, "[vtlTermPercentiles]")
