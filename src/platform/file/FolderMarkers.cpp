#include "platform/file/FolderMarkers.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/TemporaryNames.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Locks the whole of a marker: only its maker and sweeps lock one.
bool LockWhole(int fd, short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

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

// The marker goes while it still stands at its path, and its lock with its
// descriptor.
void LetGoOfMarker(FolderHold& hold)
{
    if (hold.fd >= 0) {
        if (PathIsHeldFile(hold.path.c_str(), hold.fd))
            ::unlink(hold.path.c_str());
        ::close(hold.fd);
    }
    hold.fd = -1;
    hold.path.clear();
}

bool Stands(const std::string& name)
{
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0;
}

// Lets go of this process's markers that no name needs any more: none out,
// and none given back that still stands.
void LetGoOfIdle(std::vector<FolderHold>& folders, long long pid)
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
        LetGoOfMarker(*it);
        it = folders.erase(it);
    }
}

// A marker no longer at its path (a folder removed) holds nothing: its
// descriptor goes, and a later name there makes a new one.
void CloseRemovedMarkers(std::vector<FolderHold>& folders, long long pid)
{
    for (FolderHold& hold : folders)
        if (hold.pid == pid && hold.fd >= 0 && !PathIsHeldFile(hold.path.c_str(), hold.fd)) {
            ::close(hold.fd);
            hold.fd = -1;
            hold.path.clear();
        }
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
    const std::lock_guard<std::mutex> lock(table.mutex);
    const long long pid = ::getpid();
    std::erase_if(table.folders, [&](FolderHold& hold) {
        if (hold.pid != pid)
            return false;
        LetGoOfMarker(hold);
        return true;
    });
}

// A new marker in dir, locked: its descriptor, or -1 where the folder
// takes none.
int MakeMarker(const std::string& dir, std::string* path, MarkerMadeHook hook)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *path = MakeMarkerName(dir);
        const int fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1; // a folder no name can be made in anyway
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

} // namespace

void HoldFolderMarker(const std::string& dir)
{
    MarkerTable& table = Markers();
    const std::lock_guard<std::mutex> lock(table.mutex);
    const long long pid = ::getpid();
    FolderHold* hold = FindOwn(table.folders, pid, dir);
    if (!hold || hold->fd < 0 || !PathIsHeldFile(hold->path.c_str(), hold->fd)) {
        // A new marker: what no longer needs one goes first.
        CloseRemovedMarkers(table.folders, pid);
        LetGoOfIdle(table.folders, pid);
        hold = FindOwn(table.folders, pid, dir);
        if (!hold) {
            table.folders.push_back(FolderHold{});
            hold = &table.folders.back();
            hold->pid = pid;
            hold->dir = dir;
        }
        if (hold->fd < 0) {
            hold->fd = MakeMarker(dir, &hold->path, table.hook);
            if (hold->fd < 0)
                hold->path.clear();
        }
    }
    ++hold->out;
}

void GiveBackFolderMarker(const std::string& dir, const std::string& name)
{
    MarkerTable& table = Markers();
    const std::lock_guard<std::mutex> lock(table.mutex);
    const long long pid = ::getpid();
    FolderHold* hold = FindOwn(table.folders, pid, dir);
    if (!hold)
        return;
    if (hold->out > 0)
        --hold->out;
    if (Stands(name) && std::find(hold->standing.begin(), hold->standing.end(), name) == hold->standing.end())
        hold->standing.push_back(name);
    LetGoOfIdle(table.folders, pid);
}

MarkerMadeHook SetMarkerMadeHook(MarkerMadeHook hook)
{
    MarkerTable& table = Markers();
    const std::lock_guard<std::mutex> lock(table.mutex);
    return std::exchange(table.hook, hook);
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

bool TryLockAllMarkers(const std::string& folder, unsigned host, long long pid, EndedProcessLocks* locks)
{
    if (!IsOwnHost(host))
        return false;
    std::string dir = folder.empty() ? std::string(".") : folder;
    if (dir.back() != '/')
        dir += '/';
    DIR* listing = ::opendir(dir.c_str());
    if (!listing)
        return false;
    EndedProcessLocks taken;
    bool lives = false;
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
            lives = true; // one we may not open (another user's) may be held
            break;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        taken.m_markers.emplace_back(path, fd);
        if (!LockWhole(fd, F_RDLCK)) {
            lives = true; // held: the process has names here
            break;
        }
    }
    ::closedir(listing);
    if (lives)
        return false;
    // No marker: the pid alone judges.
    if (taken.m_markers.empty() && !IsEndedProcess(pid))
        return false;
    *locks = std::move(taken);
    return true;
}
