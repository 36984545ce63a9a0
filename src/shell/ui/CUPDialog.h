#pragma once

#include "platform/feedback/ProgressSink.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class CUPDialog;
class QDialog;
class QLabel;
class QObject;
class QProgressBar;
class QPushButton;
class QWidget;

struct CUPDialogWorkerData;
// A worker: runs on the worker thread; true means the work is complete.
using CUPDialogUserProc = bool (*)(CUPDialogWorkerData* data);

// The block a worker receives. It is the worker's progress sink: each report
// reaches the dialog, through a blocking call into the GUI thread, only while
// the dialog exists and no termination has been asked, so a worker that
// reports after a cancel simply goes on to return.
struct CUPDialogWorkerData : public ProgressSink
{
    void SetProgress(int percent) override;
    void SetText(const QString& text) override;
    bool IsCancelled() const override { return m_bTerminate.load(); }
    void EnableCancel(bool enable) override;
    void ShowProgressBar(bool show) override;

    CUPDialog* m_pOwner = nullptr;
    void* m_pUserData = nullptr; // the caller's object, passed through
    CUPDialogUserProc m_lpUserProc = nullptr;
    std::atomic<bool> m_bRunning{false};   // written by the worker thread
    std::atomic<bool> m_bTerminate{false}; // written by the GUI thread
};

// The modal progress dialog ("Please Wait.."): a text line, a progress bar
// and Cancel, while a worker runs on a thread of its own. DoModal returns a
// ProgressResult: 1 done, 2 failed, 3 no thread, 0x10002 cancelled.
class CUPDialog
{
public:
    CUPDialog(QWidget* parent, CUPDialogUserProc worker, void* userData, const QString& caption);
    virtual ~CUPDialog(); // stops the worker
    CUPDialog(const CUPDialog&) = delete;
    CUPDialog& operator=(const CUPDialog&) = delete;

    // Stops a worker left from an earlier run, then shows the dialog and
    // runs the worker until it returns or the user cancels.
    int DoModal();
    // Asks the worker to stop and waits until its thread has ended, running
    // meanwhile the calls it makes into the GUI thread; clears the flags.
    void StopWorker();

    // While DoModal runs: the dialog window, else null.
    QDialog* GetWindow() const;
    const QString& GetCaption() const { return m_strCaption; }

    static constexpr int kTextId = 1026;
    static constexpr int kProgressId = 1018;
    static constexpr int kCancelId = 2;

    int m_nTerminationWait = 500; // milliseconds, waited at most twice on cancel

private:
    friend struct CUPDialogWorkerData;
    class Window;

    static void ThreadProc(CUPDialogWorkerData* data, CUPDialog* self, int run);
    // Cancel, Escape and the close box.
    void OnTerminate();
    // Runs fn on the GUI thread against the window while it is up.
    void Send(const std::function<void(CUPDialog&)>& fn);
    void SetCancelEnabled(bool enable);

    QPointer<QWidget> m_pParent;
    QString m_strCaption;
    CUPDialogWorkerData m_data;
    std::thread m_thread;
    std::atomic<bool> m_bThreadEnded{true};
    std::unique_ptr<QObject> m_pNotifier; // receives the end-of-work message
    int m_nRun = 0;
    Window* m_pWindow = nullptr;
    QLabel* m_pText = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pCancel = nullptr;
    bool m_bCancelEnabled = true;
};
