#include "platform/file/NameLocks.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/FolderWriterLock.h"
#include "platform/file/WholeFileCalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr char kLockFile[] = ".vtl-names.lock";
// The bytes a name's hash chooses from.
constexpr std::uint32_t kBytes = 1u << 20;
constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

void Sleep(long nanoseconds)
{
    const timespec moment{0, nanoseconds};
    nanosleep(&moment, nullptr);
}

std::atomic<NameLockSleep> g_sleep{Sleep};

// A moment at a time, some fifteen seconds in all.
bool WaitAMoment(int attempt)
{
    if (attempt >= 750)
        return false;
    g_sleep.load()(20L * 1000 * 1000);
    return true;
}

std::atomic<NameLockWait> g_wait{WaitAMoment};

// FNV-1a of the name, its ASCII letters folded, so names a file system
// without case takes for one share a byte.
off_t ByteOf(const std::string& name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        const unsigned char folded = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a')
                                                          : static_cast<unsigned char>(c);
        hash = (hash ^ folded) * 16777619u;
    }
    return off_t(hash % kBytes);
}

bool IsBusy(int error)
{
    return error == EAGAIN || error == EACCES;
}

bool TakesNoLocks(int error)
{
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

// A lock file of ours is one empty file with one name: anything else at
// that name (a user's file linked there) is never removed.
bool IsBareLockFile(int fd)
{
    struct stat st {};
    return GetWholeFileCalls().fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
           st.st_nlink == 1;
}

// Takes the whole lock file fd has open at path and removes it, while
// nobody else holds a byte of it and path is still that file. False where
// the folder takes no locks.
bool RemoveIfFree(int fd, const std::string& path)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (calls.lock(fd, F_OFD_SETLK, &whole) != 0)
        return !TakesNoLocks(errno);
    if (IsBareLockFile(fd) && PathIsHeldFile(path.c_str(), fd))
        calls.unlink(path.c_str());
    return true;
}

// Opens the lock file at path: one that stands as it is, without create
// (so another user's file in a sticky folder opens), else a new one made
// here, which alone gets a mode every user may lock through. -1 with
// *error for anything else at the name, or one this user may not write.
int OpenLockFile(const std::string& path, int* error, bool* made)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    for (int attempt = 0; attempt < 100; ++attempt) {
        *made = false;
        int fd = calls.open(path.c_str(), kOpenFlags, 0);
        if (fd < 0 && errno == ENOENT) {
            fd = calls.open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            *made = fd >= 0;
        }
        if (fd < 0) {
            *error = errno;
            // A socket, a link or a folder there refuses the open itself.
            struct stat st {};
            if (calls.lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
                *error = kNotRegularFile;
            return -1;
        }
        // Opened without waiting, so a pipe there cannot hang us: looked at
        // before any use.
        struct stat st {};
        if (calls.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            *error = S_ISREG(st.st_mode) ? errno : kNotRegularFile;
            calls.close(fd);
            return -1;
        }
        if (*made)
            (void)calls.fchmod(fd, 0666);
        return fd;
    }
    *error = EAGAIN;
    return -1;
}

NameLocks::Taken Refuse(NameLockRefusal* refusal, NameLocks::Taken taken, int error, std::string words = {})
{
    if (refusal) {
        refusal->error = error;
        refusal->words = std::move(words);
    }
    return taken;
}

bool WaitForLock(int attempt, const std::string& name, NameLockWatch* watch, bool* cancelled)
{
    if (watch && !watch->Waiting(name)) {
        *cancelled = true;
        return false;
    }
    return g_wait.load()(attempt);
}

// Removes the names' lock file a killed writer left where the folder takes
// no locks: only an empty file of one name, while it is still the file
// opened here. The caller holds the folder's writer lock.
void RemoveBareNameLockFile(const std::string& folder)
{
    const std::string path = folder + kLockFile;
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path.c_str(), kOpenFlags, 0);
    if (fd < 0)
        return;
    if (IsBareLockFile(fd) && PathIsHeldFile(path.c_str(), fd))
        calls.unlink(path.c_str());
    calls.close(fd);
}

} // namespace

const char* NameLockFileName()
{
    return kLockFile;
}

NameLockWait SetNameLockWait(NameLockWait wait)
{
    return g_wait.exchange(wait ? wait : WaitAMoment);
}

NameLockWait ProgramNameLockWait()
{
    return WaitAMoment;
}

NameLockSleep SetNameLockSleep(NameLockSleep sleep)
{
    return g_sleep.exchange(sleep ? sleep : Sleep);
}

NameLocks::~NameLocks()
{
    Release();
}

NameLocks::One NameLocks::LockByte(off_t byte, bool wait, const std::string& name, NameLockWatch* watch,
                                   bool* cancelled)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    for (int attempt = 0;; ++attempt) {
        if (GetWholeFileCalls().lock(m_fd, F_OFD_SETLK, &lock) == 0) {
            m_bytes.push_back(byte);
            return One::Held;
        }
        const int error = errno;
        if (TakesNoLocks(error))
            return One::NoLocks;
        if (!IsBusy(error))
            return One::Failed;
        if (!wait || !WaitForLock(attempt, name, watch, cancelled))
            return One::Busy;
    }
}

NameLocks::Taken NameLocks::Take(const std::string& folder, const std::vector<std::string>& names, bool wait,
                                 NameLockRefusal* refusal, NameLockWatch* watch)
{
    Release();
    if (refusal)
        *refusal = {};
    const WholeFileCalls& calls = GetWholeFileCalls();
    std::vector<std::pair<off_t, const std::string*>> bytes;
    for (const std::string& name : names)
        bytes.emplace_back(ByteOf(name), &name);
    std::sort(bytes.begin(), bytes.end());
    const std::string path = folder + kLockFile;
    const auto fail = [&](Taken taken, int code, std::string words = {}) {
        Release();
        return Refuse(refusal, taken, code, std::move(words));
    };
    // Again while the file locked is one removed meanwhile.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int error = 0;
        bool made = false;
        m_fd = OpenLockFile(path, &error, &made);
        if (m_fd < 0)
            return fail(Taken::Failed, error, UnusableLockFileWords(folder, path, error));
        m_path = path;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0 && bytes[i].first == bytes[i - 1].first)
                continue;
            bool cancelled = false;
            switch (LockByte(bytes[i].first, wait, *bytes[i].second, watch, &cancelled)) {
            case One::Held:
                continue;
            case One::Busy:
                if (refusal) {
                    refusal->busy = *bytes[i].second;
                    refusal->cancelled = cancelled;
                }
                return fail(Taken::Busy, EAGAIN);
            case One::NoLocks:
                // Nobody can lock through it: one made here goes, while it
                // is still that file, and the whole folder is taken instead.
                if (made && PathIsHeldFile(path.c_str(), m_fd))
                    calls.unlink(path.c_str());
                calls.close(m_fd);
                m_fd = -1;
                m_path.clear();
                m_bytes.clear();
                return TakeFolder(folder, names.empty() ? std::string() : names.front(), wait, refusal, watch);
            case One::Failed:
                return fail(Taken::Failed, errno);
            }
        }
        if (PathIsHeldFile(path.c_str(), m_fd))
            return Taken::Held;
        calls.close(m_fd);
        m_fd = -1;
        m_bytes.clear();
    }
    return fail(Taken::Failed, EAGAIN);
}

NameLocks::Taken NameLocks::TakeFolder(const std::string& folder, const std::string& name, bool wait,
                                       NameLockRefusal* refusal, NameLockWatch* watch)
{
    const std::string path = folder + FolderLockFileName();
    for (int attempt = 0;; ++attempt) {
        int error = 0;
        m_folderFd = MakeFolderWriterLock(path, &error);
        if (m_folderFd >= 0) {
            m_folderPath = path;
            // Nobody can lock through a names' lock file here: one a killed
            // writer left goes.
            RemoveBareNameLockFile(folder);
            return Taken::Held;
        }
        if (error != EEXIST)
            return Refuse(refusal, Taken::Failed, error, UnusableLockFileWords(folder, path, error));
        // Held: taken over from a killed holder of this machine.
        const FolderLockHolder holder = RemoveEndedFolderWriterLock(folder, path);
        if (holder == FolderLockHolder::Removed)
            continue;
        bool cancelled = false;
        if (!wait || !WaitForLock(attempt, name, watch, &cancelled)) {
            if (refusal) {
                refusal->busy = name;
                refusal->cancelled = cancelled;
            }
            return Refuse(refusal, Taken::Busy, EAGAIN,
                          holder == FolderLockHolder::Running ? std::string() : HeldLockFileWords(folder, path));
        }
    }
}

bool NameLocks::TryAdd(const std::vector<std::string>& names)
{
    if (m_folderFd >= 0)
        return true;
    if (m_fd < 0)
        return false;
    for (const std::string& name : names) {
        const off_t byte = ByteOf(name);
        bool cancelled = false;
        if (std::find(m_bytes.begin(), m_bytes.end(), byte) == m_bytes.end() &&
            LockByte(byte, false, name, nullptr, &cancelled) != One::Held)
            return false;
    }
    return true;
}

bool NameLocks::Covers(const std::string& name) const
{
    return m_folderFd >= 0 ||
           (m_fd >= 0 && std::find(m_bytes.begin(), m_bytes.end(), ByteOf(name)) != m_bytes.end());
}

void NameLocks::Release()
{
    if (m_fd >= 0) {
        RemoveIfFree(m_fd, m_path);
        GetWholeFileCalls().close(m_fd);
    }
    m_fd = -1;
    m_path.clear();
    m_bytes.clear();
    if (m_folderFd >= 0)
        DropFolderWriterLock(m_folderFd, m_folderPath);
    m_folderFd = -1;
    m_folderPath.clear();
}

void RemoveFreeNameLockFile(const std::string& folder)
{
    const std::string path = folder + kLockFile;
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path.c_str(), kOpenFlags, 0);
    bool lockless = false;
    if (fd >= 0) {
        struct stat st {};
        if (calls.fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            lockless = !RemoveIfFree(fd, path);
        calls.close(fd);
    }
    // A killed holder's writer lock goes; where the folder takes no locks,
    // the names' lock file a killed writer left goes under that lock.
    const std::string writerPath = folder + FolderLockFileName();
    RemoveEndedFolderWriterLock(folder, writerPath);
    if (!lockless)
        return;
    int error = 0;
    const int writer = MakeFolderWriterLock(writerPath, &error);
    if (writer < 0)
        return;
    RemoveBareNameLockFile(folder);
    DropFolderWriterLock(writer, writerPath);
}
