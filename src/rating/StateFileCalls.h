#pragma once

#include "CTarvexApi.h"

// The calls that finish a saved rating state, which a test may stand in for
// to make a failure the machine cannot make: the sync and the close of the
// written temporary (and of its folder once the name is in place), and its
// rename onto the state file's name. Each behaves as the system call of its
// name: 0, or -1 with errno set (the close stand-in must still close the
// descriptor).
struct StateFileCalls
{
    int (*sync)(int fd) = nullptr;
    int (*close)(int fd) = nullptr;
    int (*rename)(const char* from, const char* to) = nullptr;
};

// Installs calls for tests (while no state is being saved) and returns the
// previous ones; a member left null is the system's own, so
// StateFileCalls() restores them.
CTARVEX_API StateFileCalls SetStateFileCalls(const StateFileCalls& calls);

// The calls in use (inside the library).
const StateFileCalls& GetStateFileCalls();

// Syncs the folder that holds path through the calls in use, so the name
// just put there lasts a power cut. 0 or the errno; a file system that
// cannot sync a folder (EINVAL) is no failure.
int SyncStateFolder(const char* path);
