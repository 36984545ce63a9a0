#pragma once

// Syncs the folder that holds path, so that a name just put there by a
// rename lasts a power cut. sync and close are the calls to use: the
// system's, or a test's stand-ins of the caller's seam. 0, or the errno of
// what failed; a file system that cannot sync a folder (EINVAL) is no
// failure. Plain C++ (no Qt): the rating library syncs its state's folder
// with it too.
int SyncFolderOfPathWith(const char* path, int (*sync)(int fd), int (*close)(int fd));
