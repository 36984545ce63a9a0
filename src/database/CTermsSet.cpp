/*
 * Binds the term column list to the table [vtlTerm].
 */
#include "database/CTermsSet.h"

VTL_DEFINE_RECORDSET(CTermsSet, CTERMSSET_COLUMNS, "[vtlTerm]")
