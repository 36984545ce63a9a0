// The window side of the application object: start-up, exit and the
// application's own commands.
#include "shell/ui/CVantrelWinApp.h"

#include "database/ProjectFiles.h"
#include "database/ProjectHold.h"
#include "platform/file/WholeFile.h"
#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/ui/WinApp.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/CAboutDlg.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CUPDialog.h"
#include "shell/ui/CHelpWindow.h"
#include "shell/ui/CommandIds.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QUrl>

#include <utility>

namespace {

// The context lives on this stack frame and only points at the caller's work, so the worker must
// be done with both before the function returns. That is why StopWorker comes between DoModal and
// the return. With no application object the dialog gets no parent.
int RunBehindProgressDialog(const QString& caption, const ProgressWork& work)
{
    struct Context
    {
        const ProgressWork* work;
    } context{&work};
    CUPDialog dlg(
        WinApp::Get() ? WinApp::Get()->m_pMainWnd : nullptr,
        [](CUPDialogWorkerData* data) {
            return (*static_cast<Context*>(data->m_pUserData)->work)(*data);
        },
        &context, caption);
    const int result = dlg.DoModal();
    dlg.StopWorker();
    return result;
}

// Compares absolute paths, so a relative spelling matches the full one. Documents that have no
// path yet are passed over, and without an application object nothing counts as open.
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

// The position in this list is the slot the picture takes in theApp.m_hPocketCardDib, so entries
// cannot be moved freely. The first index read is 1, which loads ry.bmp into slot 1; the next is
// 0, gy.bmp into slot 0.
const char* const kPocketCardFiles[CVantrelApp::kPocketCardDibs] = {
    "gy.bmp", "ry.bmp", "yg.bmp", "yr.bmp", "y.bmp", "stoplght.bmp", "check.bmp"};
// Read in this order, stored by their own index.
const int kPocketCardReadOrder[CVantrelApp::kPocketCardDibs] = {1, 0, 3, 2, 4, 5, 6};

// F1 wherever the keyboard is, a modal dialog included: the help at the page
// of that window or dialog. Not in the help itself.
class HelpKey : public QObject
{
public:
    explicit HelpKey(CVantrelWinApp& app) : m_app(app) {}

protected:
    // Installed on the application object, this sees events meant for other objects. The widget
    // test is also what makes the cast to QWidget below valid.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        const auto* widget = static_cast<QWidget*>(watched);
        if (dynamic_cast<const CHelpWindow*>(widget->window()))
            return false;
        // A held key repeats. Only the first press opens the help, but the repeats are swallowed
        // too, so the widget gets none of them.
        if (!key->isAutoRepeat())
            m_app.ShowHelp(CHelpWindow::PageForWidget(widget), widget);
        return true;
    }

private:
    CVantrelWinApp& m_app;
};

} // namespace

CVantrelWinApp::CVantrelWinApp(AppWiring wiring)
    : m_wiring(std::move(wiring)), m_pHelpKey(std::make_unique<HelpKey>(*this))
{
    // qApp must exist before this object is made and must outlive it, since the destructor uses it
    // again.
    qApp->installEventFilter(m_pHelpKey.get());
}

CVantrelWinApp::~CVantrelWinApp()
{
    // Taken off while the filter still exists; m_pHelpKey frees it only after this body has run.
    qApp->removeEventFilter(m_pHelpKey.get());
}

// Returns 0 only when the main frame cannot be loaded; a wrong folder on the command line or an
// unreadable recent project does not stop the start. The program folder is settled before the
// pictures are read from it, and the recent project is opened last, when the rest is in place.
BOOL CVantrelWinApp::InitInstance(const QString& commandLine)
{
    InstallGuiReporters();
    SetProgressRunner(&RunBehindProgressDialog);

    SetRegistryKey(QStringLiteral("Vantrel5"));
    LoadStdProfileSettings(4);
    m_fnAddToRecentFileList = [this](const QString& path) { AddToRecentFileList(path); };
    OnCommand(Cmd::FileNew, [this] { OnFileNew(); });
    OnCommand(StdCmd::FileOpen, [this] { OnFileOpen(); });
    // The page setup dialog changes the printer object it is given, so the choices stay in that
    // object. m_pMainWnd is read when the command runs, as it is not set yet at this point.
    OnCommand(StdCmd::FilePrintSetup, [this] {
        QPageSetupDialog dialog(&GetAppPrinter(), m_pMainWnd);
        dialog.setProperty("helpPage", QStringLiteral("result-windows.html#print"));
        dialog.exec();
    });
    OnCommand(Cmd::HelpContents, [this] { OnHelpContents(); });
    OnCommand(Cmd::OnlineHelp, [this] { OnOnlineHelp(); });
    OnCommand(StdCmd::AppAbout, [this] { OnAppAbout(); });

    // Both hooks may be empty, as in the default wiring, and calling an empty std::function
    // throws.
    if (m_wiring.onStart)
        m_wiring.onStart(*this);
    // Every window without an icon of its own shows the program's.
    QApplication::setWindowIcon(ProgramIcon());

    auto* frame = new CMainFrame;
    if (!frame->LoadFrame()) {
        // Freed by hand, because the frame does not delete itself on close until the attribute
        // below is set.
        delete frame;
        return 0;
    }
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // m_pMainWnd and the program folder have not been set here yet, so the hook has to work from
    // the frame it is given.
    if (m_wiring.onMainFrame)
        m_wiring.onMainFrame(*frame);
    m_pMainWnd = frame;

    theApp.m_strStartDir = QDir::currentPath();
    // Started without a folder: the folder the program lives in.
    theApp.m_strProgramDir = QCoreApplication::applicationDirPath();
    QString notAFolder;
    if (!commandLine.isEmpty()) {
        QString folder = commandLine;
        // One trailing separator is cut: "/data/fires/" becomes "/data/fires". OnFileNew later
        // joins "/vantrel5.vtl" to this folder.
        if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        // Only a folder can be the program folder: a project file or a
        // mistyped path would leave the master database unreachable.
        if (QFileInfo(folder).isDir())
            theApp.m_strProgramDir = folder;
        else
            notAFolder = commandLine;
    }
    theApp.m_strLastDir = theApp.m_strProgramDir;

    const QDir programDir(theApp.m_strProgramDir);
    for (const int index : kPocketCardReadOrder) {
        theApp.m_hPocketCardDib[index] = ReadDIBFile(
            programDir.filePath(QLatin1String(kPocketCardFiles[index])).toUtf8().constData());
        // A null picture leaves its slot with an empty rectangle, and the loop goes on.
        theApp.m_rcPocketCardDib[index] =
            theApp.m_hPocketCardDib[index] ? QRect(0, 0, theApp.m_hPocketCardDib[index]->Width(),
                                                   theApp.m_hPocketCardDib[index]->Height())
                                            : QRect();
    }

    frame->show();
    // Told only after the frame is shown, so that the message has a visible owner.
    if (!notAFolder.isEmpty())
        AppMessageBox(
            CFormat("Warning: The command line names the program folder, and this is not "
                              "a folder:\n%s\n\nThe program folder stays\n%s",
                              QDir::toNativeSeparators(notAFolder).toUtf8().constData(),
                              QDir::toNativeSeparators(theApp.m_strProgramDir).toUtf8().constData()),
            MsgButtons::Ok, MsgIcon::Exclamation, frame);

    const QStringList recent = GetRecentFiles();
    if (!recent.isEmpty() && !recent.first().isEmpty()) {
        // The first entry is opened only if it can be read; a project that was moved or deleted is
        // passed over without a message. The probe is closed first, so its handle is not held
        // while the project opens.
        QFile probe(recent.first());
        if (probe.open(QIODevice::ReadOnly)) {
            probe.close();
            OpenDocumentFile(recent.first());
        }
    }
    return 1;
}

int CVantrelWinApp::ExitInstance()
{
    // Goes before the engine does. When no help is open the pointer is null and the delete does
    // nothing.
    delete m_pHelpWindow.data();
    theApp.ExitEngine();
    SaveStdProfileSettings();
    return 0;
}

void CVantrelWinApp::AddToRecentFileList(const QString& path)
{
    // The last four characters are compared without the dot and in either case, so
    // "C:\fires\A.VTDB" goes in and "C:\fires\notes.txt" does not. A path of up to 7 characters
    // goes in whatever its ending.
    if (path.size() <= 7 || path.right(4).compare(QLatin1String("vtdb"), Qt::CaseInsensitive) == 0)
        AddToRecentFileListRaw(path);
}

// A new project is a copy of the master database in the program folder, put at the chosen path and
// then opened. An empty path, from the dialog or from a refusal to replace, ends the command with
// nothing written.
void CVantrelWinApp::OnFileNew()
{
    FileDialogRequest request;
    request.strFolder = theApp.StartFolder();
    request.bSave = true;
    request.strTitle = QStringLiteral("New Vantrel Database");
    request.strFilter = QStringLiteral("Vantrel Files (*.vtdb)|*.vtdb||");
    request.strDefExt = QStringLiteral("vtdb");
    request.strFileName = QStringLiteral("untitled.vtdb");
    request.bOverwritePrompt = true;
    request.strHelpPage = QStringLiteral("menu-file.html#new"); // the page F1 opens
    QString path = GetFileName(request);
    // A project is a project file whatever the name typed ends in; a file
    // of the longer name was not offered for replacing yet.
    if (!path.isEmpty() && QFileInfo(path).suffix().compare(QLatin1String("vtdb"), Qt::CaseInsensitive) != 0) {
        path += QStringLiteral(".vtdb");
        if (QFileInfo::exists(path) &&
            AppMessageBox(CFormat("%s already exists.\nDo you want to replace it?",
                                  QDir::toNativeSeparators(path).toUtf8().constData()),
                          MsgButtons::YesNo, MsgIcon::Exclamation) != IDYES)
            path.clear();
    }
    if (!path.isEmpty()) {
        WaitCursor wait;
        const QString master = theApp.m_strProgramDir + QStringLiteral("/vantrel5.vtl");
        QString reason;
        // Held until the copy has replaced it: no program opens it meanwhile.
        // A name that is free is taken only while it still is.
        ProjectHold hold;
        // exists() follows a link, so it is false for one whose target is gone. isSymLink()
        // catches that case, where the name is taken all the same.
        const QFileInfo chosen(path);
        const CopyOnto onto = chosen.exists() || chosen.isSymLink() ? CopyOnto::Replace : CopyOnto::FreeNameOnly;
        WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
        // The tests run in this order and the copy comes last, so nothing is written unless the
        // path is not open here, its journal name fits and, for an existing file, the exclusive
        // hold was got. A free name has nothing to hold.
        if (IsOpenDocument(path)) {
            AppMessageBox(CFormat("Error: The file is open as a project:\n%s\nClose it "
                                            "before replacing it with a new project.",
                                            QDir::toNativeSeparators(path).toUtf8().constData()),
                          MsgButtons::Ok, MsgIcon::Exclamation);
        } else if (!JournalNameFits(path, &reason) ||
                   (QFileInfo::exists(path) && !hold.Take(path, ProjectHold::Kind::Exclusive, &reason))) {
            AppMessageBox(CFormat("Error: Could not create the new project\n%s\n\n%s",
                                  QDir::toNativeSeparators(path).toUtf8().constData(),
                                  reason.toUtf8().constData()),
                          MsgButtons::Ok, MsgIcon::Exclamation);
        } else if (!CopyWholeFile(master, path, &reason, onto, &outcome) &&
                   outcome != WholeFileOutcome::NotDurable) {
            AppMessageBox(CFormat("Error: Could not create the new project\n%s\nfrom "
                                  "the master database\n%s\n\n%s",
                                  QDir::toNativeSeparators(path).toUtf8().constData(),
                                  QDir::toNativeSeparators(master).toUtf8().constData(),
                                  reason.toUtf8().constData()),
                          MsgButtons::Ok, MsgIcon::Exclamation);
        } else {
            // In place but not made durable is a new project all the same.
            if (outcome == WholeFileOutcome::NotDurable)
                AppMessageBox(NotDurableMessage(path, reason), MsgButtons::Ok, MsgIcon::Exclamation);
            // The hold is exclusive, so it has to go before this program opens the file itself.
            hold.Release();
            // Without the template the new file stays on disk but is not opened.
            if (DocTemplate* project = FindTemplate(QStringLiteral("Vantr")))
                project->OpenDocumentFile(path);
        }
    }
}

void CVantrelWinApp::OnFileOpen()
{
    FileDialogRequest request;
    request.strFolder = theApp.m_strLastDir;
    request.strFilter = QStringLiteral("Vantrel Projects (*.vtdb)|*.vtdb|All Files (*.*)|*||");
    request.strHelpPage = QStringLiteral("menu-file.html#open"); // the page F1 opens
    const QString path = GetFileName(request);
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CVantrelWinApp::OnHelpContents()
{
    ShowHelp(CHelpWindow::WelcomePage());
}

void CVantrelWinApp::ShowHelp(const QString& page, const QWidget* from)
{
    // The pages are built into the program: nothing to find on disk, no
    // network.
    QWidget* owner = CHelpWindow::OwnerFor(from);
    // Closing the help window deletes it and turns the QPointer null, so the next call makes a new
    // one. While it is open, the same window is kept and only gets the new owner and page.
    if (!m_pHelpWindow) {
        m_pHelpWindow = new CHelpWindow(owner);
        m_pHelpWindow->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        m_pHelpWindow->SetOwner(owner);
    }
    m_pHelpWindow->ShowPage(page);
}

void CVantrelWinApp::OnOnlineHelp()
{
    // With no address set, or only blanks, the command shows the built-in help instead.
    if (theApp.m_strHelpUrl.trimmed().isEmpty()) {
        OnHelpContents();
        return;
    }
    const QUrl url(theApp.m_strHelpUrl);
    if (!QDesktopServices::openUrl(url))
        AppMessageBox(CFormat("Error: The online help page could not be opened:\n%s\n\n"
                                        "No web browser could be started for it.",
                                        theApp.m_strHelpUrl.toUtf8().constData()),
                      MsgButtons::Ok, MsgIcon::Exclamation);
}

void CVantrelWinApp::OnAppAbout()
{
    CAboutDlg dialog(m_pMainWnd);
    dialog.exec();
}
