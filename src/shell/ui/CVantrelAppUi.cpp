// The window side of the application object: start-up, exit and the
// application's own commands.
#include "shell/CVantrelApp.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"
#include "output/ui/ReportWindows.h"
#include "shell/ProgressSink.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/CAboutDlg.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CUPDialog.h"
#include "shell/ui/DocTemplates.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QSaveFile>
#include <QUrl>

namespace {

int RunBehindProgressDialog(const QString& caption, const ProgressWork& work)
{
    struct Context
    {
        const ProgressWork* work;
    } context{&work};
    // A worker is a plain function pointer, so the lambda captures nothing and reaches the
    // caller's work through m_pUserData, which carries the address of context. The data block
    // doubles as the progress sink handed to the work.
    CUPDialog dlg(
        theApp.m_pMainWnd,
        [](CUPDialogWorkerData* data) {
            return (*static_cast<Context*>(data->m_pUserData)->work)(*data);
        },
        &context, caption);
    const int result = dlg.DoModal();
    // The worker reads context and the caller's work, which need not outlive this call, so its
    // thread must be over before the result is returned.
    dlg.StopWorker();
    return result;
}

// Copies source over target through a temporary file beside target, so the
// target is replaced only by a whole copy and stays as it was otherwise.
bool CopyFileReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        // Reads at most 1 MiB at a time: a file of 2.5 MiB takes three rounds, of 1, 1 and 0.5
        // MiB. An empty source skips the loop and commits an empty target.
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk is a failure only with an error set; leaving before commit drops the
        // temporary file and keeps the old target.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return out.commit();
}

// Both sides are made absolute, so a relative path is matched too. OnFileNew asks this before
// copying, since the copy would replace the file under the open document. Documents without a path
// yet are passed over.
bool IsOpenDocument(const QString& path)
{
    WinApp* app = WinApp::Get();
    if (!app)
        return false;
    const QString full = QFileInfo(path).absoluteFilePath();
    for (Document* doc : app->GetOpenDocuments())
        if (!doc->GetPathName().isEmpty() &&
            QFileInfo(doc->GetPathName()).absoluteFilePath() == full)
            return true;
    return false;
}

const char* const kPocketCardFiles[CVantrelApp::kPocketCardDibs] = {
    "gy.bmp", "ry.bmp", "yg.bmp", "yr.bmp", "y.bmp", "stoplght.bmp", "check.bmp"};
// Read in this order, stored by their own index.
const int kPocketCardReadOrder[CVantrelApp::kPocketCardDibs] = {1, 0, 3, 2, 4, 5, 6};

} // namespace

// Returns 0 to give up the start: without a WinApp, or when the main frame fails to load. A
// non-empty commandLine is taken whole as the program folder.
BOOL CVantrelApp::InitInstance(const QString& commandLine)
{
    WinApp* app = WinApp::Get();
    if (!app)
        return 0;
    InstallGuiReporters();
    SetProgressRunner(&RunBehindProgressDialog);

    app->SetRegistryKey(QStringLiteral("Vantrel5"));
    app->LoadStdProfileSettings(4);
    app->m_fnAddToRecentFileList = [this](const QString& path) { AddToRecentFileList(path); };
    app->OnCommand(32832, [this] { OnFileNew(); });
    app->OnCommand(57601, [this] { OnFileOpen(); });
    app->OnCommand(57606, [] {
        QPageSetupDialog dialog(&GetAppPrinter(), theApp.m_pMainWnd);
        dialog.exec();
    });
    app->OnCommand(32803, [this] { OnHelpContents(); });
    app->OnCommand(32804, [this] { OnOnlineHelp(); });
    app->OnCommand(57664, [this] { OnAppAbout(); });

    RegisterDocTemplates(*app);

    auto* frame = new CMainFrame;
    // The frame is deleted by hand here because WA_DeleteOnClose is set only after a successful
    // load; from then on closing it frees it.
    if (!frame->LoadFrame()) {
        delete frame;
        return 0;
    }
    frame->setAttribute(Qt::WA_DeleteOnClose);
    InstallReportWindows(*frame);
    m_pMainWnd = frame;
    app->m_pMainWnd = frame;

    // Kept before setCurrent below moves the process to the program folder.
    m_strStartDir = QDir::currentPath();
    if (!commandLine.isEmpty()) {
        m_strProgramDir = commandLine;
        if (m_strProgramDir.endsWith(QLatin1Char('\\')) ||
            m_strProgramDir.endsWith(QLatin1Char('/')))
            m_strProgramDir.chop(1);
    } else {
        // Started without a folder: the folder the program lives in.
        m_strProgramDir = QCoreApplication::applicationDirPath();
    }
    QDir::setCurrent(m_strProgramDir);
    m_strLastDir = m_strProgramDir;

    for (const int index : kPocketCardReadOrder) {
        // The order table only sets the sequence: index 1, ry.bmp, is read first but still lands
        // in slot 1. A null bitmap gets an empty rectangle and does not stop the start.
        m_hPocketCardDib[index] = ReadDIBFile(kPocketCardFiles[index]);
        m_rcPocketCardDib[index] =
            m_hPocketCardDib[index]
                ? QRect(0, 0, m_hPocketCardDib[index]->Width(), m_hPocketCardDib[index]->Height())
                : QRect();
    }

    frame->show();

    const QStringList recent = app->GetRecentFiles();
    if (!recent.isEmpty() && !recent.first().isEmpty()) {
        // A trial open, so a recent file that was moved or deleted is passed over without a
        // message; the probe is closed before the document opens the file.
        QFile probe(recent.first());
        if (probe.open(QIODevice::ReadOnly)) {
            probe.close();
            app->OpenDocumentFile(recent.first());
        }
    }
    return 1;
}

int CVantrelApp::ExitInstance()
{
    for (DibHandle& dib : m_hPocketCardDib)
        dib.reset();
    // An empty name would make QDir stand for the current folder, and the *.nfd files there would
    // be deleted. Subfolders are not searched.
    if (!m_strDataDir.isEmpty()) {
        QDir dir(m_strDataDir);
        for (const QString& name : dir.entryList({QStringLiteral("*.nfd")}, QDir::Files))
            dir.remove(name);
    }
    if (WinApp* app = WinApp::Get())
        app->SaveStdProfileSettings();
    return 0;
}

void CVantrelApp::AddToRecentFileList(const QString& path)
{
    WinApp* app = WinApp::Get();
    if (!app)
        return;
    // Paths longer than 7 characters must end in vtdb, in upper or lower case: C:\data\a.VTDB is
    // added, C:\data\a.txt with 13 characters is not, and a.txt with 5 is.
    if (path.size() <= 7 || path.right(4).compare(QLatin1String("vtdb"), Qt::CaseInsensitive) == 0)
        app->AddToRecentFileListRaw(path);
}

void CVantrelApp::OnFileNew()
{
    QDir::setCurrent(m_strLastDir);
    FileDialogRequest request;
    request.bSave = true;
    request.strTitle = QStringLiteral("New Vantrel Database");
    request.strFilter = QStringLiteral("Vantrel Files (*.vtdb)|*.vtdb||");
    request.strDefExt = QStringLiteral("vtdb");
    request.strFileName = QStringLiteral("untitled.vtdb");
    request.bOverwritePrompt = true;
    const QString path = GetFileName(request);
    if (!path.isEmpty()) {
        WaitCursor wait;
        const QString master = m_strProgramDir + QStringLiteral("/vantrel5.vtl");
        // The open-file test comes before the copy, and the project is opened only after a whole
        // copy has replaced the target.
        if (IsOpenDocument(path)) {
            AppMessageBox(QString::asprintf("Error: The file is open as a project:\n%s\nClose it "
                                            "before replacing it with a new project.",
                                            QDir::toNativeSeparators(path).toUtf8().constData()),
                          MsgButtons::Ok, MsgIcon::Exclamation);
        } else if (!CopyFileReplacing(master, path)) {
            AppMessageBox(QString::asprintf("Error: Could not create the new project\n%s\nfrom "
                                            "the master database\n%s",
                                            QDir::toNativeSeparators(path).toUtf8().constData(),
                                            QDir::toNativeSeparators(master).toUtf8().constData()),
                          MsgButtons::Ok, MsgIcon::Exclamation);
        } else if (WinApp* app = WinApp::Get()) {
            if (DocTemplate* project = app->FindTemplate(QStringLiteral("Vantr")))
                project->OpenDocumentFile(path);
        }
    }
    QDir::setCurrent(m_strDataDir);
}

void CVantrelApp::OnFileOpen()
{
    QDir::setCurrent(m_strLastDir);
    FileDialogRequest request;
    request.strFilter = QStringLiteral("Vantrel Projects (*.vtdb)|*.vtdb|All Files (*.*)|*||");
    const QString path = GetFileName(request);
    if (!path.isEmpty())
        if (WinApp* app = WinApp::Get())
            app->OpenDocumentFile(path);
    QDir::setCurrent(m_strProgramDir);
}

void CVantrelApp::OnHelpContents()
{
    const QString help = m_strProgramDir + QStringLiteral("/vtl4.chm");
    // openUrl only hands the file to the desktop, so a missing file is reported here with its full
    // path.
    if (!QFileInfo::exists(help)) {
        AppMessageBox(QString::asprintf("Error: Help file not found:\n%s",
                                        QDir::toNativeSeparators(help).toUtf8().constData()),
                      MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void CVantrelApp::OnOnlineHelp()
{
    QDesktopServices::openUrl(QUrl(m_strHelpUrl));
}

void CVantrelApp::OnAppAbout()
{
    CAboutDlg dialog(m_pMainWnd);
    dialog.exec();
}
