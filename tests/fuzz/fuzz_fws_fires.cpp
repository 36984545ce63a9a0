// FWS short fire files, every fire type taken.
#include "exchange/FwsFireImport.h"
#include "fuzz/fire_file_harness.h"
#include "platform/feedback/Prompt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScriptedPrompt prompt; // the wrong-header message
    static ScopedPrompt scoped(&prompt);
    prompt.m_shown.clear();
    FireTypeFilter all;
    all.selected.fill(true);
    fuzz::RunFireReader(data, size, [&](const FireImportContext& ctx, const QString& path, CreatedUnits& created) {
        return ImportFwsShortFile(ctx, path, all, created);
    });
    return 0;
}
