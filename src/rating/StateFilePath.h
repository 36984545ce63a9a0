#pragma once

#include "CTarvexApi.h"

#include <cstddef>

// Builds the rating state file path of a station in a project folder:
// "<folder>/<first six characters of the id, right-aligned>.nfd". Returns
// false, with out left empty when there is room, for a null or empty folder,
// an id that could name anything outside the folder (empty, ".", "..",
// containing "..", '/' or '\\'), or an output buffer that is too small.
CTARVEX_API bool MakeStateFilePath(const char* folder, const char* stationId, char* out,
                                   size_t outSize);
