#pragma once

// What the disk means when it refuses a step of a folder's lock: a refusal
// for good is said at once in the system's words, any other is looked at
// again within the wait.

#include <string>

namespace folderlock {

// Whether the disk that holds path may be reached through FUSE, where a
// FAT driver refuses a while to make or remove a name while others work
// there (EPERM), and keeps a file removed while open under a hidden name.
// True where the disk cannot be told.
bool MayBeThroughFuse(const std::string& path);

// A step of this writer's own lock refused for good: a full disk (ENOSPC,
// EDQUOT), a read-only one (EROFS), a refused permission (EACCES).
bool RefusedForGood(int error);
// The same for the making of a name in folder ("" or ending in '/'), and
// EPERM too, but for a disk through FUSE.
bool MakingRefusedForGood(int error, const std::string& folder);

// A removal refused for good. EPERM may pass: see MayBeThroughFuse.
bool MayNotRemove(int error);

} // namespace folderlock
