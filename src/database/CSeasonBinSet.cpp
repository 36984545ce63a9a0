/*
 * Generates the class's recordset members from its column list for the vtlSeasonBins table.
 */
#include "database/CSeasonBinSet.h"

VTL_DEFINE_RECORDSET(CSeasonBinSet, CSEASONBINSET_COLUMNS, "[vtlSeasonBins]")
