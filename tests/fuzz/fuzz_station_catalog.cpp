// Station catalogue files.
#include "exchange/StationCatalog.h"
#include "fuzz/weather_file_harness.h"

// Passes the input to the station catalogue import through RunReader and adds no check of its own
// on the outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunReader(data, size, "in.cat", [](Database& db, FILE* log, const QString& path) {
        ImportStationCatalog(db, path, log, false);
    });
    return 0;
}
