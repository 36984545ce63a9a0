#include "platform/file/FolderLockWaiting.h"

#include "platform/file/FolderWriterLock.h"
#include "platform/file/WholeFileCalls.h"

#include <algorithm>
#include <atomic>

#include <time.h>

namespace folderlock {

namespace {

constexpr long long kWaitFor = 15LL * 1000 * 1000 * 1000;
constexpr long long kLookEvery = 20LL * 1000 * 1000;

long long MonotonicNow()
{
    timespec now{};
    GetWholeFileCalls().clockTime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A moment at a time until fifteen seconds after the first, by the
// monotonic clock: sleeps that last longer under load do not stretch it,
// and a clock set back or on does not move it.
bool WaitAMoment(int attempt)
{
    thread_local long long deadline = 0;
    const long long now = MonotonicNow();
    if (attempt == 0)
        deadline = now + kWaitFor;
    if (now >= deadline)
        return false;
    const long long moment = std::min(kLookEvery, deadline - now);
    const timespec sleep{0, long(moment)};
    GetWholeFileCalls().sleep(&sleep);
    return true;
}

std::atomic<FolderLockWait> g_wait{WaitAMoment};

} // namespace

bool LookAgain(int attempt)
{
    return g_wait.load()(attempt);
}

} // namespace folderlock

FolderLockWait SetFolderLockWait(FolderLockWait wait)
{
    return folderlock::g_wait.exchange(wait ? wait : folderlock::WaitAMoment);
}

FolderLockWait ProgramFolderLockWait()
{
    return folderlock::WaitAMoment;
}
