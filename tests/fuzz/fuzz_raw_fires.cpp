// RAW fire files of agency 1, card or three-line layout.
#include "exchange/RawFireImport.h"
#include "fuzz/fire_file_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunFireReader(data, size, [](const FireImportContext& ctx, const QString& path, CreatedUnits& created) {
        return ImportRawFile(ctx, path, 1, created);
    });
    return 0;
}
