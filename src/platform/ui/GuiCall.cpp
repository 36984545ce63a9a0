/*
 * Queues functions from other threads and runs them on the GUI thread in the order they came. The
 * caller sleeps on one condition variable, shared by all waiters, until its entry is marked done.
 * The GUI thread drains the queue from a posted event or from its own wait loop, whichever comes
 * first.
 */
#include "platform/ui/GuiCall.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

namespace {

struct PendingCall
{
    std::function<void()> fn;
    std::exception_ptr error;
    bool done = false;
};

std::mutex g_mutex;
std::condition_variable g_changed; // a call was queued or finished, or a waiter was woken
std::deque<std::shared_ptr<PendingCall>> g_queue;

// Without an application object every thread counts as the GUI thread, so the function runs in the
// caller.
bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

void CallOnGuiThread(const std::function<void()>& fn)
{
    if (OnGuiThread()) {
        fn();
        return;
    }
    auto call = std::make_shared<PendingCall>();
    call->fn = fn;
    {
        std::lock_guard lock(g_mutex);
        g_queue.push_back(call);
    }
    g_changed.notify_all();
    // Wakes the event loop; a GUI thread busy waiting serves the queue itself.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { ServeGuiCalls(); }, Qt::QueuedConnection);
    std::unique_lock lock(g_mutex);
    // Any finished call wakes all waiters, so each tests its own flag.
    g_changed.wait(lock, [&] { return call->done; });
    if (call->error)
        std::rethrow_exception(call->error);
}

int ServeGuiCalls()
{
    int served = 0;
    for (;;) {
        std::shared_ptr<PendingCall> call;
        {
            std::lock_guard lock(g_mutex);
            if (g_queue.empty())
                break;
            // Taken out before it runs, and run unlocked, so fn may itself serve or queue calls.
            call = g_queue.front();
            g_queue.pop_front();
        }
        try {
            call->fn();
        } catch (...) {
            call->error = std::current_exception();
        }
        {
            std::lock_guard lock(g_mutex);
            call->done = true;
        }
        g_changed.notify_all();
        ++served;
    }
    return served;
}

bool WaitServingGuiCalls(const std::function<bool()>& done, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        ServeGuiCalls();
        if (done())
            return true;
        std::unique_lock lock(g_mutex);
        // A call queued since the serving above has already sent its wake-up; sleeping now would
        // delay it.
        if (!g_queue.empty())
            continue;
        // The short slice covers a condition that changed without a wake-up.
        auto until = Clock::now() + std::chrono::milliseconds(20);
        if (timeoutMs >= 0) {
            if (Clock::now() >= deadline) {
                lock.unlock();
                return done();
            }
            // With timeoutMs 50 the waits end at about 20, 40 and 50 ms.
            until = std::min(until, deadline);
        }
        g_changed.wait_until(lock, until);
    }
}

void WakeGuiCallWaiters()
{
    {
        // Holds the notify back until a waiter past its queue check is asleep.
        std::lock_guard lock(g_mutex);
    }
    g_changed.notify_all();
}
