/*
 * Binds the overlay line column list to the table [vtlOverlays].
 */
#include "database/CVTLOverlaysSet.h"

VTL_DEFINE_RECORDSET(CVTLOverlaysSet, CVTLOVERLAYSSET_COLUMNS, "[vtlOverlays]")
