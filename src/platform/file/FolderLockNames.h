#pragma once

// The names a folder's writer lock is made of, shared by the part that
// makes a writer's own lock and the part that judges what stands there.

#include <fcntl.h>

namespace folderlock {

inline constexpr char kLockFile[] = ".vtl-writer.lock";
// The earlier form's second short lock, beside the lock file.
inline constexpr char kTakeSuffix[] = ".take";
inline constexpr char kHolderPrefix[] = "holder-";
// A file removed while another had it open, kept by a disk through FUSE.
inline constexpr char kFuseHidden[] = ".fuse_hidden";
// Opens what stands there only to look at it: no link followed, no wait at
// a pipe.
inline constexpr int kLookFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

} // namespace folderlock
