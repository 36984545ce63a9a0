#include "platform/file/WriterRecord.h"

#include "platform/file/WholeFileCalls.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

namespace {

constexpr char kRecordForm[] = "vtl writer 3\nmachine %s\nboot %s\npidns %llu\npid %lld\nstart %llu\nkernel %d\n";
constexpr char kEarlierForm[] = "vtl writer 2\nmachine %s\nboot %s\npidns %llu\npid %lld\nstart %llu\n";
constexpr size_t kMostRecord = 320;
constexpr int kLookFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr char kNone[] = "-";

// The start of the file at path, up to size bytes: false when it cannot be
// read (*error: the errno).
bool ReadStart(const char* path, std::string* text, size_t size, int* error = nullptr)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path, kLookFlags, 0);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    text->assign(size, '\0');
    const ssize_t n = calls.pread(fd, text->data(), size, 0);
    if (error)
        *error = n < 0 ? errno : 0;
    calls.close(fd);
    text->resize(n > 0 ? size_t(n) : 0);
    return n >= 0;
}

// A line of characters from allowed, its end trimmed.
std::string IdLine(std::string text, const char* allowed)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return !text.empty() && text.size() <= 64 && text.find_first_not_of(allowed) == std::string::npos ? text
                                                                                                        : std::string();
}

std::string TextOf(const WriterRecord& record, bool earlier)
{
    char text[kMostRecord];
    if (earlier)
        std::snprintf(text, sizeof text, kEarlierForm, record.machine.c_str(), record.boot.c_str(),
                      record.pidNamespace, record.pid, record.start);
    else
        std::snprintf(text, sizeof text, kRecordForm, record.machine.c_str(), record.boot.c_str(),
                      record.pidNamespace, record.pid, record.start, record.kernel);
    return text;
}

enum class Started { Found, Gone, Unknown };

// The start of process pid as this machine's /proc tells it (field 22 of
// its stat). A main thread ended while another thread of it runs has not
// ended.
Started StartOf(long long pid, unsigned long long* start)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return Started::Unknown;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string text;
    int error = 0;
    if (!ReadStart((proc + "/stat").c_str(), &text, 2048, &error))
        return error == ENOENT || error == ESRCH ? Started::Gone : Started::Unknown;
    // The name in brackets may hold anything: the fields count from its end.
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size())
        return Started::Unknown;
    if (text[close + 2] == 'Z' || text[close + 2] == 'X') {
        std::vector<std::string> tasks;
        if (GetWholeFileCalls().readFolder((proc + "/task").c_str(), &tasks) != 0)
            return errno == ENOENT ? Started::Gone : Started::Unknown;
        if (tasks.size() <= 1)
            return Started::Gone; // killed and not yet reaped: ended all the same
    }
    size_t at = close + 1;
    for (int field = 2; field < 22; ++field) {
        at = text.find(' ', at);
        if (at == std::string::npos)
            return Started::Unknown;
        ++at;
    }
    char* end = nullptr;
    *start = std::strtoull(text.c_str() + at, &end, 10);
    return end != text.c_str() + at ? Started::Found : Started::Unknown;
}

// This process as the machine names it, read anew: false without a boot
// id. pidNamespace stays 0 where its pid cannot be told for certain: a
// /proc of another pid namespace tells of another process by our pid.
bool ReadOwnRecord(WriterRecord* own)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    std::string text;
    if (ReadStart("/etc/machine-id", &text, 128))
        own->machine = IdLine(text, "0123456789abcdef");
    if (own->machine.empty() && ReadStart("/var/lib/dbus/machine-id", &text, 128))
        own->machine = IdLine(text, "0123456789abcdef");
    if (own->machine.empty())
        own->machine.push_back(kNone[0]);
    if (ReadStart("/proc/sys/kernel/random/boot_id", &text, 128))
        own->boot = IdLine(text, "0123456789abcdef-");
    if (own->boot.empty())
        return false;
    own->pid = calls.processId();
    struct stat ns {};
    if (ReadStart("/proc/self/stat", &text, 64) && std::strtoll(text.c_str(), nullptr, 10) == own->pid &&
        calls.stat("/proc/self/ns/pid", &ns) == 0 && ns.st_ino != 0 &&
        StartOf(own->pid, &own->start) == Started::Found)
        own->pidNamespace = ns.st_ino;
    else
        own->start = 0;
    return true;
}

// This process: read once in each thread (no lock a fork could inherit
// held), and again in a forked child.
bool OwnRecord(WriterRecord* own)
{
    thread_local WriterRecord known;
    if (known.pid != GetWholeFileCalls().processId()) {
        WriterRecord read;
        if (!ReadOwnRecord(&read))
            return false;
        known = read;
    }
    *own = known;
    return true;
}

// Whether this machine booted after when (seconds since the epoch).
bool BootedAfter(time_t when)
{
    std::string text;
    if (!ReadStart("/proc/stat", &text, 1 << 16))
        return false;
    const size_t at = text.find("\nbtime ");
    if (at == std::string::npos)
        return false;
    char* end = nullptr;
    const long long booted = std::strtoll(text.c_str() + at + 7, &end, 10);
    return end != text.c_str() + at + 7 && booted > when;
}

// Judges a record of this machine's, read from a file last written at
// written, once any kernel's lock it names is known not held (free: known
// free here).
WriterState JudgeRecord(const WriterRecord& record, bool free, time_t written)
{
    WriterRecord own;
    if (!OwnRecord(&own))
        return WriterState::Unknown;
    // Another machine's, where both are named; where either is not, the
    // boot id alone names the machine, under this boot only.
    const bool named = record.machine != kNone && own.machine != kNone;
    if (named && record.machine != own.machine)
        return WriterState::Unknown;
    if (record.boot != own.boot)
        return named && BootedAfter(written) ? WriterState::Ended : WriterState::Unknown;
    // The same kernel: a lock it took would be seen held here.
    if (record.kernel && free)
        return WriterState::Ended;
    if (own.pidNamespace == 0 || record.pidNamespace != own.pidNamespace)
        return WriterState::Unknown;
    unsigned long long start = 0;
    switch (StartOf(record.pid, &start)) {
    case Started::Gone: return WriterState::Ended;
    case Started::Unknown: return WriterState::Unknown;
    case Started::Found: break;
    }
    // The pid taken again by another process: its writer has ended.
    return start == record.start ? WriterState::Running : WriterState::Ended;
}

} // namespace

std::string WriterRecordText(const WriterRecord& record)
{
    return TextOf(record, false);
}

bool ReadWriterRecord(const std::string& text, WriterRecord* record, bool earlier)
{
    char machine[65] = {};
    char boot[65] = {};
    WriterRecord read;
    const int fields = earlier ? std::sscanf(text.c_str(), "vtl writer 2\nmachine %64s\nboot %64s\npidns %llu\npid "
                                                           "%lld\nstart %llu\n",
                                             machine, boot, &read.pidNamespace, &read.pid, &read.start)
                               : std::sscanf(text.c_str(), "vtl writer 3\nmachine %64s\nboot %64s\npidns %llu\npid "
                                                           "%lld\nstart %llu\nkernel %d\n",
                                             machine, boot, &read.pidNamespace, &read.pid, &read.start, &read.kernel);
    if (fields != (earlier ? 5 : 6) || (read.kernel != 0 && read.kernel != 1))
        return false;
    read.machine = machine;
    read.boot = boot;
    if (TextOf(read, earlier) != text)
        return false;
    *record = read;
    return true;
}

std::string OwnWriterRecord(bool kernel)
{
    WriterRecord own;
    if (!OwnRecord(&own) || (!kernel && own.pidNamespace == 0))
        return std::string();
    own.kernel = kernel ? 1 : 0;
    return WriterRecordText(own);
}

bool LockWholeFile(int fd, short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return GetWholeFileCalls().lock(fd, F_OFD_SETLK, &range) == 0;
}

WriterState JudgeWriter(int fd, bool earlier)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct stat st {};
    if (calls.fstat(fd, &st) != 0)
        return WriterState::Unknown;
    if (!S_ISREG(st.st_mode))
        return WriterState::NotARecord;
    std::string text(kMostRecord, '\0');
    const ssize_t n = calls.pread(fd, text.data(), text.size(), 0);
    if (n < 0)
        return WriterState::Unknown;
    text.resize(size_t(n));
    WriterRecord record;
    // The earlier form's lock where the folder took locks: empty, held by
    // the kernel alone, with no record to tell whose.
    const bool bare = earlier && text.empty() && st.st_nlink == 1;
    if (bare)
        record.kernel = 1;
    else if (!ReadWriterRecord(text, &record, earlier))
        return WriterState::NotARecord;
    else if (earlier)
        record.kernel = 0;
    bool free = false;
    if (record.kernel) {
        free = LockWholeFile(fd, F_RDLCK);
        if (!free && (errno == EAGAIN || errno == EACCES))
            return WriterState::Running;
        // Locks refused here: the record alone judges.
    }
    if (bare)
        return free ? WriterState::Ended : WriterState::Unknown;
    return JudgeRecord(record, free, st.st_mtime);
}

std::string UniqueWriterToken()
{
    static std::atomic<unsigned long long> counter{0};
    const WholeFileCalls& calls = GetWholeFileCalls();
    unsigned long long random[2] = {};
    if (calls.random(random, sizeof random) != ssize_t(sizeof random)) {
        timespec now{};
        calls.clockTime(CLOCK_REALTIME, &now);
        random[0] = (static_cast<unsigned long long>(calls.processId()) << 32) ^
                    static_cast<unsigned long long>(now.tv_nsec);
        random[1] = static_cast<unsigned long long>(now.tv_sec);
    }
    char token[64];
    std::snprintf(token, sizeof token, "%016llx%016llx%llx", random[0], random[1], counter++);
    return token;
}
