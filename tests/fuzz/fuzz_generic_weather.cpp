// Delimited weather files under a fixed layout.
#include "exchange/GenericWxImport.h"
#include "fuzz/weather_file_harness.h"
#include "platform/feedback/ProgressSink.h"

// Imports the input through RunReader as delimited weather whose seven columns are fixed by the
// layout, from station ID to kWxPPTAMT. Results other than kGenericImportCancelled are accepted,
// so a refused file is no failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunReader(data, size, "in.csv", [](Database& db, FILE* log, const QString& path) {
        GenericWxJob job;
        job.pDb = &db;
        job.pLog = log;
        job.path = path;
        job.layout.fields = {kWxStationID, kWxObsDate, kWxObsTime, kWxTemp, kWxRH, kWxSOW, kWxPPTAMT};
        NullProgressSink sink;
        if (ImportGenericWxFile(job, sink) == kGenericImportCancelled)
            fuzz::Fail("a cancel nobody asked for");
    });
    return 0;
}
