/*
 * Generates the class's recordset members from its column list for vtlSowThresholds.
 */
#include "database/CSowThresholdsSet.h"

VTL_DEFINE_RECORDSET(CSowThresholdsSet, CSOWTHRESHOLDSSET_COLUMNS, "[vtlSowThresholds]")
