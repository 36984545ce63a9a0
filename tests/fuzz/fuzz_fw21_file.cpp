// FW21 comma-separated weather files, as the weather import reads them.
#include "exchange/Fw21File.h"
#include "fuzz/harness_support.h"

// Writes the input to a scratch file, reads it with a fresh CFw21Reader and checks the result code
// against the records kept. Zero means the file was read; -1 and -2 are the accepted refusals, and
// both must leave m_records empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::PathOf("in.fw21");
    fuzz::WriteBytes(path, data, size);
    CFw21Reader reader;
    const int rc = reader.ReadFile(path);
    if (rc != 0 && rc != -1 && rc != -2)
        fuzz::Fail("ReadFile gave an unknown result");
    if (rc != 0 && !reader.m_records.empty())
        fuzz::Fail("a file that was not read kept records");
    // Each field is checked on its own, so day 31 passes in any month and hour 24 fails.
    for (const Fw21Record& r : reader.m_records) {
        if (r.year < 0 || r.month < 1 || r.month > 12 || r.day < 1 || r.day > 31 || r.hour < 0 || r.hour > 23 ||
            r.minute < 0 || r.minute > 59)
            fuzz::Fail("an accepted record has an impossible time");
    }
    return 0;
}
