/*
 * Defines the CLFISet members from its column list, reading [vtlLFI].
 */
#include "database/CLFISet.h"

VTL_DEFINE_RECORDSET(CLFISet, CLFISET_COLUMNS, "[vtlLFI]")
