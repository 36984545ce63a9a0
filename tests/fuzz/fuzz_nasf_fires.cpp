// NASF fire files (delimited, with a header).
#include "exchange/FireImport.h"
#include "fuzz/weather_file_harness.h"

// Runs the NASF import on the input through RunReader, giving the context just a database and a
// log. A refused file is accepted; only a reported cancel fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunReader(data, size, "in.csv", [](Database& db, FILE* log, const QString& path) {
        FireImportContext ctx;
        ctx.pDb = &db;
        ctx.pLog = log;
        if (ImportNasfFile(ctx, path) == kFireImportCancelled)
            fuzz::Fail("a cancel nobody asked for");
    });
    return 0;
}
