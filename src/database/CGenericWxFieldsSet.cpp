/*
 * Defines the members of CGenericWxFieldsSet from its column list, over [vtlGenericWxFields].
 */
#include "database/CGenericWxFieldsSet.h"

VTL_DEFINE_RECORDSET(CGenericWxFieldsSet, CGENERICWXFIELDSSET_COLUMNS, "[vtlGenericWxFields]")
