#include "platform/file/SystemFileCalls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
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

ssize_t SystemRead(int fd, void* data, size_t size)
{
    return ::read(fd, data, size);
}

int SystemLink(const char* from, const char* to)
{
    return ::link(from, to);
}

int SystemRenameNoReplace(const char* from, const char* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int SystemOpen(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int SystemLstat(const char* path, struct stat* st)
{
    return ::lstat(path, st);
}

int SystemFstat(int fd, struct stat* st)
{
    return ::fstat(fd, st);
}

int SystemFchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}

ssize_t SystemWrite(int fd, const void* data, size_t size)
{
    return ::write(fd, data, size);
}

ssize_t SystemPread(int fd, void* data, size_t size, off_t offset)
{
    return ::pread(fd, data, size, offset);
}

int SystemLock(int fd, int command, struct flock* lock)
{
    return ::fcntl(fd, command, lock);
}

int SystemFileFlags(int fd, int command, int flags)
{
    return command == F_SETFL ? ::fcntl(fd, command, flags) : ::fcntl(fd, command);
}

int SystemReadFolder(const char* folder, std::vector<std::string>* names)
{
    DIR* dir = ::opendir(folder);
    if (!dir)
        return -1;
    // Cleared only once the folder is open: when opendir fails, the caller's list keeps what it
    // had.
    names->clear();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names->push_back(name);
    }
    ::closedir(dir);
    return 0;
}

int SystemRmdir(const char* path)
{
    return ::rmdir(path);
}

int SystemMkdir(const char* path, mode_t mode)
{
    return ::mkdir(path, mode);
}

int SystemDuplicate(int fd)
{
    // The copy shares the original's open file description, and with it the offset and any OFD
    // lock. Close-on-exec is set in the same call, so no child started meanwhile can inherit the
    // copy.
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

int SystemStat(const char* path, struct stat* st)
{
    return ::stat(path, st);
}

int SystemAccess(const char* path, int mode)
{
    return ::access(path, mode);
}

pid_t SystemProcessId()
{
    return ::getpid();
}

ssize_t SystemRandom(void* data, size_t size)
{
    return ::getrandom(data, size, 0);
}

int SystemClockTime(clockid_t clock, struct timespec* now)
{
    return ::clock_gettime(clock, now);
}

int SystemSleep(const struct timespec* moment)
{
    return ::nanosleep(moment, nullptr);
}

int SystemHostName(char* name, size_t size)
{
    return ::gethostname(name, size);
}

int SystemSignal(pid_t pid, int signal)
{
    return ::kill(pid, signal);
}

uid_t SystemUserId()
{
    return ::geteuid();
}

int SystemUserEntry(uid_t uid, struct passwd* entry, char* buffer, size_t size, struct passwd** found)
{
    // Unlike the other wrappers this returns the error number itself, not -1 with errno; a user
    // without an entry gives 0 with *found null.
    return ::getpwuid_r(uid, entry, buffer, size, found);
}

int SystemStatfs(const char* path, struct statfs* st)
{
    return ::statfs(path, st);
}

int WriteEveryByte(int fd, const char* data, size_t size,
                   ssize_t (*write)(int fd, const void* data, size_t size))
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes taken while some remain would repeat forever, so it ends the loop as a full
        // disk.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        // After a short write only the rest is offered: if 4 of 10 bytes were taken, the next call
        // gets data + 4 and size 6.
        data += n;
        size -= size_t(n);
    }
    return 0;
}

int CopyEveryByte(int in, int out, ssize_t (*read)(int fd, void* data, size_t size),
                  ssize_t (*write)(int fd, const void* data, size_t size))
{
    std::vector<char> piece(size_t(1) << 20);
    for (;;) {
        const ssize_t n = read(in, piece.data(), piece.size());
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the input and a success here, unlike in WriteEveryByte.
        if (n <= 0)
            return n < 0 ? errno : 0;
        if (const int error = WriteEveryByte(out, piece.data(), size_t(n), write))
            return error;
    }
}

int SyncFolderOfPathWith(const char* path, int (*sync)(int fd), int (*close)(int fd),
                         int (*open)(const char* path, int flags, mode_t mode))
{
    const char* slash = std::strrchr(path, '/');
    // "a.txt" gives ".", "/a.txt" gives "/", "/d/a.txt" gives "/d".
    const std::string folder = !slash          ? std::string(".")
                               : slash == path ? std::string("/")
                                               : std::string(path, size_t(slash - path));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    int error = 0;
    if (sync(fd) != 0 && errno != EINVAL)
        error = errno;
    // Closed even after a failed sync, so the descriptor does not leak; the sync's error, saved
    // before close can change errno, is the one returned.
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}
