// WFMI fire files.
#include "exchange/FireImport.h"
#include "fuzz/weather_file_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunReader(data, size, "in.wfmi", [](Database& db, FILE* log, const QString& path) {
        FireImportContext ctx;
        ctx.pDb = &db;
        ctx.pLog = log;
        // Only a cancel counts as a failure here; any other result, such as a refused file, is an
        // ordinary outcome for arbitrary bytes.
        if (ImportWfmiFile(ctx, path, FireTypeFilter()) == kFireImportCancelled)
            fuzz::Fail("a cancel nobody asked for");
    });
    return 0;
}
