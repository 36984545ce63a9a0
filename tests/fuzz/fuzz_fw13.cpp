// FW13 weather files: hourly and daily records, any bytes.
#include "exchange/Fw13Import.h"
#include "fuzz/weather_file_harness.h"
#include "platform/feedback/ProgressSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunReader(data, size, "in.fw13", [](Database& db, FILE* log, const QString& path) {
        fuzz::FirstChooser chooser;
        NullProgressSink sink;
        WxImportContext ctx;
        ctx.pDb = &db;
        ctx.pLog = log;
        ctx.pSink = &sink;
        ctx.pChooser = &chooser;
        if (ImportFw13File(ctx, path).errors < 0)
            fuzz::Fail("a cancel nobody asked for");
    });
    return 0;
}
