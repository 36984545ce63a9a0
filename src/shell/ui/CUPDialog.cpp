/*
 * Runs a caller's procedure on its own thread while a modal window shows its progress and can
 * cancel it. DoModal builds the window and starts ThreadProc, and the procedure reports through
 * CUPDialogWorkerData, whose calls go through Send to the GUI thread. Cancelling sets
 * m_bTerminate, which the procedure must watch itself to stop early. A worker may outlive its
 * window, so StopWorker joins it before the next run or the destruction; the user data must stay
 * valid until then.
 */
#include "shell/ui/CUPDialog.h"

#include "platform/db/DbException.h"
#include "platform/ui/GuiCall.h"
#include "platform/feedback/Prompt.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <system_error>

// The dialog window: Cancel, Escape and the close box all start the
// termination sequence instead of closing at once.
class CUPDialog::Window : public QDialog
{
public:
    Window(QWidget* parent, CUPDialog& owner) : QDialog(parent), m_owner(owner) {}
    // QDialog::done does not come through here, so OnTerminate can close the window without
    // calling itself again.
    void reject() override { m_owner.OnTerminate(); }

private:
    CUPDialog& m_owner;
};

CUPDialog::CUPDialog(QWidget* parent, CUPDialogUserProc worker, void* userData,
                     const QString& caption)
    : m_pParent(parent), m_strCaption(caption.left(255)), m_pNotifier(new QObject)
{
    m_data.m_pOwner = this;
    m_data.m_pUserData = userData;
    m_data.m_lpUserProc = worker;
}

QDialog* CUPDialog::GetWindow() const
{
    return m_pWindow;
}

CUPDialog::~CUPDialog()
{
    StopWorker();
}

int CUPDialog::DoModal()
{
    StopWorker();

    Window window(m_pParent, *this);
    window.setWindowTitle(QStringLiteral("Dialog"));
    window.setProperty("helpPage", QStringLiteral("result-windows.html#progress")); // the page F1 opens
    window.setModal(true);
    window.resize(280, 115);
    m_pText = new QLabel(QStringLiteral("Static"), &window);
    m_pText->setObjectName(QString::number(kTextId));
    m_pProgress = new QProgressBar(&window);
    m_pProgress->setObjectName(QString::number(kProgressId));
    m_pProgress->setRange(0, 100);
    m_pProgress->setTextVisible(false);
    m_pCancel = new QPushButton(QStringLiteral("&Cancel"), &window);
    m_pCancel->setObjectName(QString::number(kCancelId));
    m_pCancel->setAutoDefault(false);
    QObject::connect(m_pCancel, &QPushButton::clicked, &window, [this] { OnTerminate(); });
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(m_pText);
    layout->addWidget(m_pProgress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pCancel);
    layout->addLayout(buttons);

    m_pText->clear();
    m_pProgress->setValue(0);
    window.setWindowTitle(m_strCaption);
    m_bCancelEnabled = true;
    m_pWindow = &window;
    // Numbers the run, so a closing call still queued from run 1 finds m_nRun at 2 and leaves the
    // new window alone.
    const int run = ++m_nRun;

    int result = kProgressNoThread;
    m_bThreadEnded = false;
    try {
        // The window pointers and m_bThreadEnded are set before this, as the worker may use them
        // at once.
        m_thread = std::thread(&CUPDialog::ThreadProc, &m_data, this, run);
    } catch (const std::system_error&) {
        m_bThreadEnded = true;
    }
    if (m_thread.joinable())
        result = window.exec();

    // The window dies on return; a late Send then finds null and does nothing.
    m_pWindow = nullptr;
    m_pText = nullptr;
    m_pProgress = nullptr;
    m_pCancel = nullptr;
    return result;
}

void CUPDialog::StopWorker()
{
    m_data.m_bTerminate = true;
    if (m_thread.joinable()) {
        // The worker may be blocked in Send waiting for this thread, so a bare join could
        // deadlock; its calls are served until it reports its end.
        WaitServingGuiCalls([this] { return m_bThreadEnded.load(); }, -1);
        m_thread.join();
    }
    m_data.m_bRunning = false;
    // Cleared for the next run, whose ThreadProc would otherwise skip the procedure.
    m_data.m_bTerminate = false;
}

void CUPDialog::ThreadProc(CUPDialogWorkerData* data, CUPDialog* self, int run)
{
    data->m_bRunning = true;
    int result = kProgressFailed;
    if (!data->m_bTerminate) {
        // Nothing may leave the thread: an error ends the work as failed.
        try {
            if (data->m_lpUserProc && data->m_lpUserProc(data))
                result = kProgressDone;
        } catch (const DbException& e) {
            ReportDBException(e);
        } catch (const std::exception& e) {
            GetPrompt().Message(QString::fromUtf8(e.what()), MsgIcon::Stop);
        }
    }
    data->m_bRunning = false;
    if (!data->m_bTerminate) {
        QMetaObject::invokeMethod(
            self->m_pNotifier.get(),
            [self, run, result] {
                // Runs on the notifier's thread. A cancel in progress keeps its own result.
                if (self->m_nRun == run && self->m_pWindow && !self->m_data.m_bTerminate)
                    self->m_pWindow->done(result);
            },
            Qt::QueuedConnection);
    }
    // The thread's last use of the dialog, so StopWorker waits for this flag; m_bRunning says only
    // that the procedure is over.
    self->m_bThreadEnded = true;
    WakeGuiCallWaiters();
}

void CUPDialog::OnTerminate()
{
    if (!m_pWindow || !m_bCancelEnabled)
        return;
    m_data.m_bTerminate = true;
    m_pText->setText(QStringLiteral("Termination Initiated.."));
    // Also turns away a second OnTerminate during the waits below, through the check at the top.
    SetCancelEnabled(false);
    const auto stopped = [this] { return !m_data.m_bRunning.load(); };
    if (m_data.m_bRunning) {
        // Waits at most twice for m_nTerminationWait, then the window closes even if the procedure
        // still runs; the thread is left to StopWorker.
        WaitServingGuiCalls(stopped, m_nTerminationWait);
        if (m_data.m_bRunning) {
            m_pText->setText(QStringLiteral("Termination Complete ..Shutting Down !!"));
            m_pText->repaint();
            WaitServingGuiCalls(stopped, m_nTerminationWait);
        }
    }
    m_pWindow->done(kProgressCancelled);
}

void CUPDialog::Send(const std::function<void(CUPDialog&)>& fn)
{
    if (m_data.m_bTerminate)
        return;
    // References are captured here and in SetText, so the call must be finished when
    // CallOnGuiThread returns.
    CallOnGuiThread([&] {
        // Checked again here: the window may have gone meanwhile.
        if (m_pWindow && !m_data.m_bTerminate)
            fn(*this);
    });
}

void CUPDialog::SetCancelEnabled(bool enable)
{
    // The flag also governs Escape and the close box, which the button's state does not reach.
    m_bCancelEnabled = enable;
    if (m_pCancel)
        m_pCancel->setEnabled(enable);
}

void CUPDialogWorkerData::SetProgress(int percent)
{
    // QProgressBar ignores a value outside its range, so 120 leaves the bar where it was. The
    // pointer needs no test, since Send runs this only while the window exists.
    m_pOwner->Send([percent](CUPDialog& d) { d.m_pProgress->setValue(percent); });
}

void CUPDialogWorkerData::SetText(const QString& text)
{
    m_pOwner->Send([&text](CUPDialog& d) { d.m_pText->setText(text); });
}

void CUPDialogWorkerData::EnableCancel(bool enable)
{
    m_pOwner->Send([enable](CUPDialog& d) { d.SetCancelEnabled(enable); });
}

void CUPDialogWorkerData::ShowProgressBar(bool show)
{
    m_pOwner->Send([show](CUPDialog& d) { d.m_pProgress->setVisible(show); });
}
