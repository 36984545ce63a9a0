#pragma once

// A test's own wait for a name another writer holds, for as long as the
// object lives.

#include "platform/file/NameLocks.h"

struct ScopedNameLockWait
{
    explicit ScopedNameLockWait(NameLockWait wait) : previous(SetNameLockWait(wait)) {}
    ~ScopedNameLockWait() { SetNameLockWait(previous); }
    ScopedNameLockWait(const ScopedNameLockWait&) = delete;
    ScopedNameLockWait& operator=(const ScopedNameLockWait&) = delete;
    NameLockWait previous;
};
