#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/vfs.h>
#include <time.h>

// The system's own calls of the file code, which the table of calls in use
// (WholeFileCalls.h) falls back to. Plain C++ (no Qt): the rating library
// has them too. Each behaves as the system call of its name.
int SystemSync(int fd);
int SystemClose(int fd);
int SystemRename(const char* from, const char* to);
int SystemUnlink(const char* path);
ssize_t SystemRead(int fd, void* data, size_t size);
int SystemLink(const char* from, const char* to);
// renameat2 with RENAME_NOREPLACE.
int SystemRenameNoReplace(const char* from, const char* to);
int SystemOpen(const char* path, int flags, mode_t mode);
int SystemLstat(const char* path, struct stat* st);
int SystemFstat(int fd, struct stat* st);
int SystemFchmod(int fd, mode_t mode);
ssize_t SystemWrite(int fd, const void* data, size_t size);
ssize_t SystemPread(int fd, void* data, size_t size, off_t offset);
// fcntl with a lock command (F_OFD_SETLK, F_OFD_GETLK).
int SystemLock(int fd, int command, struct flock* lock);
// fcntl with F_GETFL or F_SETFL.
int SystemFileFlags(int fd, int command, int flags);
// Every name in folder but "." and "..": 0, or -1 with errno.
int SystemReadFolder(const char* folder, std::vector<std::string>* names);
int SystemRmdir(const char* path);
int SystemMkdir(const char* path, mode_t mode);
// fcntl with F_DUPFD_CLOEXEC, from 0.
int SystemDuplicate(int fd);
int SystemStat(const char* path, struct stat* st);
int SystemAccess(const char* path, int mode);
pid_t SystemProcessId();
// getrandom without flags.
ssize_t SystemRandom(void* data, size_t size);
int SystemClockTime(clockid_t clock, struct timespec* now);
int SystemSleep(const struct timespec* moment);
int SystemHostName(char* name, size_t size);
// kill.
int SystemSignal(pid_t pid, int signal);
// geteuid.
uid_t SystemUserId();
// getpwuid_r.
int SystemUserEntry(uid_t uid, struct passwd* entry, char* buffer, size_t size, struct passwd** found);
int SystemStatfs(const char* path, struct statfs* st);

// Writes every byte to fd with write (the system's, or a test's stand-in),
// again after an interruption or a short write: 0, or the error that
// stopped it (ENOSPC for a write that took nothing).
int WriteEveryByte(int fd, const char* data, size_t size,
                   ssize_t (*write)(int fd, const void* data, size_t size) = SystemWrite);
// Every byte from in to out, a piece at a time, so a large file never sits
// in memory whole, read with read and written with write (the system's, or
// a test's stand-ins): 0, or the error that stopped it. A read that fails
// is the copy's failure, never its end.
int CopyEveryByte(int in, int out, ssize_t (*read)(int fd, void* data, size_t size),
                  ssize_t (*write)(int fd, const void* data, size_t size) = SystemWrite);

// Syncs the folder that holds path, so that a name just put there by a
// rename lasts a power cut. sync, close and open are the calls to use: the
// system's, or a test's stand-ins of the caller's seam. 0, or the errno of
// what failed; a file system that cannot sync a folder (EINVAL) is no
// failure.
int SyncFolderOfPathWith(const char* path, int (*sync)(int fd), int (*close)(int fd),
                         int (*open)(const char* path, int flags, mode_t mode) = SystemOpen);
