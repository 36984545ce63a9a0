#pragma once

#include <cstddef>

#include <sys/types.h>

// The system's own calls that finish a file, which the writer's seam and the
// rating state's seam fall back to, and the folder sync both use. Plain C++
// (no Qt): the rating library has them too. Each behaves as the system call
// of its name.
int SystemSync(int fd);
int SystemClose(int fd);
int SystemRename(const char* from, const char* to);
int SystemUnlink(const char* path);
ssize_t SystemRead(int fd, void* data, size_t size);
// A rename that never replaces a file standing at to, there before or put
// there meanwhile: -1 with EEXIST. Where the file system cannot refuse for
// itself, a hard link does; where it has none, a look first is the best
// there is.
int SystemRenameIfFree(const char* from, const char* to);

// Writes every byte to fd, again after an interruption or a short write: 0,
// or the error that stopped it (ENOSPC for a write that took nothing).
int WriteEveryByte(int fd, const char* data, size_t size);
// Every byte from in to out, a piece at a time, so a large file never sits
// in memory whole, read with read (the system's, or a test's stand-in): 0,
// or the error that stopped it. A read that fails is the copy's failure,
// never its end.
int CopyEveryByte(int in, int out, ssize_t (*read)(int fd, void* data, size_t size));

// Syncs the folder that holds path, so that a name just put there by a
// rename lasts a power cut. sync and close are the calls to use: the
// system's, or a test's stand-ins of the caller's seam. 0, or the errno of
// what failed; a file system that cannot sync a folder (EINVAL) is no
// failure.
int SyncFolderOfPathWith(const char* path, int (*sync)(int fd), int (*close)(int fd));
