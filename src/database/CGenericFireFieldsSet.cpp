/*
 * Defines the members of CGenericFireFieldsSet from its column list, over [vtlGenericFireFields].
 */
#include "database/CGenericFireFieldsSet.h"

VTL_DEFINE_RECORDSET(CGenericFireFieldsSet, CGENERICFIREFIELDSSET_COLUMNS, "[vtlGenericFireFields]")
