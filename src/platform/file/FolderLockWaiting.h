#pragma once

// How long a writer looks again at a folder another holds: the wait in use
// (FolderWriterLock.h's SetFolderLockWait), or the program's own, a moment
// at a time until fifteen seconds after the first look.

namespace folderlock {

// After attempt looks (from 0): true to look again, false to give up.
bool LookAgain(int attempt);

} // namespace folderlock
