/*
 * Defines the saved pocket card recordset from its list, on [vtlRunPocketCard].
 */
#include "database/CRunPocketCardSet.h"

VTL_DEFINE_RECORDSET(CRunPocketCardSet, CRUNPOCKETCARDSET_COLUMNS, "[vtlRunPocketCard]")
