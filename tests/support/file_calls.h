#pragma once

// Stand-ins for the calls that finish a written file, and a guard that
// installs a set of calls while it lives.

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace filecalls {

// Installs calls through Set while it lives and puts the previous ones
// back when it ends.
template <typename Calls, Calls (*Set)(const Calls&)>
class ScopedCalls
{
public:
    explicit ScopedCalls(const Calls& calls) : m_previous(Set(calls)) {}
    ~ScopedCalls() { Set(m_previous); }
    ScopedCalls(const ScopedCalls&) = delete;
    ScopedCalls& operator=(const ScopedCalls&) = delete;

private:
    Calls m_previous;
};

// A sync that fails with EIO.
inline int FailingSync(int)
{
    errno = EIO;
    return -1;
}

// A sync that fails with EIO on a folder only: a file's sync goes through.
inline int FolderSyncFails(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// A close that closes the descriptor and then fails with EIO.
inline int FailingClose(int fd)
{
    ::close(fd);
    errno = EIO;
    return -1;
}

} // namespace filecalls
