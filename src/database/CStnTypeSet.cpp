/*
 * Binds the station type column list to the table [refWxStnType].
 */
#include "database/CStnTypeSet.h"

VTL_DEFINE_RECORDSET(CStnTypeSet, CSTNTYPESET_COLUMNS, "[refWxStnType]")
