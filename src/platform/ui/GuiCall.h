#pragma once

#include <functional>

// Blocking calls from a worker thread into the GUI thread.
//
// A worker hands a function to the GUI thread and waits until it has run.
// The GUI thread runs such calls from its event loop, and also whenever it
// waits for a worker itself (WaitServingGuiCalls), so a GUI thread that
// waits for a worker never deadlocks on a call that worker is making.

// Runs fn on the GUI thread and returns when it has run; on the GUI thread
// it runs at once. An exception thrown by fn is thrown again here.
void CallOnGuiThread(const std::function<void()>& fn);

// GUI thread: runs the calls waiting now; returns how many ran.
int ServeGuiCalls();

// GUI thread: waits until done() holds, running waiting calls meanwhile.
// timeoutMs < 0 waits without limit. True when done() held.
bool WaitServingGuiCalls(const std::function<bool()>& done, int timeoutMs);

// Wakes WaitServingGuiCalls to test its condition again: call it after
// changing what that condition reads.
void WakeGuiCallWaiters();
