/*
 * Defines the members of CCandidateSet from its column list, over [vtlCandidates].
 */
#include "database/CCandidateSet.h"

VTL_DEFINE_RECORDSET(CCandidateSet, CCANDIDATESET_COLUMNS, "[vtlCandidates]")
