#pragma once

// The calls that finish a whole file, which a test may stand in for to make
// a failure the machine cannot make: the sync and the close of a written
// temporary, and its rename onto the target. Each behaves as the system
// call of its name: 0, or -1 with errno set (the close stand-in must still
// close the descriptor).
struct WholeFileCalls
{
    int (*sync)(int fd) = nullptr;
    int (*close)(int fd) = nullptr;
    int (*rename)(const char* from, const char* to) = nullptr;
};

// The calls in use; a member left null is the system's own.
const WholeFileCalls& GetWholeFileCalls();
// Installs calls for tests (while no file is being written) and returns
// the previous ones; WholeFileCalls() restores the system's.
WholeFileCalls SetWholeFileCalls(const WholeFileCalls& calls);
