#pragma once

// What stands at a folder's lock, and whether it may go: the lock files of
// the earlier form, a lock's holder (under its own name, or hidden where a
// disk through FUSE keeps a file removed while open) and an emptied lock.
// Each writer is judged by the one judge (WriterRecord.h); what is proven
// ended goes, acting only on the file judged.

#include "platform/file/FolderLockWords.h"

#include <string>

namespace folderlock {

// Free: nothing stands at the name; Again: what stood there went, look
// again; Busy: a writer not proven ended holds it; Failed: *refusal.
enum class Look { Free, Again, Busy, Failed };

// Clears what stands at the lock path of folder of writers proven ended.
Look ClearLock(const std::string& folder, const std::string& path, Refusal* refusal);

} // namespace folderlock
