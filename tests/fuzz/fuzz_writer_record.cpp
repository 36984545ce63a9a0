// The record a folder's writer lock, an earlier form's lock file and a
// marker name their writer by, as the judge reads it from a file any
// program may have put there.
#include "fuzz/harness_support.h"
#include "platform/file/WriterRecord.h"

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool SameRecord(const WriterRecord& a, const WriterRecord& b)
{
    return a.machine == b.machine && a.boot == b.boot && a.pidNamespace == b.pidNamespace && a.pid == b.pid &&
           a.start == b.start && a.kernel == b.kernel;
}

bool IdWord(const std::string& id)
{
    return !id.empty() && id.size() <= 64 && id.find_first_of(" \t\n\r\v\f") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    bool record = false;
    for (const bool earlier : {false, true}) {
        WriterRecord read;
        if (!ReadWriterRecord(bytes, &read, earlier))
            continue;
        record = true;
        if (!IdWord(read.machine) || !IdWord(read.boot) || (read.kernel != 0 && read.kernel != 1))
            fuzz::Fail("an accepted record names no writer");
        if (earlier ? read.kernel != 0 : WriterRecordText(read) != bytes)
            fuzz::Fail("an accepted record does not read back");
        WriterRecord again;
        if (!ReadWriterRecord(WriterRecordText(read), &again) || !SameRecord(again, read))
            fuzz::Fail("an accepted record reads back otherwise");
    }
    // The judge of a file holding these bytes: never a writer ended on a
    // text that is no record.
    const std::string path = fuzz::PathOf("holder");
    fuzz::WriteBytes(path, data, size);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fuzz::Fail("the holder file cannot be opened");
    const WriterState state = JudgeWriter(fd);
    const WriterState earlierState = JudgeWriter(fd, true);
    ::close(fd);
    if (!record && state != WriterState::NotARecord)
        fuzz::Fail("a text that is no record is judged");
    if (!record && size > 0 && earlierState != WriterState::NotARecord)
        fuzz::Fail("a text that is no record is judged as an earlier lock");
    return 0;
}
