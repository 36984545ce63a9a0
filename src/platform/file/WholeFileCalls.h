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

// Every system call of the file code (whole files, file sets and their
// recovery, the folders' markers, the sweep, the files' identities; the
// rating library has its own copy for its state files), which a test may
// stand in for to make a failure the machine cannot make, or a file system
// it has not got (no hard links, no rename that refuses a taken name, no
// locks). Each behaves as the system call of its name:
// 0 (or a count, or a descriptor), or -1 with errno set. The close stand-in
// must still close the descriptor; renameIfFree fails with EEXIST where a
// file stands at to, and so does renameNoReplace (renameat2 with
// RENAME_NOREPLACE: EINVAL where the file system cannot refuse for itself).
// lock is fcntl's F_OFD_SETLK or F_OFD_GETLK, fileFlags its F_GETFL or
// F_SETFL, duplicate its F_DUPFD_CLOEXEC (from 0); readFolder gives every
// name in a folder but "." and ".."; rename of a folder
// replaces only an empty one; userId is geteuid, userEntry getpwuid_r.
// Fill a table by member name.
struct WholeFileCalls
{
    int (*sync)(int fd) = nullptr;
    int (*close)(int fd) = nullptr;
    int (*rename)(const char* from, const char* to) = nullptr;
    int (*unlink)(const char* path) = nullptr;
    int (*renameIfFree)(const char* from, const char* to) = nullptr;
    ssize_t (*read)(int fd, void* data, size_t size) = nullptr;
    int (*link)(const char* from, const char* to) = nullptr;
    int (*renameNoReplace)(const char* from, const char* to) = nullptr;
    int (*open)(const char* path, int flags, mode_t mode) = nullptr;
    int (*lstat)(const char* path, struct stat* st) = nullptr;
    int (*fstat)(int fd, struct stat* st) = nullptr;
    int (*fchmod)(int fd, mode_t mode) = nullptr;
    ssize_t (*write)(int fd, const void* data, size_t size) = nullptr;
    ssize_t (*pread)(int fd, void* data, size_t size, off_t offset) = nullptr;
    int (*lock)(int fd, int command, struct flock* lock) = nullptr;
    int (*fileFlags)(int fd, int command, int flags) = nullptr;
    int (*readFolder)(const char* folder, std::vector<std::string>* names) = nullptr;
    int (*rmdir)(const char* path) = nullptr;
    int (*mkdir)(const char* path, mode_t mode) = nullptr;
    int (*duplicate)(int fd) = nullptr;
    int (*stat)(const char* path, struct stat* st) = nullptr;
    int (*access)(const char* path, int mode) = nullptr;
    pid_t (*processId)() = nullptr;
    ssize_t (*random)(void* data, size_t size) = nullptr; // getrandom
    int (*clockTime)(clockid_t clock, struct timespec* now) = nullptr;
    int (*sleep)(const struct timespec* moment) = nullptr; // nanosleep
    int (*hostName)(char* name, size_t size) = nullptr;
    int (*signal)(pid_t pid, int signal) = nullptr; // kill
    uid_t (*userId)() = nullptr;
    int (*userEntry)(uid_t uid, struct passwd* entry, char* buffer, size_t size, struct passwd** found) = nullptr;
    int (*statfs)(const char* path, struct statfs* st) = nullptr;
};

// The calls in use; a member left null is the system's own. renameIfFree
// left null is made of the others: where a test gives a rename of its own
// but no renameNoReplace, that rename serves, after a look at to, so every
// rename goes through the stand-in; else RenameIfFreeThroughCalls.
const WholeFileCalls& GetWholeFileCalls();
// Installs calls for tests (while no file is being written) and returns
// the previous ones; WholeFileCalls() restores the system's.
WholeFileCalls SetWholeFileCalls(const WholeFileCalls& calls);

// Syncs the folder that holds path (a bare name: the current folder)
// through the calls in use, so that a name just put there lasts a power
// cut. 0, or the errno; a file system that cannot sync a folder (EINVAL)
// is no failure.
int SyncFolderOfPath(const char* path);

// Whether something stands at path (not following a link), through the
// calls in use.
bool PathExists(const char* path);

// A rename that never replaces a file standing at to, made of the calls in
// use: renameNoReplace, then (where the file system cannot refuse for
// itself) a hard link and the unlink of from, then (where it has no links)
// a look and a rename. It never calls renameIfFree, so a test's own
// renameIfFree may end in it.
int RenameIfFreeThroughCalls(const char* from, const char* to);
