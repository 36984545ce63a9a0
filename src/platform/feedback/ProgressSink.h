#pragma once

#include <QString>

#include <functional>

// Where long work reports to: a progress position, a text line and the
// cancel request. The progress dialog implements it; engines take it and run
// the same with a test's sink or none.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;

    virtual void SetProgress(int percent) = 0; // 0..100
    virtual void SetText(const QString& text) = 0;
    // The user asked to stop: the work returns false soon after.
    virtual bool IsCancelled() const = 0;
    // Around steps that must not be interrupted.
    virtual void EnableCancel(bool enable) = 0;
    virtual void ShowProgressBar(bool show) = 0;
};

// A sink that shows nothing and is never cancelled.
class NullProgressSink : public ProgressSink
{
public:
    void SetProgress(int) override {}
    void SetText(const QString&) override {}
    bool IsCancelled() const override { return false; }
    void EnableCancel(bool) override {}
    void ShowProgressBar(bool) override {}
};

// Results of a run behind the progress dialog; callers test for kProgressDone.
enum ProgressResult {
    kProgressDone = 1,     // the work returned true
    kProgressFailed = 2,   // the work returned false
    kProgressNoThread = 3, // the worker thread could not be started
    kProgressCancelled = 0x10002,
};

using ProgressWork = std::function<bool(ProgressSink& sink)>;
using ProgressRunner = std::function<int(const QString& caption, const ProgressWork& work)>;

// Runs work behind the progress dialog and returns a ProgressResult. The GUI
// installs a runner that shows the dialog and runs the work on its worker
// thread; without one the work runs here with a NullProgressSink.
int RunWithProgress(const QString& caption, const ProgressWork& work);
// Installs a runner (an empty one restores the default); returns the old one.
ProgressRunner SetProgressRunner(ProgressRunner runner);
