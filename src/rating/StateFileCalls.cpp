#include "StateFileCalls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

int SystemSync(int fd)
{
    return ::fsync(fd);
}

int SystemClose(int fd)
{
    return ::close(fd);
}

int SystemRename(const char* from, const char* to)
{
    return std::rename(from, to);
}

StateFileCalls g_calls{SystemSync, SystemClose, SystemRename};

} // namespace

StateFileCalls SetStateFileCalls(const StateFileCalls& calls)
{
    const StateFileCalls previous = g_calls;
    g_calls.sync = calls.sync ? calls.sync : SystemSync;
    g_calls.close = calls.close ? calls.close : SystemClose;
    g_calls.rename = calls.rename ? calls.rename : SystemRename;
    return previous;
}

const StateFileCalls& GetStateFileCalls()
{
    return g_calls;
}

int SyncStateFolder(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const std::string folder = !slash ? std::string(".") : slash == path ? std::string("/")
                                                                         : std::string(path, size_t(slash - path));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (g_calls.sync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (g_calls.close(fd) != 0 && !error)
        error = errno;
    return error;
}
