/*
 * Generates the class's recordset members from its column list for vtlSowOptions.
 */
#include "database/CSowOptionsSet.h"

VTL_DEFINE_RECORDSET(CSowOptionsSet, CSOWOPTIONSSET_COLUMNS, "[vtlSowOptions]")
