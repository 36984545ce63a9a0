#include "database/CFireAssocSet.h"

VTL_DEFINE_RECORDSET(CFireAssocSet, CFIREASSOCSET_COLUMNS, "[vtlFireAssociations]")
