#pragma once

// A test's own wait for a folder another writer holds, for as long as the
// object lives.

#include "platform/file/FolderWriterLock.h"

struct ScopedFolderLockWait
{
    explicit ScopedFolderLockWait(FolderLockWait wait) : previous(SetFolderLockWait(wait)) {}
    ~ScopedFolderLockWait() { SetFolderLockWait(previous); }
    ScopedFolderLockWait(const ScopedFolderLockWait&) = delete;
    ScopedFolderLockWait& operator=(const ScopedFolderLockWait&) = delete;
    FolderLockWait previous;
};
