#pragma once

// The whole folder's writer lock where the folder takes no kernel locks
// (NameLocks.h): a file made with exclusive create, naming its holder's
// host and process, removed by its holder when it lets go. Plain C++ (no
// Qt); every call goes through WholeFileCalls.h.

#include <string>

// What OpenLockFile-like callers give for a name that holds anything but
// a regular file.
constexpr int kNotRegularFile = -1;

// Makes the lock at path, naming this process: its descriptor, or -1 with
// *error (EEXIST while another holds it).
int MakeFolderWriterLock(const std::string& path, int* error);
// Removes the lock while path is still the file fd has, and closes fd.
void DropFolderWriterLock(int fd, const std::string& path);

enum class FolderLockHolder {
    Removed, // nothing stands there now: its holder's process had ended
    Running, // a process of this machine that runs
    Unknown, // another machine's, or one that cannot be told
};
// Looks at the lock at path in folder ("" or ending in '/'): one whose
// holder is a process of this machine that has ended is moved aside and
// looked at again there, so only the file judged goes.
FolderLockHolder RemoveEndedFolderWriterLock(const std::string& folder, const std::string& path);

// The words of a refusal: the lock file at path cannot be used (error, or
// kNotRegularFile); or it is held by a holder that cannot be told.
std::string UnusableLockFileWords(const std::string& folder, const std::string& path, int error);
std::string HeldLockFileWords(const std::string& folder, const std::string& path);
