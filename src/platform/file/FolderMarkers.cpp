#include "platform/file/FolderMarkers.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WriterRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>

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

// Whether a listing of dir shows a name of this machine's process pid
// (its markers aside); a folder that cannot be listed may.
bool HasNamesLeft(const std::string& dir, long long pid)
{
    std::vector<std::string> names;
    if (GetWholeFileCalls().readFolder(dir.empty() ? "." : dir.c_str(), &names) != 0)
        return true;
    return std::any_of(names.begin(), names.end(), [pid](const std::string& name) {
        TemporaryName parsed;
        return ParseTemporaryName(name, &parsed) && parsed.pid == pid && IsOwnHost(parsed.host) &&
               parsed.kind != TemporaryKind::Live;
    });
}

// A process that ends normally takes along its markers where no name of
// it is left; a marker beside a name that stays (one whose removal was
// refused) is left, unlocked, to the sweep, as a killed process leaves
// all of them.
void RemoveOwnMarkers()
{
    MarkerTable& table = Markers();
    std::vector<FolderHold> own;
    {
        const std::lock_guard<std::mutex> lock(table.mutex);
        const long long pid = GetWholeFileCalls().processId();
        std::erase_if(table.folders, [&](FolderHold& hold) {
            if (hold.pid != pid)
                return false;
            own.push_back(std::move(hold));
            return true;
        });
    }
    MarkersLetGo gone;
    for (FolderHold& hold : own) {
        if (HasNamesLeft(hold.dir, hold.pid))
            gone.Close(hold);
        else
            gone.Remove(hold);
    }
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
        // Locked where the folder takes locks; its record either way. One
        // neither locked nor naming this process could never be judged: the
        // names stand without a marker, never swept.
        const bool locked = spare >= 0 && LockWholeFile(fd, F_WRLCK);
        const int error = errno;
        const std::string record = OwnWriterRecord(locked);
        if (spare >= 0 && (locked || (error != EAGAIN && error != EACCES && !record.empty())) &&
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
    const long long pid = GetWholeFileCalls().processId();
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
    if (pid == 0 || pid != GetWholeFileCalls().processId())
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
        const WriterState state = JudgeWriter(fd);
        const bool made = state == WriterState::Ended ||
                          (state == WriterState::NotARecord && LockWholeFile(fd, F_RDLCK) &&
                           JudgeWriter(fd) == WriterState::NotARecord);
        if (!made)
            return false;
    }
    // Names without a marker: nothing proves their process ended (a writer
    // holds its marker before its first name, where one can be made).
    if (taken.m_markers.empty())
        return false;
    *locks = std::move(taken);
    return true;
}
