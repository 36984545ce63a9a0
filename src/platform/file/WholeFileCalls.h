#pragma once

#include <cstddef>

#include <sys/types.h>

// The calls that finish a whole file, which a test may stand in for to make
// a failure the machine cannot make: the sync and the close of a written
// temporary (and of its folder, once a name is put in place), its rename
// onto the target, the removal of a moved file's source, the rename that
// takes a free name only, and the reads of a copy's source. Each behaves as
// the system call of its name:
// 0, or -1 with errno set (the close stand-in must still close the
// descriptor; renameIfFree fails with EEXIST where a file stands at to).
struct WholeFileCalls
{
    int (*sync)(int fd) = nullptr;
    int (*close)(int fd) = nullptr;
    int (*rename)(const char* from, const char* to) = nullptr;
    int (*unlink)(const char* path) = nullptr;
    int (*renameIfFree)(const char* from, const char* to) = nullptr;
    ssize_t (*read)(int fd, void* data, size_t size) = nullptr;
};

// The calls in use; a member left null is the system's own, except that a
// test's rename with no renameIfFree of its own serves that too, after a
// look at to: every rename goes through the stand-in.
const WholeFileCalls& GetWholeFileCalls();
// Installs calls for tests (while no file is being written) and returns
// the previous ones; WholeFileCalls() restores the system's.
WholeFileCalls SetWholeFileCalls(const WholeFileCalls& calls);

// Syncs the folder that holds path (a bare name: the current folder)
// through the calls in use, so that a name just put there lasts a power
// cut. 0, or the errno; a file system that cannot sync a folder (EINVAL)
// is no failure.
int SyncFolderOfPath(const char* path);
