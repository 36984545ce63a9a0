#include "platform/file/NameLocks.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/WholeFileCalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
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

// A moment at a time, some fifteen seconds in all.
bool WaitAMoment(int attempt)
{
    if (attempt >= 750)
        return false;
    const timespec moment{0, 20 * 1000 * 1000};
    nanosleep(&moment, nullptr);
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

// Takes the whole lock file fd has open at path and removes it, while
// nobody else holds a byte of it and path is still that file.
void RemoveIfFree(int fd, const std::string& path)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (calls.lock(fd, F_OFD_SETLK, &whole) == 0 && PathIsHeldFile(path.c_str(), fd))
        calls.unlink(path.c_str());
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

NameLocks::~NameLocks()
{
    Release();
}

NameLocks::One NameLocks::LockByte(off_t byte, bool wait)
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
        if (!wait || !g_wait.load()(attempt))
            return One::Busy;
    }
}

NameLocks::Taken NameLocks::Take(const std::string& folder, const std::vector<std::string>& names, bool wait,
                                 std::string* busy, int* error)
{
    Release();
    const WholeFileCalls& calls = GetWholeFileCalls();
    std::vector<std::pair<off_t, const std::string*>> bytes;
    for (const std::string& name : names)
        bytes.emplace_back(ByteOf(name), &name);
    std::sort(bytes.begin(), bytes.end());
    const std::string path = folder + kLockFile;
    const auto fail = [&](Taken taken, int code) {
        if (error)
            *error = code;
        Release();
        return taken;
    };
    // Again while the file locked is one removed meanwhile.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_fd = calls.open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (m_fd < 0)
            return fail(Taken::Failed, errno);
        m_path = path;
        struct stat st {};
        if (calls.fstat(m_fd, &st) != 0)
            return fail(Taken::Failed, errno);
        // Any other thing of that name is not ours to lock through.
        if (!S_ISREG(st.st_mode)) {
            calls.close(m_fd);
            m_fd = -1;
            return Taken::NoLocks;
        }
        // Every user who writes in the folder locks through it.
        (void)calls.fchmod(m_fd, 0666);
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0 && bytes[i].first == bytes[i - 1].first)
                continue;
            switch (LockByte(bytes[i].first, wait)) {
            case One::Held:
                continue;
            case One::Busy:
                if (busy)
                    *busy = *bytes[i].second;
                return fail(Taken::Busy, EAGAIN);
            case One::NoLocks:
                // Nobody can lock through it: it goes, while it is still the
                // file opened here.
                if (PathIsHeldFile(path.c_str(), m_fd))
                    calls.unlink(path.c_str());
                calls.close(m_fd);
                m_fd = -1;
                m_bytes.clear();
                return Taken::NoLocks;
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

bool NameLocks::TryAdd(const std::vector<std::string>& names)
{
    if (m_fd < 0)
        return false;
    for (const std::string& name : names) {
        const off_t byte = ByteOf(name);
        if (std::find(m_bytes.begin(), m_bytes.end(), byte) == m_bytes.end() &&
            LockByte(byte, false) != One::Held)
            return false;
    }
    return true;
}

bool NameLocks::Covers(const std::string& name) const
{
    return m_fd >= 0 && std::find(m_bytes.begin(), m_bytes.end(), ByteOf(name)) != m_bytes.end();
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
}

void RemoveFreeNameLockFile(const std::string& folder)
{
    const std::string path = folder + kLockFile;
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0)
        return;
    struct stat st {};
    if (calls.fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        RemoveIfFree(fd, path);
    calls.close(fd);
}
