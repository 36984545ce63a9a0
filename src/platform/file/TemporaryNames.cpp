#include "platform/file/TemporaryNames.h"

#include "platform/file/FileIdentity.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    // Taken by the sweep only with its lock (TakeEndedProcessLocks).
    {TemporaryKind::Live, "live", false, true},
};

// The connection of a compacted copy leaves these beside it.
const char* const kCompactSides[] = {"-journal", "-wal", "-shm"};

constexpr char kPrefix[] = "vtl-";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kHostDigits = 8;

std::atomic<unsigned long long> g_counter{0};

const KindEntry& EntryOf(TemporaryKind kind)
{
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind)
            return entry;
    return kKinds[0];
}

std::string FolderPrefix(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

// A marker is hidden: it stands in every folder the process writes in for
// as long as it runs, and listings of what a folder holds skip it.
constexpr char kMarkerDot = '.';

std::string NamePrefix(const std::string& folder, TemporaryKind kind)
{
    char host[kHostDigits + 1];
    std::snprintf(host, sizeof host, "%08x", OwnHostHash());
    std::string prefix = FolderPrefix(folder);
    if (kind == TemporaryKind::Live)
        prefix += kMarkerDot;
    return prefix + kPrefix + host + '-' + std::to_string(static_cast<long long>(::getpid())) + '-';
}

std::string NewName(const std::string& folder, TemporaryKind kind)
{
    return NamePrefix(folder, kind) + std::to_string(g_counter++) + '.' + EntryOf(kind).suffix;
}

// Locks the whole of a marker: only its maker and sweeps lock one.
bool LockWhole(int fd, short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// A marker this process holds (pid: a forked child has its own; what it
// inherited stays its parent's and is left alone).
struct Marker
{
    long long pid;
    std::string folder; // as the names carry it, with its '/'
    std::string path;
    int fd;
};

struct MarkerTable
{
    std::mutex mutex;
    std::vector<Marker> markers;
    MarkerMadeHook hook = nullptr;
};

void RemoveOwnMarkers();

// Never destroyed: a thread may still make a name while the process exits.
MarkerTable& Markers()
{
    static MarkerTable* const table = [] {
        auto* made = new MarkerTable;
        std::atexit(RemoveOwnMarkers);
        return made;
    }();
    return *table;
}

// Lets go of this process's markers that match: each goes while it still
// stands at its path, and its lock with its descriptor.
template <typename Match>
void LetGoOfMarkers(std::vector<Marker>& markers, Match match)
{
    const long long pid = ::getpid();
    for (auto it = markers.begin(); it != markers.end();) {
        if (it->pid != pid || !match(*it)) {
            ++it;
            continue;
        }
        if (PathIsHeldFile(it->path.c_str(), it->fd))
            ::unlink(it->path.c_str());
        ::close(it->fd);
        it = markers.erase(it);
    }
}

// Removes this process's markers in folder (null: in every folder).
void RemoveOwnMarkers(const std::string* folder)
{
    MarkerTable& table = Markers();
    const std::lock_guard<std::mutex> lock(table.mutex);
    LetGoOfMarkers(table.markers, [&](const Marker& marker) { return !folder || marker.folder == *folder; });
}

// A process that ends normally takes its markers along; a killed one
// leaves them, unlocked, to the sweep.
void RemoveOwnMarkers()
{
    RemoveOwnMarkers(nullptr);
}

// A new marker in folder, locked: its descriptor, or -1 where the folder
// takes none.
int MakeMarker(const std::string& folder, std::string* path, MarkerMadeHook hook)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *path = NewName(folder, TemporaryKind::Live);
        const int fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1; // a folder no temporary can be made in anyway
        }
        if (hook)
            hook(path->c_str());
        const bool locked = LockWhole(fd, F_WRLCK);
        const int error = errno;
        // A sweep took it between the two: another one.
        if (locked && PathIsHeldFile(path->c_str(), fd))
            return fd;
        if (!locked && PathIsHeldFile(path->c_str(), fd))
            ::unlink(path->c_str());
        ::close(fd);
        // A file system without locks: names are judged by the pid
        // alone there, as before markers.
        if (!locked && error != EAGAIN && error != EACCES)
            return -1;
    }
    return -1;
}

// Makes sure this process holds a marker standing in folder before it
// names a temporary there.
void HoldMarker(const std::string& folder)
{
    const std::string dir = FolderPrefix(folder);
    MarkerTable& table = Markers();
    const std::lock_guard<std::mutex> lock(table.mutex);
    const long long pid = ::getpid();
    for (const Marker& marker : table.markers)
        if (marker.pid == pid && marker.folder == dir && PathIsHeldFile(marker.path.c_str(), marker.fd))
            return;
    // Markers no longer at their paths (a folder removed) hold nothing.
    LetGoOfMarkers(table.markers,
                   [](const Marker& marker) { return !PathIsHeldFile(marker.path.c_str(), marker.fd); });
    std::string path;
    const int fd = MakeMarker(dir, &path, table.hook);
    if (fd >= 0)
        table.markers.push_back(Marker{pid, dir, path, fd});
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
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

unsigned OwnHostHash()
{
    static const unsigned hash = [] {
        char name[HOST_NAME_MAX + 1] = {};
        if (::gethostname(name, sizeof name - 1) != 0)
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
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::string MakeTemporaryName(const std::string& folder, TemporaryKind kind)
{
    HoldMarker(folder);
    return NewName(folder, kind);
}

std::string MakeTemporaryTemplate(const std::string& folder, TemporaryKind kind)
{
    HoldMarker(folder);
    return NamePrefix(folder, kind) + "XXXXXX." + EntryOf(kind).suffix;
}

void ReleaseTemporaryMarker(const std::string& folder)
{
    const std::string dir = FolderPrefix(folder);
    RemoveOwnMarkers(&dir);
}

MarkerMadeHook SetMarkerMadeHook(MarkerMadeHook hook)
{
    MarkerTable& table = Markers();
    const std::lock_guard<std::mutex> lock(table.mutex);
    return std::exchange(table.hook, hook);
}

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

EndedProcessLocks::~EndedProcessLocks()
{
    LetGo();
}

EndedProcessLocks::EndedProcessLocks(EndedProcessLocks&& other) noexcept : m_markers(std::move(other.m_markers))
{
    other.m_markers.clear();
}

EndedProcessLocks& EndedProcessLocks::operator=(EndedProcessLocks&& other) noexcept
{
    if (this != &other) {
        LetGo();
        m_markers = std::move(other.m_markers);
        other.m_markers.clear();
    }
    return *this;
}

void EndedProcessLocks::LetGo()
{
    for (const auto& marker : m_markers)
        ::close(marker.second);
    m_markers.clear();
}

void EndedProcessLocks::RemoveMarkers()
{
    for (const auto& marker : m_markers)
        if (PathIsHeldFile(marker.first.c_str(), marker.second))
            ::unlink(marker.first.c_str());
}

bool TakeEndedProcessLocks(const std::string& folder, unsigned host, long long pid, EndedProcessLocks* locks)
{
    EndedProcessLocks taken;
    if (!IsOwnHost(host) || !IsEndedProcess(pid))
        return false;
    const std::string dir = FolderPrefix(folder.empty() ? std::string(".") : folder);
    DIR* listing = ::opendir(dir.c_str());
    if (!listing)
        return false;
    bool ended = true;
    while (const dirent* entry = ::readdir(listing)) {
        TemporaryName parsed;
        if (!ParseTemporaryName(entry->d_name, &parsed) || parsed.kind != TemporaryKind::Live ||
            parsed.host != host || parsed.pid != pid)
            continue;
        const std::string path = dir + entry->d_name;
        // A read lock is enough to meet the holder's write lock, and a
        // marker of another user may not open for writing.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT || errno == ELOOP)
                continue; // gone meanwhile, or a link: no marker
            ended = false;
            break;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        taken.m_markers.emplace_back(path, fd);
        if (!LockWhole(fd, F_RDLCK)) {
            ended = false; // held: the process lives, elsewhere
            break;
        }
    }
    ::closedir(listing);
    if (!ended)
        return false;
    *locks = std::move(taken);
    return true;
}
