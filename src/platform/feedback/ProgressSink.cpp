/*
 * Runs work through the installed runner, or directly on the calling thread when there is none.
 */
#include "platform/feedback/ProgressSink.h"

#include <mutex>

namespace {

std::mutex g_runnerMutex;
ProgressRunner g_runner;

} // namespace

int RunWithProgress(const QString& caption, const ProgressWork& work)
{
    ProgressRunner runner;
    {
        // Copied under the lock but called outside it, so a runner may itself call
        // SetProgressRunner without deadlock.
        std::lock_guard lock(g_runnerMutex);
        runner = g_runner;
    }
    if (runner)
        return runner(caption, work);
    NullProgressSink sink;
    return work(sink) ? kProgressDone : kProgressFailed;
}

ProgressRunner SetProgressRunner(ProgressRunner runner)
{
    std::lock_guard lock(g_runnerMutex);
    std::swap(g_runner, runner);
    return runner;
}
