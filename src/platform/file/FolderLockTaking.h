#pragma once

// How a writer puts its own lock in a folder: a folder holding one holder
// file with this process's record (WriterRecord.h), locked by the kernel
// too where the folder takes locks, made whole under a temporary name and
// placed by one rename, which a disk refuses while another's lock stands
// there; then read back, before anything is written. A second holder, made
// whole beside the lock under a temporary name before that rename, stays
// there until the lock is read back, so a lock just placed is never taken
// for emptied. Where the disk lost what the renamed folder held, that
// holder goes in by a file's rename, and is read back too: a holder holds
// only where it is the one file there.

#include "platform/file/FolderLockWords.h"
#include "platform/file/FolderWriterLock.h"

#include <string>

namespace folderlock {

// Puts a new lock of this process at path in folder. Held: *held is its
// holder file's descriptor, *holder its path. Busy: look again. Failed:
// *refusal; Why::Draft where the disk refused this writer's own lock,
// Why::NoFolderRename where it renames no folder.
FolderWriterLock::Taken PlaceLock(const std::string& folder, const std::string& path, int* held,
                                  std::string* holder, Refusal* refusal);

// Closes fd, then removes the holder file at path it had open, only while
// path still names it. Closed first: a disk through FUSE keeps a removed
// file still open under a hidden name, which would stand in the lock a
// while. A holder's name is its own alone, so it names no other file
// meanwhile.
void DropHolder(const std::string& path, int fd);

} // namespace folderlock
