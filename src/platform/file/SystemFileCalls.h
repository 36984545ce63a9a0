#pragma once

#include <cstddef>

// The system's own calls that finish a file, which the writer's seam and the
// rating state's seam fall back to, and the folder sync both use. Plain C++
// (no Qt): the rating library has them too. Each behaves as the system call
// of its name.
int SystemSync(int fd);
int SystemClose(int fd);
int SystemRename(const char* from, const char* to);
int SystemUnlink(const char* path);

// Writes every byte to fd, again after an interruption or a short write: 0,
// or the error that stopped it (ENOSPC for a write that took nothing).
int WriteEveryByte(int fd, const char* data, size_t size);

// Syncs the folder that holds path, so that a name just put there by a
// rename lasts a power cut. sync and close are the calls to use: the
// system's, or a test's stand-ins of the caller's seam. 0, or the errno of
// what failed; a file system that cannot sync a folder (EINVAL) is no
// failure.
int SyncFolderOfPathWith(const char* path, int (*sync)(int fd), int (*close)(int fd));
