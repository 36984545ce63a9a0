#include "platform/file/SystemFileCalls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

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

int WriteEveryByte(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        size -= size_t(n);
    }
    return 0;
}

int SyncFolderOfPathWith(const char* path, int (*sync)(int fd), int (*close)(int fd))
{
    const char* slash = std::strrchr(path, '/');
    const std::string folder = !slash ? std::string(".") : slash == path ? std::string("/")
                                                                         : std::string(path, size_t(slash - path));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (sync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}
