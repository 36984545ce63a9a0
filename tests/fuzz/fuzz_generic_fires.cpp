// Delimited fire files of agency 1 under a fixed layout.
#include "exchange/GenericFireImport.h"
#include "exchange/GenericWxImport.h"
#include "fuzz/fire_file_harness.h"
#include "platform/feedback/ProgressSink.h"

// Imports the input as a delimited fire file into the project that FireProject keeps for the whole
// process, so rows from earlier inputs may still be there. The checks compare the project before
// and after the import and do not expect an empty table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Database& db = fuzz::FireProject();
    static FILE* log = std::fopen(fuzz::PathOf("generic.log").c_str(), "w");
    const std::string path = fuzz::PathOf("generic.csv");
    fuzz::WriteBytes(path, data, size);
    // Must be counted before the import, as it is the baseline for the last check.
    const long fires = fuzz::CountOf(db, "Fires");

    GenericFireJob job;
    job.pDb = &db;
    job.pLog = log;
    job.path = QString::fromStdString(path);
    job.agencyId = 1;
    job.layout.fields = {kFireRegion, kFireUnit, kFireSubunit, kFireNumber, kFireDiscoveryDate,
                         kFireDiscoveryTime, kFireTotalAcres, kFireCause, kFireName, kFireLatitude};
    NullProgressSink sink;
    const long result = ImportGenericFireFile(job, sink);
    // The log stays open across inputs, so going back to its start lets the next run write over
    // it.
    std::rewind(log);
    if (result == kGenericImportCancelled)
        fuzz::Fail("a cancel nobody asked for");
    if (db.InTransaction())
        fuzz::Fail("a transaction left open");
    // Only a drop fails: from 12 fires, 12 or 15 afterwards pass and 11 does not.
    if (fuzz::CountOf(db, "Fires") < fires)
        fuzz::Fail("fires lost");
    return 0;
}
