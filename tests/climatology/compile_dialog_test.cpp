/*
 * Runs a whole compile behind the real progress dialog and checks how it ends when the work
 * finishes, when Cancel is pressed and when the input is refused. A progress runner installed for
 * the test puts the work on the dialog's worker, while a timer on the dialog's side reads the
 * title and, if asked, presses Cancel. An atomic flag holds the worker back until the timer has
 * done both, so the outcome does not depend on thread timing.
 */
#include "clim_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "shell/ui/CUPDialog.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <thread>

using climtest::Project;

namespace {

// Runs the work behind the real progress dialog, as the program does. The
// work starts only once the dialog's title has been seen (it could end
// before the dialog shows otherwise); with pressCancel, only once Cancel has
// been pressed as well.
class DialogRunner
{
public:
    explicit DialogRunner(bool pressCancel) : m_pressCancel(pressCancel)
    {
        SetProgressRunner([this](const QString& caption, const ProgressWork& work) {
            return Run(caption, work);
        });
    }

    int Run(const QString& caption, const ProgressWork& work)
    {
        // Declared ahead of the dialog, so it is destroyed after it; the worker reaches it through
        // m_pUserData.
        struct Context
        {
            const ProgressWork* work;
            bool waitForCancel;
            std::atomic<bool> shown{false};
        } context{&work, m_pressCancel};
        CUPDialog dlg(
            nullptr,
            [](CUPDialogWorkerData* data) {
                auto* c = static_cast<Context*>(data->m_pUserData);
                while (!c->shown)
                    std::this_thread::yield();
                while (c->waitForCancel && !data->IsCancelled())
                    std::this_thread::yield();
                return (*c->work)(*data);
            },
            &context, caption);
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The window may not exist at the first ticks, so the timer keeps firing until it
            // does.
            if (!dlg.GetWindow())
                return;
            m_title = dlg.GetWindow()->windowTitle();
            timer.stop();
            if (m_pressCancel)
                dlg.GetWindow()
                    ->findChild<QPushButton*>(QString::number(CUPDialog::kCancelId))
                    ->click();
            // Set last: the worker spins on this flag, so the title is stored and Cancel clicked
            // before the work can start.
            context.shown = true;
        });
        timer.start();
        const int result = dlg.DoModal();
        dlg.StopWorker();
        return result;
    }

    QString m_title;

private:
    bool m_pressCancel;
};

} // namespace

TEST(ClimCompileDialog, DoneCancelledAndFailed)
{
    struct Case
    {
        const char* name;
        bool pressCancel;
        const char* period;
        int result;
        size_t messages;
    };
    // Cancelled and failed both return 2; the message count tells them apart, as a cancel shows
    // nothing.
    const Case cases[] = {
        {"done", false, "7", 1, 0},
        {"cancelled", true, "7", 2, 0},
        {"failed", false, "0", 2, 1},
    };
    for (const Case& c : cases) {
        Project p;
        p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
        for (int d = 1; d <= 14; ++d)
            p.Daily(QStringLiteral("ST1"), 2001, 6, d, 60 + d, 30);
        CVantrelSet& ws =
            p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 14, c.period);
        DialogRunner runner(c.pressCancel);
        auto engine = std::make_unique<CClimAnalysis>(p.db());
        EXPECT_EQ(engine->CompileWithProgress({0}, &ws), c.result) << c.name;
        EXPECT_EQ(runner.m_title, QStringLiteral("Please Wait..")) << c.name;
        EXPECT_EQ(p.prompt.m_shown.size(), c.messages) << c.name;
        EXPECT_EQ(engine->m_pProgress, nullptr);
        if (c.result == 1) {
            // June 1 to 14 in steps of 7 gives two periods, and the second holds days 8 to 14.
            EXPECT_EQ((*engine->m_pStats)[0][1].m_nCount, 7);
        }
        engine.reset(); // a cancelled engine deletes cleanly
    }
}
