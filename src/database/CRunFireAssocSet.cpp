/*
 * Defines the saved fire associations recordset from its list, on [vtlRunFireAssociations].
 */
#include "database/CRunFireAssocSet.h"

VTL_DEFINE_RECORDSET(CRunFireAssocSet, CRUNFIREASSOCSET_COLUMNS, "[vtlRunFireAssociations]")
