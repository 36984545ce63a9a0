/*
 * Defines the members of CFireAgencySet from its column list, over [FireAgency].
 */
#include "database/CFireAgencySet.h"

VTL_DEFINE_RECORDSET(CFireAgencySet, CFIREAGENCYSET_COLUMNS, "[FireAgency]")
