#include "platform/file/WholeFileCalls.h"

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

int SystemUnlink(const char* path)
{
    return ::unlink(path);
}

WholeFileCalls g_calls{SystemSync, SystemClose, SystemRename, SystemUnlink};

} // namespace

const WholeFileCalls& GetWholeFileCalls()
{
    return g_calls;
}

WholeFileCalls SetWholeFileCalls(const WholeFileCalls& calls)
{
    const WholeFileCalls previous = g_calls;
    g_calls.sync = calls.sync ? calls.sync : SystemSync;
    g_calls.close = calls.close ? calls.close : SystemClose;
    g_calls.rename = calls.rename ? calls.rename : SystemRename;
    g_calls.unlink = calls.unlink ? calls.unlink : SystemUnlink;
    return previous;
}

int SyncFolderOfPath(const char* path)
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
