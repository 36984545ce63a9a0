/*
 * Tests a modal progress dialog whose worker function runs on a thread of its own while the GUI
 * thread sits in DoModal. The worker reports through CUPDialogWorkerData, and a Shared object
 * carries counters, flags and a gate between it and the test. Driver presses buttons and reads
 * controls from the event loop meanwhile. DoModal gives done, failed or cancelled. After a cancel
 * the worker may still be running, so the tests that cancel call StopWorker before they check that
 * it has finished.
 */
#include "shell/ui/CUPDialog.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace {

// Drives the dialog from the event loop while DoModal blocks: each step runs
// once its condition holds, in order.
class Driver
{
public:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // Build the driver before DoModal, which does not return until the dialog ends; the timer then
    // ticks inside the dialog's event loop.
    explicit Driver(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Steps whose conditions already hold run in the same tick; the first one that is not
            // ready holds back those after it.
            while (m_next < m_steps.size() && m_steps[m_next].ready()) {
                // The index moves on before the action runs, so if the action spins the event loop
                // and the timer fires again, the same step is not run twice.
                auto act = m_steps[m_next++].act;
                act();
            }
        });
        m_timer.start();
    }
    // False means that some step never became ready, so whatever it was to record was not
    // recorded.
    bool Done() const { return m_next == m_steps.size(); }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
};

// The controls carry their id as object name. Use this only while DoModal runs, since GetWindow is
// null afterwards.
QLabel* Text(CUPDialog& dlg)
{
    return dlg.GetWindow()->findChild<QLabel*>(QString::number(CUPDialog::kTextId));
}

QPushButton* Cancel(CUPDialog& dlg)
{
    return dlg.GetWindow()->findChild<QPushButton*>(QString::number(CUPDialog::kCancelId));
}

struct Shared
{
    // The worker writes these while the GUI thread reads them, hence the atomics.
    std::atomic<int> steps{0};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> finished{false};
    std::promise<void> release;
    // The gate a worker waits at until the test sets release. It is built from release, so it must
    // stay declared after it. Once opened it stays open, and a later wait returns at once.
    std::shared_future<void> released{release.get_future().share()};
    bool result = true;
};

// The pointer given to the CUPDialog constructor comes back here as m_pUserData. The cast is
// unchecked, so the test must have passed a Shared.
Shared& Of(CUPDialogWorkerData* data)
{
    return *static_cast<Shared*>(data->m_pUserData);
}

bool ReportsThenReturns(CUPDialogWorkerData* data)
{
    Shared& s = Of(data);
    data->ShowProgressBar(false);
    data->SetText(QStringLiteral("Initializing.."));
    // Runs for 0, 25, 50, 75 and 100, which is where the expected count of 5 steps comes from.
    for (int i = 0; i <= 100; i += 25) {
        data->SetProgress(i);
        ++s.steps;
    }
    s.finished = true;
    return s.result;
}

// Reports until it is asked to stop.
bool PollsUntilCancelled(CUPDialogWorkerData* data)
{
    Shared& s = Of(data);
    while (!data->IsCancelled()) {
        // The remainder keeps the reported value within 0 to 99 however long the loop runs.
        data->SetProgress(s.steps % 100);
        ++s.steps;
    }
    s.sawCancel = true;
    data->SetText(QStringLiteral("too late")); // must not reach the dialog
    s.finished = true;
    return true;
}

// One long step that does not look at the cancel flag.
bool BlocksInOneStep(CUPDialogWorkerData* data)
{
    Shared& s = Of(data);
    ++s.steps;
    s.released.wait();
    s.finished = true;
    return true;
}

} // namespace

struct ResultCase
{
    bool workerResult;
    int expected;
};

class CUPDialogResult : public ::testing::TestWithParam<ResultCase>
{
};

TEST_P(CUPDialogResult, DoModalGivesTheWorkersOutcome)
{
    Shared s;
    s.result = GetParam().workerResult;
    CUPDialog dlg(nullptr, &ReportsThenReturns, &s, QStringLiteral("Please Wait.."));
    EXPECT_EQ(dlg.DoModal(), GetParam().expected);
    dlg.StopWorker();
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(s.steps, 5);
    // The window exists only while DoModal runs.
    EXPECT_EQ(dlg.GetWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Results, CUPDialogResult,
                         ::testing::Values(ResultCase{true, kProgressDone},
                                           ResultCase{false, kProgressFailed}),
                         [](const auto& info) {
                             return std::string(info.param.workerResult ? "Done" : "Failed");
                         });

TEST(CUPDialog, ShowsTheWorkersReportsAndCaption)
{
    // The members start with values the worker does not report, so the checks fail if the driver
    // never reads the dialog.
    struct Seen
    {
        QString caption, text;
        int progress = -1;
        bool barVisible = true;
    } seen;
    Shared s;
    CUPDialog dlg(
        nullptr,
        [](CUPDialogWorkerData* data) {
            data->ShowProgressBar(false);
            data->SetText(QStringLiteral("Initializing.."));
            data->SetProgress(40);
            // Set after the three reports, so the driver looks only once they have all been made.
            Of(data).steps = 1;
            // Holds the worker back, and with it the dialog open, until the driver has read the
            // controls.
            Of(data).released.wait();
            return true;
        },
        &s, QString(300, QLatin1Char('x')));
    Driver driver({{[&] { return s.steps == 1; },
                    [&] {
                        QDialog* w = dlg.GetWindow();
                        seen.caption = w->windowTitle();
                        seen.text = Text(dlg)->text();
                        auto* bar =
                            w->findChild<QProgressBar*>(QString::number(CUPDialog::kProgressId));
                        seen.progress = bar->value();
                        seen.barVisible = bar->isVisible();
                        s.release.set_value();
                    }}});
    EXPECT_EQ(dlg.DoModal(), kProgressDone);
    EXPECT_TRUE(driver.Done());
    // The caption is cut to 255 characters; 300 were passed in.
    EXPECT_EQ(seen.caption, QString(255, QLatin1Char('x')));
    EXPECT_EQ(seen.text, QStringLiteral("Initializing.."));
    EXPECT_EQ(seen.progress, 40);
    EXPECT_FALSE(seen.barVisible);
}

TEST(CUPDialog, CancelWhileTheWorkerPollsEndsWithCancelledAndNoLateResult)
{
    Shared s;
    CUPDialog dlg(nullptr, &PollsUntilCancelled, &s, QStringLiteral("Please Wait.."));
    QString textAfterCancel;
    // More than three steps shows that the worker is in its polling loop before the cancel
    // arrives.
    Driver driver({{[&] { return s.steps > 3; },
                    [&] {
                        Cancel(dlg)->click();
                        textAfterCancel = Text(dlg)->text();
                    }}});
    EXPECT_EQ(dlg.DoModal(), kProgressCancelled);
    EXPECT_EQ(textAfterCancel, QStringLiteral("Termination Initiated.."));
    dlg.StopWorker();
    EXPECT_TRUE(s.sawCancel);
    EXPECT_TRUE(s.finished);

    // The same object runs again; nothing left from the cancelled run ends
    // the new one.
    Shared again;
    // A failing worker gives an outcome that cannot be mistaken for a leftover cancel.
    again.result = false;
    CUPDialog second(nullptr, &ReportsThenReturns, &again, QStringLiteral("Please Wait.."));
    EXPECT_EQ(second.DoModal(), kProgressFailed);
    // Delivers whatever is still queued from either run while both dialogs still exist, so a late
    // report would do its harm here.
    QCoreApplication::processEvents();
}

class CUPDialogCancelWay : public ::testing::TestWithParam<int>
{
};

TEST_P(CUPDialogCancelWay, CloseBoxAndEscapeCancelLikeTheButton)
{
    Shared s;
    CUPDialog dlg(nullptr, &PollsUntilCancelled, &s, QStringLiteral("Please Wait.."));
    Driver driver({{[&] { return s.steps > 0; },
                    [&] {
                        switch (GetParam()) {
                        case 0:
                            Cancel(dlg)->click();
                            break;
                        case 1:
                            dlg.GetWindow()->close();
                            break;
                        // Escape reaches a QDialog as reject, so calling it directly stands for
                        // the key.
                        default:
                            dlg.GetWindow()->reject();
                            break;
                        }
                    }}});
    EXPECT_EQ(dlg.DoModal(), kProgressCancelled);
    dlg.StopWorker();
    EXPECT_TRUE(s.sawCancel);
}

std::string CancelWayName(const ::testing::TestParamInfo<int>& info)
{
    // Indexed by the parameter, so the order must match the switch above and the values 0, 1 and
    // 2.
    static const char* const names[] = {"CancelButton", "CloseBox", "Escape"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Ways, CUPDialogCancelWay, ::testing::Values(0, 1, 2), CancelWayName);

TEST(CUPDialog, CancelDuringAStepThatDoesNotPollWaitsTwiceThenStopWorkerWaitsForTheStep)
{
    Shared s;
    CUPDialog dlg(nullptr, &BlocksInOneStep, &s, QStringLiteral("Please Wait.."));
    // Kept short because this worker ignores the cancel, so the waits for it run out in full.
    dlg.m_nTerminationWait = 20;
    QString textAfterCancel;
    Driver driver({{[&] { return s.steps == 1; },
                    [&] {
                        Cancel(dlg)->click();
                        textAfterCancel = Text(dlg)->text();
                    }}});
    EXPECT_EQ(dlg.DoModal(), kProgressCancelled);
    // The click returns only after the waits have run out, so the label already shows the closing
    // text and not "Termination Initiated..".
    EXPECT_EQ(textAfterCancel, QStringLiteral("Termination Complete ..Shutting Down !!"));
    // DoModal has come back although the worker is still inside its step; only StopWorker waits
    // for that.
    EXPECT_FALSE(s.finished);
    // The gate is opened from another thread, so StopWorker can already be waiting when the step
    // ends.
    std::thread releaser([&] { s.release.set_value(); });
    dlg.StopWorker();
    EXPECT_TRUE(s.finished);
    releaser.join();
}

TEST(CUPDialog, StopWorkerServesTheWorkersCallsIntoTheGuiThread)
{
    // After a cancel the worker still asks the user something; the GUI
    // thread, waiting for it in StopWorker, must answer rather than hang.
    InstallGuiReporters();
    std::atomic<bool> askedOnGuiThread{false};
    const auto previous = SetMessageBoxHook([&](const QString&, MsgButtons, MsgIcon) {
        // Message boxes belong to the GUI thread, so the worker's question has to be carried over
        // to it.
        askedOnGuiThread = QThread::currentThread() == qApp->thread();
        return IDOK;
    });
    Shared s;
    CUPDialog dlg(
        nullptr,
        [](CUPDialogWorkerData* data) {
            ++Of(data).steps;
            Of(data).released.wait();
            GetPrompt().Question(QStringLiteral("Go on?"), MsgButtons::OkCancel);
            data->SetText(QStringLiteral("ignored after the cancel"));
            Of(data).finished = true;
            return true;
        },
        &s, QStringLiteral("Please Wait.."));
    dlg.m_nTerminationWait = 5;
    Driver driver({{[&] { return s.steps == 1; }, [&] { Cancel(dlg)->click(); }}});
    EXPECT_EQ(dlg.DoModal(), kProgressCancelled);
    // The gate opens only after DoModal has returned, so the dialog's own event loop is gone and
    // the question has to be served by StopWorker.
    s.release.set_value();
    dlg.StopWorker();
    EXPECT_TRUE(s.finished);
    EXPECT_TRUE(askedOnGuiThread);
    // The hook refers to a local of this test, so it must be taken out before the test returns.
    SetMessageBoxHook(previous);
    SetPrompt(nullptr);
    SetDbErrorReporter({});
}

TEST(CUPDialog, WhileTheWorkerHasDisabledCancelNothingCancels)
{
    Shared s;
    CUPDialog dlg(
        nullptr,
        [](CUPDialogWorkerData* data) {
            // Cancel is disabled before the step count rises, so the driver cannot act while it is
            // still enabled.
            data->EnableCancel(false);
            ++Of(data).steps;
            Of(data).released.wait();
            data->EnableCancel(true);
            Of(data).finished = true;
            return true;
        },
        &s, QStringLiteral("Please Wait.."));
    bool cancelEnabled = true;
    bool stillOpen = false;
    Driver driver({{[&] { return s.steps == 1; },
                    [&] {
                        cancelEnabled = Cancel(dlg)->isEnabled();
                        dlg.GetWindow()->reject(); // Escape
                        dlg.GetWindow()->close();  // close box
                        // The window is checked for null first, because a cancel that got through
                        // could have taken it away.
                        stillOpen = dlg.GetWindow() && dlg.GetWindow()->isVisible();
                        s.release.set_value();
                    }}});
    EXPECT_EQ(dlg.DoModal(), kProgressDone);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_TRUE(stillOpen);
}

TEST(CUPDialog, AnExceptionInTheWorkerFailsTheRunInsteadOfEndingTheProgram)
{
    // Declared before the ScopedPrompt that points to it, so it is destroyed after it.
    ScriptedPrompt prompt;
    ScopedPrompt scoped(&prompt);
    CUPDialog dlg(
        nullptr, [](CUPDialogWorkerData*) -> bool { throw std::runtime_error("disk full"); },
        nullptr, QStringLiteral("Please Wait.."));
    EXPECT_EQ(dlg.DoModal(), kProgressFailed);
    dlg.StopWorker();
    // The run reports the exception's own text, and does so exactly once, even with StopWorker
    // called afterwards.
    ASSERT_EQ(prompt.m_shown.size(), 1u);
    EXPECT_EQ(prompt.m_shown[0].text, QStringLiteral("disk full"));
}
