#include "platform/file/FolderMarkers.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/WholeFileCalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr char kRecordForm[] = "vtl writer 3\nmachine %s\nboot %s\npidns %llu\npid %lld\nstart %llu\nkernel %d\n";
constexpr int kLookFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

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

struct Record
{
    std::string machine;
    std::string boot;
    unsigned long long pidNamespace = 0;
    long long pid = 0;
    unsigned long long start = 0; // clock ticks after boot
    int kernel = 0;
};

std::string RecordText(const Record& record)
{
    char text[320];
    std::snprintf(text, sizeof text, kRecordForm, record.machine.c_str(), record.boot.c_str(), record.pidNamespace,
                  record.pid, record.start, record.kernel);
    return text;
}

// A record's lines as RecordText writes them, and nothing else.
bool ParseRecord(const std::string& text, Record* record)
{
    char machine[65] = {};
    char boot[65] = {};
    if (std::sscanf(text.c_str(), "vtl writer 3\nmachine %64s\nboot %64s\npidns %llu\npid %lld\nstart %llu\nkernel %d\n",
                    machine, boot, &record->pidNamespace, &record->pid, &record->start, &record->kernel) != 6)
        return false;
    record->machine = machine;
    record->boot = boot;
    return (record->kernel == 0 || record->kernel == 1) && RecordText(*record) == text;
}

// Locks the whole of a writer's file: only its maker and judges lock one.
bool LockWhole(int fd, short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return GetWholeFileCalls().lock(fd, F_OFD_SETLK, &range) == 0;
}

// The record in the file fd has open.
bool ReadRecord(int fd, Record* record)
{
    std::string text(320, '\0');
    const ssize_t n = GetWholeFileCalls().pread(fd, text.data(), text.size(), 0);
    text.resize(n > 0 ? size_t(n) : 0);
    return ParseRecord(text, record);
}

enum class Started { Found, Gone, Unknown };

// The start of process pid as this machine's /proc tells it (field 22 of
// its stat). A leader ended while a thread of it runs has not ended.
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

// This process as the machine names it, read anew: false when it cannot
// for certain.
bool ReadOwnRecord(Record* own)
{
    std::string text;
    if (ReadStart("/etc/machine-id", &text, 128))
        own->machine = IdLine(text, "0123456789abcdef");
    if (own->machine.empty() && ReadStart("/var/lib/dbus/machine-id", &text, 128))
        own->machine = IdLine(text, "0123456789abcdef");
    if (ReadStart("/proc/sys/kernel/random/boot_id", &text, 128))
        own->boot = IdLine(text, "0123456789abcdef-");
    struct stat ns {};
    own->pid = ::getpid();
    // A /proc of another pid namespace tells of another process by our pid.
    if (!ReadStart("/proc/self/stat", &text, 64) || std::strtoll(text.c_str(), nullptr, 10) != own->pid)
        return false;
    if (own->machine.empty() || own->boot.empty() || GetWholeFileCalls().stat("/proc/self/ns/pid", &ns) != 0)
        return false;
    own->pidNamespace = ns.st_ino;
    return StartOf(own->pid, &own->start) == Started::Found;
}

// This process: read once in each thread (no lock a fork could inherit
// held), and again in a forked child.
bool OwnRecord(Record* own)
{
    thread_local Record known;
    if (known.pid != ::getpid()) {
        Record read;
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

} // namespace

std::string OwnWriterRecord(bool kernel)
{
    Record own;
    if (!OwnRecord(&own)) {
        if (!kernel)
            return std::string();
        // Named by nothing but the kernel's lock (a pid namespace whose
        // /proc is another's): that alone tells when it ends.
        own = Record{"-", "-", 0, ::getpid(), 0, 1};
    }
    own.kernel = kernel ? 1 : 0;
    return RecordText(own);
}

WriterState JudgeWriter(int fd)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct stat st {};
    if (calls.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return WriterState::Unknown;
    Record record;
    if (!ReadRecord(fd, &record))
        return WriterState::Unknown;
    if (record.kernel) {
        if (LockWhole(fd, F_RDLCK))
            return WriterState::Ended; // the kernel dropped it with its holder
        if (errno == EAGAIN || errno == EACCES)
            return WriterState::Running;
        // Locks refused here: the record alone judges.
    }
    Record own;
    if (!OwnRecord(&own) || record.machine != own.machine)
        return WriterState::Unknown;
    // This machine booted since: everything of before has ended. A live
    // clone of it (another boot, the same machine id) wrote after.
    if (record.boot != own.boot)
        return BootedAfter(st.st_mtime) ? WriterState::Ended : WriterState::Unknown;
    if (record.pidNamespace != own.pidNamespace)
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

std::string UniqueWriterToken()
{
    static std::atomic<unsigned long long> counter{0};
    unsigned long long random[2] = {};
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        random[0] = (static_cast<unsigned long long>(::getpid()) << 32) ^ static_cast<unsigned long long>(now.tv_nsec);
        random[1] = static_cast<unsigned long long>(now.tv_sec);
    }
    char token[64];
    std::snprintf(token, sizeof token, "%016llx%016llx%llx", random[0], random[1], counter++);
    return token;
}

namespace {

// A folder where this process has names out or standing, with its marker
// (pid: a forked child has its own; what it inherited stays its parent's
// and is left alone).
struct FolderHold
{
    long long pid = 0;
    std::string dir;  // as the names carry it, with its '/'
    std::string path; // the marker
    int fd = -1;      // -1: no marker (none could be made, or it was removed)
    size_t out = 0;   // names handed out and not given back
    std::vector<std::string> standing; // given back while they still stood
};

struct MarkerTable
{
    std::mutex mutex;
    std::vector<FolderHold> folders;
    MarkerMadeHook hook = nullptr;
    MarkerOpenCall open = nullptr;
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

// Markers let go of under the table's lock, removed and closed once it is
// released (this ends after the lock it is made before): the calls may be a
// test's, which may wait for a thread that needs the table.
class MarkersLetGo
{
public:
    MarkersLetGo() = default;
    MarkersLetGo(const MarkersLetGo&) = delete;
    MarkersLetGo& operator=(const MarkersLetGo&) = delete;
    ~MarkersLetGo()
    {
        const WholeFileCalls& calls = GetWholeFileCalls();
        for (const auto& [path, fd] : m_markers) {
            if (!path.empty() && PathIsHeldFile(path.c_str(), fd))
                calls.unlink(path.c_str());
            calls.close(fd);
        }
    }

    // The marker goes while it still stands at its path, and its lock
    // with its descriptor.
    void Remove(FolderHold& hold) { Take(hold, std::move(hold.path)); }
    // Only the descriptor of a marker no longer at its path goes.
    void Close(FolderHold& hold) { Take(hold, std::string()); }

private:
    void Take(FolderHold& hold, std::string path)
    {
        if (hold.fd >= 0)
            m_markers.emplace_back(std::move(path), hold.fd);
        hold.fd = -1;
        hold.path.clear();
    }

    std::vector<std::pair<std::string, int>> m_markers; // path ("": close only), descriptor
};

bool Stands(const std::string& name)
{
    return PathExists(name.c_str());
}

// Lets go of this process's markers that no name needs any more: none out,
// and none given back that still stands.
void LetGoOfIdle(std::vector<FolderHold>& folders, long long pid, MarkersLetGo& gone)
{
    for (auto it = folders.begin(); it != folders.end();) {
        if (it->pid != pid || it->out > 0) {
            ++it;
            continue;
        }
        std::erase_if(it->standing, [](const std::string& name) { return !Stands(name); });
        if (!it->standing.empty()) {
            ++it;
            continue;
        }
        gone.Remove(*it);
        it = folders.erase(it);
    }
}

// A marker no longer at its path (a folder removed) holds nothing: its
// descriptor goes, and a later name there makes a new one.
void CloseRemovedMarkers(std::vector<FolderHold>& folders, long long pid, MarkersLetGo& gone)
{
    for (FolderHold& hold : folders)
        if (hold.pid == pid && hold.fd >= 0 && !PathIsHeldFile(hold.path.c_str(), hold.fd))
            gone.Close(hold);
}

FolderHold* FindOwn(std::vector<FolderHold>& folders, long long pid, const std::string& dir)
{
    const auto it = std::find_if(folders.begin(), folders.end(),
                                 [&](const FolderHold& hold) { return hold.pid == pid && hold.dir == dir; });
    return it == folders.end() ? nullptr : &*it;
}

// A process that ends normally takes its markers along; a killed one
// leaves them, unlocked, to the sweep.
void RemoveOwnMarkers()
{
    MarkerTable& table = Markers();
    MarkersLetGo gone;
    const std::lock_guard<std::mutex> lock(table.mutex);
    const long long pid = ::getpid();
    std::erase_if(table.folders, [&](FolderHold& hold) {
        if (hold.pid != pid)
            return false;
        gone.Remove(hold);
        return true;
    });
}

// A new marker in dir, locked: its descriptor, or -1 where the folder
// takes none.
int MakeMarker(const std::string& dir, std::string* path, MarkerMadeHook hook)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    for (int attempt = 0; attempt < 16; ++attempt) {
        *path = MakeMarkerName(dir);
        const int fd = calls.open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1; // a folder no name can be made in anyway
        }
        // A marker never takes the last descriptor: the name it is made for
        // needs one more, and stands without a marker if need be.
        const int spare = calls.duplicate(fd);
        if (spare >= 0)
            calls.close(spare);
        if (spare >= 0 && hook)
            hook(path->c_str());
        // Locked where the folder takes locks; its record either way.
        const bool locked = spare >= 0 && LockWhole(fd, F_WRLCK);
        const int error = errno;
        const std::string record = OwnWriterRecord(locked);
        if (spare >= 0 && (locked || (error != EAGAIN && error != EACCES)) &&
            WriteEveryByte(fd, record.data(), record.size(), calls.write) == 0 && PathIsHeldFile(path->c_str(), fd))
            return fd;
        if (PathIsHeldFile(path->c_str(), fd))
            calls.unlink(path->c_str());
        calls.close(fd);
        if (spare < 0)
            return -1;
    }
    return -1;
}

} // namespace

FolderMarkerHold::FolderMarkerHold(std::string dir) : m_dir(std::move(dir))
{
    MarkerTable& table = Markers();
    const long long pid = ::getpid();
    {
        MarkersLetGo gone;
        const std::lock_guard<std::mutex> lock(table.mutex);
        FolderHold* hold = FindOwn(table.folders, pid, m_dir);
        if (hold && hold->fd >= 0 && PathIsHeldFile(hold->path.c_str(), hold->fd)) {
            ++hold->out;
            m_pid = pid;
            return;
        }
        // A new marker: what no longer needs one goes first.
        CloseRemovedMarkers(table.folders, pid, gone);
        LetGoOfIdle(table.folders, pid, gone);
    }
    MarkersLetGo gone;
    const std::lock_guard<std::mutex> lock(table.mutex);
    FolderHold* hold = FindOwn(table.folders, pid, m_dir);
    if (!hold) {
        table.folders.push_back(FolderHold{});
        hold = &table.folders.back();
        hold->pid = pid;
        hold->dir = m_dir;
    }
    // Another thread's, made meanwhile, may be gone already.
    if (hold->fd >= 0 && !PathIsHeldFile(hold->path.c_str(), hold->fd))
        gone.Close(*hold);
    if (hold->fd < 0) {
        hold->fd = MakeMarker(m_dir, &hold->path, table.hook);
        if (hold->fd < 0)
            hold->path.clear();
    }
    ++hold->out;
    m_pid = pid;
}

FolderMarkerHold::~FolderMarkerHold()
{
    GiveBack();
}

FolderMarkerHold::FolderMarkerHold(FolderMarkerHold&& other) noexcept
    : m_dir(std::move(other.m_dir)), m_name(std::move(other.m_name)), m_pid(std::exchange(other.m_pid, 0))
{
}

FolderMarkerHold& FolderMarkerHold::operator=(FolderMarkerHold&& other) noexcept
{
    if (this != &other) {
        GiveBack();
        m_dir = std::move(other.m_dir);
        m_name = std::move(other.m_name);
        m_pid = std::exchange(other.m_pid, 0);
    }
    return *this;
}

void FolderMarkerHold::GiveBack()
{
    // A hold a forked child inherited is its parent's to give back.
    const long long pid = std::exchange(m_pid, 0);
    if (pid == 0 || pid != ::getpid())
        return;
    // Given back on the way out of a failed call: its errno stays.
    const int error = errno;
    MarkerTable& table = Markers();
    {
        MarkersLetGo gone;
        const std::lock_guard<std::mutex> lock(table.mutex);
        if (FolderHold* hold = FindOwn(table.folders, pid, m_dir)) {
            if (hold->out > 0)
                --hold->out;
            if (!m_name.empty() && Stands(m_name) &&
                std::find(hold->standing.begin(), hold->standing.end(), m_name) == hold->standing.end())
                hold->standing.push_back(m_name);
            LetGoOfIdle(table.folders, pid, gone);
        }
    }
    errno = error;
}

MarkerMadeHook SetMarkerMadeHook(MarkerMadeHook hook)
{
    MarkerTable& table = Markers();
    const std::lock_guard<std::mutex> lock(table.mutex);
    return std::exchange(table.hook, hook);
}

MarkerOpenCall SetMarkerOpenCall(MarkerOpenCall open)
{
    MarkerTable& table = Markers();
    const std::lock_guard<std::mutex> lock(table.mutex);
    return std::exchange(table.open, open);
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
        GetWholeFileCalls().close(marker.second);
    m_markers.clear();
}

void EndedProcessLocks::RemoveMarkers()
{
    for (const auto& marker : m_markers)
        if (PathIsHeldFile(marker.first.c_str(), marker.second))
            GetWholeFileCalls().unlink(marker.first.c_str());
}

bool TryLockAllMarkers(const std::string& folder, unsigned host, long long pid, EndedProcessLocks* locks)
{
    if (!IsOwnHost(host))
        return false;
    std::string dir = folder.empty() ? std::string(".") : folder;
    if (dir.back() != '/')
        dir += '/';
    MarkerOpenCall open = nullptr;
    {
        MarkerTable& table = Markers();
        const std::lock_guard<std::mutex> lock(table.mutex);
        open = table.open;
    }
    const WholeFileCalls& calls = GetWholeFileCalls();
    std::vector<std::string> names;
    if (calls.readFolder(dir.c_str(), &names) != 0)
        return false;
    EndedProcessLocks taken;
    for (const std::string& name : names) {
        TemporaryName parsed;
        if (!ParseTemporaryName(name, &parsed) || parsed.kind != TemporaryKind::Live || parsed.host != host ||
            parsed.pid != pid)
            continue;
        const std::string path = dir + name;
        // Read only: a marker of another user may not open for writing.
        const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        const int fd = open ? open(path.c_str(), flags) : calls.open(path.c_str(), flags, 0);
        if (fd < 0) {
            if (errno == ENOENT || errno == ELOOP)
                continue; // gone meanwhile, or a link: no marker
            return false; // one we may not open (another user's) may be held
        }
        taken.m_markers.emplace_back(path, fd);
        // One made in place and not yet a record: its maker locks it before
        // writing and gives up one it cannot lock, so while this holds its
        // lock it is a killed maker's.
        Record record;
        const bool made = JudgeWriter(fd) == WriterState::Ended ||
                          (!ReadRecord(fd, &record) && LockWhole(fd, F_RDLCK) && !ReadRecord(fd, &record));
        if (!made)
            return false;
    }
    // Names from before markers: the pid alone (a writer now holds its
    // marker before its first name).
    if (taken.m_markers.empty() && !IsEndedProcess(pid))
        return false;
    *locks = std::move(taken);
    return true;
}
