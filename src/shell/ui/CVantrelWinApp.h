#pragma once

#include "platform/Bool.h"
#include "platform/ui/WinApp.h"
#include "shell/ui/CHelpWindow.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class CMainFrame;
class QObject;

// What the program's composition root adds at start-up: onStart the engines
// and document templates, before the main window exists; onMainFrame the
// windows and hooks that hang on the new main window.
struct AppWiring
{
    std::function<void(WinApp& app)> onStart;
    std::function<void(CMainFrame& frame)> onMainFrame;
};

// The window side of the main program: start-up, exit and the application's
// own commands, over the framework's WinApp (documents, main window, recent
// files). The engine part is theApp (shell/CVantrelApp.h). The program makes
// one in main() with its wiring; tests make their own.
class CVantrelWinApp : public WinApp
{
public:
    explicit CVantrelWinApp(AppWiring wiring = {});
    ~CVantrelWinApp() override;

    // Takes the command-line text after the program name (empty when none):
    // the program folder.
    BOOL InitInstance(const QString& commandLine);
    int ExitInstance();

    // Only project files (and short names) go to the recent-file list.
    void AddToRecentFileList(const QString& path);

    void OnFileNew();
    void OnFileOpen();
    void OnHelpContents();
    // Opens the help window at a page ("page.html" or "page.html#place"),
    // usable beside a modal dialog that runs; asked from a widget of a
    // dialog (F1), beside and above that dialog.
    void ShowHelp(const QString& page, const QWidget* from = nullptr);
    void OnOnlineHelp();
    void OnAppAbout();

    // The help window while it is open, else null.
    CHelpWindow* GetHelpWindow() const { return m_pHelpWindow; }

private:
    AppWiring m_wiring;
    QPointer<CHelpWindow> m_pHelpWindow;
    // F1 in any window or dialog: its page.
    std::unique_ptr<QObject> m_pHelpKey;
};
