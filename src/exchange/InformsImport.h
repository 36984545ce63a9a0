#pragma once

#include "exchange/FireImport.h"
#include "exchange/FireImportSupport.h"

#include <QString>

// InFORMS comma-separated fire files: completed and certified wildfires of
// the InFORMS agency, the GACC column naming the region and the
// POOProtectingUnit column the unit; units not yet known are added. The file
// is one transaction, as the other fire readers' are.
//
// Returns the rows with errors, kFireImportCannotOpen, kFireImportBadHeader
// (a column missing) or kFireImportCancelled. *ctx.pImported counts the fires
// stored.
long ImportInformsFile(const FireImportContext& ctx, const QString& path, long agencyId, CreatedUnits& created);

// StatisticalCause of an InFORMS fire cause and general cause (letter case
// ignored).
int CauseFromInforms(const QString& fireCause, const QString& fireCauseGeneral);
