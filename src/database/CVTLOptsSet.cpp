/*
 * Binds the program options column list to the table [vtlOpts].
 */
#include "database/CVTLOptsSet.h"

VTL_DEFINE_RECORDSET(CVTLOptsSet, CVTLOPTSSET_COLUMNS, "[vtlOpts]")
