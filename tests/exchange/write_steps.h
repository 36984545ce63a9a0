#pragma once

// Stand-ins for the finishing calls of a write that count its steps: every
// sync, close and rename is one, and at the step set the process kills
// itself.

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace writesteps {

// Steps left until the process kills itself; none while 0 or less.
inline int g_stepsLeft = 0;

inline void Step()
{
    if (g_stepsLeft > 0 && --g_stepsLeft == 0)
        ::kill(::getpid(), SIGKILL);
}

inline int SyncThenStep(int fd)
{
    Step();
    return ::fsync(fd);
}

inline int CloseThenStep(int fd)
{
    Step();
    return ::close(fd);
}

inline int RenameThenStep(const char* from, const char* to)
{
    Step();
    return std::rename(from, to);
}

} // namespace writesteps
