/*
 * Binds the term date column list to the table [vtlTermDates].
 */
#include "database/CTermDatesSet.h"

VTL_DEFINE_RECORDSET(CTermDatesSet, CTERMDATESSET_COLUMNS, "[vtlTermDates]")
