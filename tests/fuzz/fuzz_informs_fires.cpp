// InFORMS comma-separated fire files of the master's "GACC" agency.
#include "exchange/InformsImport.h"
#include "fuzz/fire_file_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunFireReader(data, size, [](const FireImportContext& ctx, const QString& path, CreatedUnits& created) {
        return ImportInformsFile(ctx, path, 7, created);
    });
    return 0;
}
