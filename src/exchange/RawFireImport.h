#pragma once

#include "exchange/FireImport.h"
#include "exchange/FireImportSupport.h"

#include <QString>

// RAW fire files of agency 1: 262-column records, either as 80-column card
// images (four lines a record) or as three lines of 100, 100 and 62 columns.
// Region, unit and subunit come from short codes; a unit or subunit code not
// yet known is added. The file is one transaction, staging and merge
// included: a database error or a cancel leaves the project as it was and
// takes the file's added units off created.
//
// Returns the rejected records (a file that cannot be read counts 1), or
// kFireImportCancelled. *ctx.pImported counts the fires stored.
long ImportRawFile(const FireImportContext& ctx, const QString& path, long agencyId, CreatedUnits& created);

