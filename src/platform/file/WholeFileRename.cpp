#include "platform/file/WholeFileRename.h"

#include "platform/file/WholeFileCalls.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int RenameIfFree(const char* from, const char* to)
{
    return GetWholeFileCalls().renameIfFree(from, to) == 0 ? 0 : errno;
}

int RenameTakingTargetMode(const char* from, const char* to)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct stat target {};
    const bool replacesFile = calls.lstat(to, &target) == 0 && S_ISREG(target.st_mode);
    // The mode is set on the file from holds open, never through a name a
    // link could send elsewhere. Best effort: a source that cannot be
    // opened, or a file system without modes, keeps its own.
    int fd = -1;
    struct stat source {};
    if (replacesFile) {
        fd = calls.open(from, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
        if (fd >= 0 && (calls.fstat(fd, &source) != 0 || !S_ISREG(source.st_mode) ||
                        calls.fchmod(fd, target.st_mode & 07777) != 0)) {
            calls.close(fd);
            fd = -1;
        }
    }
    const int error = calls.rename(from, to) == 0 ? 0 : errno;
    if (fd >= 0) {
        if (error)
            (void)calls.fchmod(fd, source.st_mode & 07777);
        calls.close(fd);
    }
    return error;
}
