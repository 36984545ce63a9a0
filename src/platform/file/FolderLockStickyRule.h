#pragma once

// An ended writer's lock another user owns in a shared (sticky) folder,
// which only its owner or the administrator may remove: the folder is
// refused at once with words that say who may, not waited for.

#include "platform/file/FolderLockWords.h"

#include <string>

namespace folderlock {

// Whether the removal of what stands at path, judged ended and refused
// with EPERM, is refused for good (*refusal says whose it is): another
// user's in a sticky folder. Else a disk refuses a while (a FAT disk
// through FUSE), and it is looked at again.
bool OwnedInSharedFolder(const std::string& path, Refusal* refusal);

} // namespace folderlock
