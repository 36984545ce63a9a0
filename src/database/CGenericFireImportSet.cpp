/*
 * Defines the members of CGenericFireImportSet from its column list, over [vtlGenericFireImports].
 */
#include "database/CGenericFireImportSet.h"

VTL_DEFINE_RECORDSET(CGenericFireImportSet, CGENERICFIREIMPORTSET_COLUMNS, "[vtlGenericFireImports]")
