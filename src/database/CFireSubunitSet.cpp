/*
 * Defines the members of CFireSubunitSet from its column list, over [FireSubunits].
 */
#include "database/CFireSubunitSet.h"

VTL_DEFINE_RECORDSET(CFireSubunitSet, CFIRESUBUNITSET_COLUMNS, "[FireSubunits]")
