/*
 * Defines the members of CGenericWxImportSet from its column list, over [vtlGenericWxImports].
 */
#include "database/CGenericWxImportSet.h"

VTL_DEFINE_RECORDSET(CGenericWxImportSet, CGENERICWXIMPORTSET_COLUMNS, "[vtlGenericWxImports]")
