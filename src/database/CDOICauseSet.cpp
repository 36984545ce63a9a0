/*
 * Defines the members of CDOICauseSet from its column list, over [refDOICause].
 */
#include "database/CDOICauseSet.h"

VTL_DEFINE_RECORDSET(CDOICauseSet, CDOICAUSESET_COLUMNS, "[refDOICause]")
