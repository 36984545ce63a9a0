/*
 * Defines the members of CFireSet from its column list, over [Fire].
 */
#include "database/CFireSet.h"

VTL_DEFINE_RECORDSET(CFireSet, CFIRESET_COLUMNS, "[Fire]")
