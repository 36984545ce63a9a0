/*
 * Defines the saved working set recordset from its list, on [vtlRunDescription].
 */
#include "database/CRunDescriptionSet.h"

VTL_DEFINE_RECORDSET(CRunDescriptionSet, CRUNDESCRIPTIONSET_COLUMNS, "[vtlRunDescription]")
