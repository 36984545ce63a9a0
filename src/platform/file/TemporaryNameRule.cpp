/*
 * Spells and parses temporary names that carry their maker: a prefix, a hash of the host name, the
 * process id, a unique part and a suffix for the kind. One table of kinds serves both directions,
 * so a suffix changed there changes spelling and parsing together. A parsed host and process can
 * then be put to IsOwnHost and IsEndedProcess, to tell a leftover from a name in use. Report names
 * follow a separate rule.
 */
#include "platform/file/TemporaryNameRule.h"

#include "platform/file/WholeFileCalls.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>

#include <signal.h>
#include <sys/types.h>

namespace {

// One kind's spelling and treatment. Suffixes must stay distinct, since parsing returns the first
// entry that matches.
struct KindEntry
{
    TemporaryKind kind;
    const char* suffix;
    bool folder;
    bool swept; // the sweep removes what an ended process left
};

// Every kind, once.
const KindEntry kKinds[] = {
    {TemporaryKind::Whole, "tmp", false, true},
    {TemporaryKind::Compact, "compact", false, true},
    {TemporaryKind::Backup, "backup", false, true},
    {TemporaryKind::State, "nfd", false, true},
    {TemporaryKind::Claim, "claim", false, true},
    {TemporaryKind::Staging, "staging", true, true},
    // A file set interrupted between its renames is put right by the set's
    // own recovery, which needs both.
    {TemporaryKind::SetAside, "old", false, false},
    {TemporaryKind::SetList, "set", false, false},
    // Taken by the sweep only with its lock (TryLockAllMarkers).
    {TemporaryKind::Live, "live", false, true},
};

// The connection of a compacted copy leaves these beside it.
const char* const kCompactSides[] = {"-journal", "-wal", "-shm"};

constexpr char kPrefix[] = "vtl-";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kHostDigits = 8;

// Atomic, so threads of one process never draw the same number; between processes the id in the
// name keeps equal numbers apart.
std::atomic<unsigned long long> g_counter{0};

const KindEntry& EntryOf(TemporaryKind kind)
{
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind)
            return entry;
    // A kind without a row would be spelled and swept as Whole, so a new kind needs its own.
    return kKinds[0];
}

std::string FolderPrefix(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

// A marker is hidden: it stands in a folder while the process has names
// there, and listings of what a folder holds skip it.
constexpr char kMarkerDot = '.';

std::string NamePrefix(const std::string& folder, TemporaryKind kind)
{
    char host[kHostDigits + 1];
    // Padded to eight lower-case digits because the parser reads exactly that many: 0x2a becomes
    // "0000002a".
    std::snprintf(host, sizeof host, "%08x", OwnHostHash());
    std::string prefix = FolderPrefix(folder);
    if (kind == TemporaryKind::Live)
        prefix += kMarkerDot;
    return prefix + kPrefix + host + '-' + std::to_string(static_cast<long long>(GetWholeFileCalls().processId())) + '-';
}

std::string NewName(const std::string& folder, TemporaryKind kind)
{
    return NamePrefix(folder, kind) + std::to_string(g_counter++) + '.' + EntryOf(kind).suffix;
}

bool IsUniqueChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

unsigned HostHash(const std::string& hostName)
{
    unsigned hash = 2166136261u;
    for (const char c : hostName) {
        // Through unsigned char, so that a byte above 127 hashes alike whether or not char is
        // signed. The result is part of names on disk: with another formula, files left earlier
        // would no longer count as this host's.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

unsigned OwnHostHash()
{
    // Worked out once per process, so a host renamed meanwhile keeps its old hash until restart.
    static const unsigned hash = [] {
        char name[HOST_NAME_MAX + 1] = {};
        if (GetWholeFileCalls().hostName(name, sizeof name - 1) != 0)
            name[0] = '\0';
        return HostHash(name);
    }();
    return hash;
}

bool IsOwnHost(unsigned host)
{
    return host == OwnHostHash();
}

bool IsSweptKind(TemporaryKind kind)
{
    return EntryOf(kind).swept;
}

bool IsEndedProcess(long long pid)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    // Zero and negative ids would address process groups, and one beyond pid_t would be cut by the
    // cast to some other process's id. All of these count as not ended.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == calls.processId())
        return false;
    // Signal 0 delivers nothing and only checks. A failure with EPERM means the process exists
    // under another user, so only ESRCH counts as ended. The answer concerns this machine alone:
    // check IsOwnHost first.
    return calls.signal(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::string TemporaryFolderPrefix(const std::string& folder)
{
    return FolderPrefix(folder);
}

std::string SpellTemporaryName(const std::string& folder, TemporaryKind kind)
{
    return NewName(folder, kind);
}

std::string SpellTemporaryTemplate(const std::string& folder, TemporaryKind kind)
{
    // The X's stand before the suffix, so whatever fills them must allow for one, as mkstemps
    // does.
    return NamePrefix(folder, kind) + "XXXXXX." + EntryOf(kind).suffix;
}

std::string MakeMarkerName(const std::string& folder)
{
    return NewName(folder, TemporaryKind::Live);
}

// Reads a bare name, without its folder. ".vtl-0000002a-77-3.live" gives host 42, process 77 and
// kind Live; the same name without its leading dot is refused. *out is written only on success.
bool ParseTemporaryName(const std::string& fileName, TemporaryName* out)
{
    const bool hidden = !fileName.empty() && fileName[0] == kMarkerDot;
    if (fileName.compare(hidden ? 1 : 0, kPrefixLength, kPrefix) != 0)
        return false;
    size_t at = kPrefixLength + (hidden ? 1 : 0);
    unsigned host = 0;
    for (size_t i = 0; i < kHostDigits; ++i, ++at) {
        if (at >= fileName.size())
            return false;
        const char c = fileName[at];
        if (IsDigit(c))
            host = host * 16 + unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            host = host * 16 + unsigned(c - 'a' + 10);
        else
            return false;
    }
    if (at >= fileName.size() || fileName[at++] != '-')
        return false;
    long long pid = 0;
    const size_t pidStart = at;
    while (at < fileName.size() && IsDigit(fileName[at])) {
        // Stops before the next step could overflow: pid * 10 + 9 still fits for every value let
        // through.
        if (pid > (std::numeric_limits<long long>::max() - 9) / 10)
            return false;
        pid = pid * 10 + (fileName[at++] - '0');
    }
    if (at == pidStart || at >= fileName.size() || fileName[at++] != '-')
        return false;
    const size_t uniqueStart = at;
    while (at < fileName.size() && IsUniqueChar(fileName[at]))
        ++at;
    if (at == uniqueStart || at >= fileName.size() || fileName[at++] != '.')
        return false;
    // Everything after the first dot must match, so "compact-wal" is a Compact name and "tmp.bak"
    // is none.
    const std::string rest = fileName.substr(at);
    for (const KindEntry& entry : kKinds) {
        bool match = rest == entry.suffix;
        if (!match && entry.kind == TemporaryKind::Compact)
            for (const char* side : kCompactSides)
                match = match || rest == std::string(entry.suffix) + side;
        // Only a marker is hidden, and it always is.
        if (match && hidden == (entry.kind == TemporaryKind::Live)) {
            if (out)
                *out = TemporaryName{host, pid, entry.kind, entry.folder};
            return true;
        }
    }
    return false;
}

std::string ReportFileName(int counter)
{
    char name[32];
    std::snprintf(name, sizeof name, "VTL%05d.txt", counter);
    return name;
}

bool IsReportFileName(const std::string& fileName)
{
    constexpr char kHead[] = "VTL";
    constexpr char kTail[] = ".txt";
    const size_t head = sizeof kHead - 1;
    const size_t tail = sizeof kTail - 1;
    if (fileName.size() <= head + tail || fileName.compare(0, head, kHead) != 0 ||
        fileName.compare(fileName.size() - tail, tail, kTail) != 0)
        return false;
    long long counter = 0;
    for (size_t at = head; at < fileName.size() - tail; ++at) {
        // Checked before each multiplication, so a long run of digits is refused before counter
        // can overflow.
        if (!IsDigit(fileName[at]) || counter > std::numeric_limits<int>::max())
            return false;
        // "VTL42.txt" also reads as 42 but is respelled "VTL00042.txt" below, and so refused;
        // "VTL123456.txt" passes, five digits being only the minimum width.
        counter = counter * 10 + (fileName[at] - '0');
    }
    // Spelled as the counter gives it: no other number of zeros.
    return counter <= std::numeric_limits<int>::max() && ReportFileName(int(counter)) == fileName;
}
