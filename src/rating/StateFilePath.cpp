/*
 * Checks the station id first, then formats folder and id into a path, emptying the buffer on each
 * failure that has one.
 */
#include "StateFilePath.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsSafeStationId(const char* id)
{
    if (!id || !*id)
        return false;
    if (std::strchr(id, '/') || std::strchr(id, '\\'))
        return false;
    // Covers "." and ".." as well.
    if (std::strcmp(id, ".") == 0 || std::strstr(id, ".."))
        return false;
    return true;
}

}  // namespace

bool MakeStateFilePath(const char* folder, const char* stationId, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return false;
    out[0] = '\0';
    if (!folder || !*folder || !IsSafeStationId(stationId))
        return false;
    // Pads "AB12" to "  AB12"; "STATION1" and "STATION2" both give "STATIO".
    const int n = std::snprintf(out, outSize, "%s/%6.6s.nfd", folder, stationId);
    if (n < 0 || static_cast<size_t>(n) >= outSize) {
        // A cut path would name another file.
        out[0] = '\0';
        return false;
    }
    return true;
}
