#pragma once

#include "CTarvexApi.h"

#include "platform/file/WholeFileCalls.h"

// The state files make every system call through the library's own copy of
// the file code's calls (WholeFileCalls.h), its folders' markers and its
// files' identities included, so a test may stand in for them to make a
// failure the machine cannot make or a file system it has not.
using StateFileCalls = WholeFileCalls;

// Installs calls in the library for tests (while no state is being saved)
// and returns the previous ones; a member left null is the system's own, so
// StateFileCalls() restores them.
CTARVEX_API StateFileCalls SetStateFileCalls(const StateFileCalls& calls);
