// DOI unit code files.
#include "exchange/FireImport.h"
#include "fuzz/weather_file_harness.h"

// Imports the input as a DOI unit code file through RunReader. The context carries only a database
// and a log, and kFireImportCancelled is the one result treated as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunReader(data, size, "in.doi", [](Database& db, FILE* log, const QString& path) {
        FireImportContext ctx;
        ctx.pDb = &db;
        ctx.pLog = log;
        if (ImportDoiUnitCodes(ctx, path) == kFireImportCancelled)
            fuzz::Fail("a cancel nobody asked for");
    });
    return 0;
}
