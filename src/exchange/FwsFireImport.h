#pragma once

#include "exchange/FireImport.h"
#include "exchange/FireImportSupport.h"

#include <QString>

#include <string>

// FWS short files of agency 5: a fixed header line, then one "~"-separated
// record per line. Records of fire types the filter leaves out are counted
// and skipped. The region is the one named by the ORGCODE's first character
// followed by "0000"; a unit not yet known is added. The file is one
// transaction, as the other fire readers' are.
//
// Returns the rejected records (date rejections included; a wrong header or
// a file that cannot be read counts 1), or kFireImportCancelled. A wrong
// header is also shown through the prompt. *ctx.pImported counts the
// fires stored.
long ImportFwsShortFile(const FireImportContext& ctx, const QString& path, const FireTypeFilter& filter,
                        CreatedUnits& created);

// Field n (from 0) of a "~"-separated line: empty when the line does not
// reach it.
void GetTildeField(std::string& out, std::string_view line, int n);
