/*
 * Runs the shell's main window through its menu commands and window closes, then checks which
 * documents, child windows and files are left. A test queues its replies in m_fileAnswers and
 * m_answers before the command that uses them, and afterwards reads the file dialogs from
 * m_requests and the message boxes from m_boxes. Windows are held in QPointers, which turn null
 * when the object is deleted, so a true or false pointer means still open or gone. Flush() stands
 * between a close and the checks on what it closed. The second fixture adds a marked master
 * project, from which File > New makes its files.
 */
#include "ShellFixture.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/StdCommandIds.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowListDialog.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/CProjectDoc.h"
#include "database/CFiresSet.h"
#include "stations/ui/RecordWindows.h"
#include "platform/file/WholeFile.h"
#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <QDialog>
#include <QPushButton>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// A report or data window that keeps using a project's connection.
class UsingFrame : public ChildFrame
{
public:
    // The connection is borrowed and may be null, which makes a window that depends on no project.
    explicit UsingFrame(Database* db) : m_db(db) {}
    // The answer ties the window to a project: in these tests a frame returning a project's
    // connection closes with that project, while one returning null outlives it.
    Database* GetProjectDatabase() const override { return m_db; }
    Database* m_db;
};

// An empty view for such a window.
class PlainView : public View
{
};

// Compared whole with the box text, line break included, so a change of wording in the program has
// to be made here too.
const QString kDependentQuestion = QStringLiteral(
    "The database you are attempting to close has dependent windows open.\nSelect OK to close "
    "the database and all dependent windows.");

} // namespace

// Fixture that begins each test with the application started, and supplies ways to open projects,
// make windows on a chosen connection and read the menus.
class ProjectWindowsTest : public ShellTest
{
protected:
    // The base fixture is prepared before Start(), and the test bodies can then use m_app and
    // Main() at once.
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
    }

    // Makes the project file first, then opens it through the application. The cast gives null
    // both when nothing opened and when the document is of another class, so callers assert the
    // result before using it.
    CProjectDoc* Open(const QString& name)
    {
        return qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(MakeProject(name)));
    }

    // A window of template name on a new document, using db.
    QPointer<ChildFrame> Window(const char* name, Database* db)
    {
        DocTemplate* t = m_app->FindTemplate(QString::fromLatin1(name));
        Document* doc = t->CreateNewDocument();
        // The frame is built here and not by the template, so that the test decides which
        // connection it reports. The view is joined to the document before InitialUpdateFrame
        // shows the two to the template.
        auto* frame = new UsingFrame(db);
        frame->SetView(new PlainView, doc);
        t->InitialUpdateFrame(frame, doc);
        return frame;
    }

    // A window as its template makes it, with the template's menu.
    QPointer<ChildFrame> TemplateWindow(const char* name)
    {
        DocTemplate* t = m_app->FindTemplate(QString::fromLatin1(name));
        Document* doc = t->CreateNewDocument();
        // Here the template picks the frame class, so the window's connection and menu are its own
        // and not the test's choice.
        ChildFrame* frame = t->CreateNewFrame(doc);
        t->InitialUpdateFrame(frame, doc);
        return frame;
    }

    // Gives the first frame only, and null for a document that has none.
    static ChildFrame* FrameOf(Document* doc) { return doc->GetFrames().value(0); }

    // A menu of the menu bar as it is about to show, or null.
    QMenu* ShowMenu(const QString& text) const
    {
        // The text is matched exactly, mnemonic ampersand included, so callers pass "&File" and
        // not "File".
        for (QAction* a : Main()->menuBar()->actions())
            if (a->text() == text && a->menu()) {
                // Emitting the signal by hand lets the handlers fill the menu without a popup,
                // which would otherwise wait for input.
                emit a->menu()->aboutToShow();
                return a->menu();
            }
        return nullptr;
    }
    // Picks the actions that carry a true property of this name, in menu order. An action without
    // the property yields an invalid QVariant, which reads as false, so ordinary commands are left
    // out.
    static QList<QAction*> Marked(QMenu* menu, const char* property)
    {
        QList<QAction*> found;
        for (QAction* a : menu->actions())
            if (a->property(property).toBool())
                found.append(a);
        return found;
    }
};

// Closing the project's own frame is the route that asks. One question covers both dependents, and
// the text window and everything of project b must survive it.
TEST_F(ProjectWindowsTest, ClosingAProjectAsksOnceAndClosesOnlyItsOwnDependents)
{
    CProjectDoc* a = Open(QStringLiteral("a.vtdb"));
    CProjectDoc* b = Open(QStringLiteral("b.vtdb"));
    ASSERT_TRUE(a && b);
    QPointer<ChildFrame> aClim = Window("ClimSet", a->GetDatabase());
    QPointer<ChildFrame> aWeather = Window("WeatherView", a->GetDatabase());
    QPointer<ChildFrame> aText = Window("TextFile", nullptr); // reports keep no connection
    QPointer<ChildFrame> bClim = Window("ClimSet", b->GetDatabase());
    QPointer<ChildFrame> aFrame = FrameOf(a);
    QPointer<ChildFrame> bFrame = FrameOf(b);
    // The document is tracked as well as its frame, to show that closing the last window also
    // deletes the document.
    QPointer<Document> aDoc(a);

    Main()->MDIActivate(aFrame);
    aFrame->close();
    Flush();
    // No answer was queued, yet the project is expected to close, so an unanswered box counts as
    // OK here.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, kDependentQuestion);
    EXPECT_EQ(m_boxes[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(m_boxes[0].icon, MsgIcon::None);
    EXPECT_FALSE(aClim);
    EXPECT_FALSE(aWeather);
    EXPECT_FALSE(aFrame);
    EXPECT_FALSE(aDoc);
    EXPECT_TRUE(aText);
    EXPECT_TRUE(bClim);
    EXPECT_TRUE(bFrame);
}

// The question is answered with Cancel, which has to stop the close before either the dependents
// or the connection are touched.
TEST_F(ProjectWindowsTest, CancelKeepsTheProjectAndItsWindowsOpen)
{
    CProjectDoc* a = Open(QStringLiteral("a.vtdb"));
    ASSERT_TRUE(a);
    QPointer<ChildFrame> aWeather = Window("WeatherView", a->GetDatabase());
    QPointer<ChildFrame> aFrame = FrameOf(a);
    // A plain widget is enough for the sheet, as only its deletion is checked.
    QPointer<QWidget> graphSheet = new QWidget;
    Main()->m_pGraphSheet = graphSheet.data();
    // Queued before close(), since the box is answered while the close is still running.
    m_answers.push_back(IDCANCEL);
    // Dependents above the closing window count too.
    Main()->MDIActivate(aWeather);
    aFrame->close();
    Flush();
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(aFrame);
    EXPECT_TRUE(aWeather);
    EXPECT_TRUE(a->GetDatabase());
    EXPECT_FALSE(graphSheet); // the graph options sheet goes anyway
}

// The text window reports a null connection, so it is no dependent: no question appears and it
// stays open.
TEST_F(ProjectWindowsTest, ClosingAProjectWithoutDependentsAsksNothing)
{
    CProjectDoc* a = Open(QStringLiteral("a.vtdb"));
    ASSERT_TRUE(a);
    QPointer<ChildFrame> report = Window("TextFile", nullptr);
    QPointer<ChildFrame> aFrame = FrameOf(a);
    aFrame->close();
    Flush();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(aFrame);
    EXPECT_TRUE(report);
}

TEST_F(ProjectWindowsTest, EveryOtherWayOfClosingAProjectClosesWhatUsesItsConnection)
{
    // File > Close, Close All > Windows and exit close projects without the
    // question; nothing may be left on a closed connection, option sheets
    // included.
    CProjectDoc* a = Open(QStringLiteral("a.vtdb"));
    CProjectDoc* b = Open(QStringLiteral("b.vtdb"));
    ASSERT_TRUE(a && b);
    QPointer<ChildFrame> aFires = Window("FiresView", a->GetDatabase());
    QPointer<ChildFrame> bFires = Window("FiresView", b->GetDatabase());
    // Replaces the factory of the report options sheet, so that the command below yields a bare
    // widget whose lifetime can be followed.
    Main()->m_fnMakeReportSheet = [](QWidget*, Database*, int) { return new QWidget; };
    // Project a is brought to the front first, so that the sheet is made for its connection and
    // must go when a closes.
    Main()->MDIActivate(FrameOf(a));
    ASSERT_TRUE(Main()->SendCommand(32892));
    QPointer<QWidget> aSheet = Main()->m_pReportSheet;
    ASSERT_TRUE(aSheet);

    // Closes the document directly and not through its frame, which is the route that would ask.
    // The dependents still have to go with the connection.
    a->OnCloseDocument();
    Flush();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(aFires);
    EXPECT_FALSE(aSheet);
    EXPECT_TRUE(bFires);

    Main()->SendCommand(32780); // Close All > Windows
    Flush();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(bFires);
    EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
    EXPECT_TRUE(Main()->GetChildWindows().isEmpty());
}

// File > Close of a project closes every window of the project: those on
// its connection and the text reports made from its windows, also reports
// made from such a report; another project's stay.
TEST_F(ProjectWindowsTest, FileCloseClosesEveryWindowOfItsProjectItsTextReportsToo)
{
    CProjectDoc* a = Open(QStringLiteral("a.vtdb"));
    CProjectDoc* b = Open(QStringLiteral("b.vtdb"));
    ASSERT_TRUE(a && b);
    QPointer<ChildFrame> aFrame = FrameOf(a);
    QPointer<ChildFrame> bFrame = FrameOf(b);
    Main()->MDIActivate(aFrame);
    // A text report belongs to the project of the window that was active when it was made. New
    // windows come to the front, so this one is made from aFrame, aFromGraph from aGraph, and
    // aFromReport from aFromGraph, a chain that leads back to project a through another report.
    QPointer<ChildFrame> aReport = TemplateWindow("TextFile");
    QPointer<ChildFrame> aGraph = Window("GraphView", a->GetDatabase());
    QPointer<ChildFrame> aFromGraph = TemplateWindow("TextFile");
    QPointer<ChildFrame> aFromReport = TemplateWindow("TextFile");
    // Without this step the active window would still be aFromReport, and bReport would count as
    // one of project a's reports.
    Main()->MDIActivate(bFrame);
    QPointer<ChildFrame> bReport = TemplateWindow("TextFile");
    QPointer<ChildFrame> bWeather = Window("WeatherView", b->GetDatabase());

    // File > Close acts on the active window, so the project window has to be in front for the
    // whole project to close.
    Main()->MDIActivate(aFrame);
    Flush();
    ASSERT_TRUE(Main()->SendCommand(StdCmd::FileClose));
    Flush();
    EXPECT_TRUE(m_boxes.empty());
    for (const QPointer<ChildFrame>& gone : {aFrame, aReport, aGraph, aFromGraph, aFromReport})
        EXPECT_FALSE(gone) << (gone ? gone->windowTitle().toStdString() : std::string());
    for (const QPointer<ChildFrame>& stays : {bFrame, bReport, bWeather})
        EXPECT_TRUE(stays);

    // In a report window Close closes that window only.
    Main()->MDIActivate(bReport);
    Flush();
    // The same command with a report in front: its project and the weather window beside it must
    // stay.
    ASSERT_TRUE(Main()->SendCommand(StdCmd::FileClose));
    Flush();
    EXPECT_FALSE(bReport);
    EXPECT_TRUE(bFrame);
    EXPECT_TRUE(bWeather);
}

TEST_F(ProjectWindowsTest, CloseAllReportsKeepsProjectAndClimatologyOptionsWindows)
{
    CProjectDoc* a = Open(QStringLiteral("a.vtdb"));
    CProjectDoc* b = Open(QStringLiteral("b.vtdb"));
    ASSERT_TRUE(a && b);
    DocTemplate* clim = m_app->FindTemplate(QStringLiteral("ClimSet"));
    Document* climDoc = clim->CreateNewDocument();
    // Made by its own template and not through Window(), so the window that must be kept is the
    // real options window.
    ChildFrame* climFrame = clim->CreateNewFrame(climDoc);
    clim->InitialUpdateFrame(climFrame, climDoc);
    QPointer<ChildFrame> climWindow = climFrame;
    QPointer<ChildFrame> graph = Window("GraphView", a->GetDatabase());
    QPointer<ChildFrame> report = Window("TextFile", nullptr);
    QPointer<ChildFrame> weather = Window("WeatherView", b->GetDatabase());

    // The command reaches across projects: the graph is on a's connection, the weather window on
    // b's and the report on none, and all three must close without a question.
    Main()->SendCommand(32779);
    Flush();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(climWindow);
    EXPECT_FALSE(graph);
    EXPECT_FALSE(report);
    EXPECT_FALSE(weather);
    // Counting documents as well as windows shows that the closed windows left no document behind.
    EXPECT_EQ(m_app->GetOpenDocuments().size(), 3); // two projects, the options window
}

TEST_F(ProjectWindowsTest, OpeningAnAccessFileSaysSoAndOpensNothing)
{
    // The second name has its extension in capitals, so the check on the extension must ignore
    // case.
    for (const char* name : {"old.mdb", "old.ACCDB"}) {
        // Cleared on each pass, because exactly one box is expected per file.
        m_boxes.clear();
        WriteFile(Path(QString::fromLatin1(name)), "Standard Jet DB");
        m_fileAnswers.push_back(Path(QString::fromLatin1(name)));
        Main()->SendCommand(57601);
        Flush();
        ASSERT_EQ(m_boxes.size(), 1u) << name;
        EXPECT_TRUE(m_boxes[0].text.startsWith(QStringLiteral("Error: Access database files")))
            << name;
        EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
        EXPECT_TRUE(Main()->GetChildWindows().isEmpty());
    }
    // A refused file must not enter the recent list, where choosing it would only fail again.
    EXPECT_TRUE(m_app->GetRecentFiles().isEmpty());
}

TEST_F(ProjectWindowsTest, FileOpenOpensAProjectAndLeavesTheWorkingFolderAlone)
{
    const QString project = MakeProject(QStringLiteral("p.vtdb"));
    m_fileAnswers.push_back(project);
    ASSERT_TRUE(Main()->SendCommand(57601));
    ASSERT_EQ(m_requests.size(), 1u);
    // The program keeps its filter in another form, so it is converted before being compared with
    // Qt's syntax.
    EXPECT_EQ(ToQtFilter(m_requests[0].strFilter),
              QStringLiteral("Vantrel Projects (*.vtdb);;All Files (*.*)"));
    EXPECT_EQ(m_requests[0].strFolder, theApp.m_strProgramDir); // the last folder at start
    ASSERT_EQ(m_app->GetOpenDocuments().size(), 1);
    EXPECT_EQ(m_app->GetOpenDocuments()[0]->GetPathName(), project);
    EXPECT_EQ(m_app->GetRecentFiles(), QStringList{project});
    // The process's current folder must stay put even though the dialog picked a file elsewhere;
    // the chosen folder is recorded in theApp instead, as the next two checks show.
    EXPECT_EQ(QDir::currentPath(), m_startDir);
    EXPECT_EQ(theApp.m_strLastDir, m_tmp.path());
    EXPECT_EQ(theApp.m_strDataDir, m_tmp.path());

    // Opening it again brings the open window forward instead.
    m_fileAnswers.push_back(project);
    Main()->SendCommand(57601);
    // The count stays at one, so the second open found the existing document and did not load the
    // file twice.
    EXPECT_EQ(m_app->GetOpenDocuments().size(), 1);
}

// A file that is no project goes to the TextFile template, and unlike a project it leaves no
// recent entry.
TEST_F(ProjectWindowsTest, FileOpenOfATextFileShowsItInATextWindow)
{
    WriteFile(Path("VTL00001.txt"), "line one\nline two\n");
    m_fileAnswers.push_back(Path("VTL00001.txt"));
    Main()->SendCommand(57601);
    ASSERT_EQ(m_app->GetOpenDocuments().size(), 1);
    EXPECT_EQ(m_app->GetOpenDocuments()[0]->GetDocTemplate()->GetDocName(),
              QStringLiteral("TextFile"));
    EXPECT_TRUE(m_app->GetRecentFiles().isEmpty());
}

// Fixture for File > New, with a master project in the program folder that tests can mark, replace
// or remove.
class FileNewTest : public ProjectWindowsTest
{
protected:
    QString Master() const { return theApp.m_strProgramDir + QStringLiteral("/vantrel5.vtl"); }
    // Writes a known description into the master, so that a new project showing the same text must
    // have been copied from it.
    void InstallMarkedMaster()
    {
        InstallMaster();
        Execute(Master(), QStringLiteral("UPDATE vtlDescription SET Description = 'From master'"));
    }
    // Reads the description from the project file on disk, and so tells a real copy from a
    // document that merely opened.
    static QString WorkingSetOf(const QString& path)
    {
        return Query(path, QStringLiteral("SELECT Description FROM vtlDescription")).toString();
    }
};

TEST_F(FileNewTest, MakesAProjectFromTheMasterAndOpensIt)
{
    InstallMarkedMaster();
    m_fileAnswers.push_back(Path("new.vtdb"));
    ASSERT_TRUE(Main()->SendCommand(32832));
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].bSave);
    // The dialog itself must ask before an existing file is replaced, which is why no box is
    // expected from the program below.
    EXPECT_TRUE(m_requests[0].bOverwritePrompt);
    EXPECT_EQ(m_requests[0].strTitle, QStringLiteral("New Vantrel Database"));
    EXPECT_EQ(m_requests[0].strFileName, QStringLiteral("untitled.vtdb"));
    EXPECT_EQ(WorkingSetOf(Path("new.vtdb")), QStringLiteral("From master"));
    ASSERT_EQ(m_app->GetOpenDocuments().size(), 1);
    EXPECT_EQ(m_app->GetOpenDocuments()[0]->GetPathName(), Path("new.vtdb"));
    EXPECT_EQ(QDir::currentPath(), m_startDir);
    EXPECT_TRUE(m_boxes.empty());
}

// First a run that must fail with the user's file unharmed, then the same choice with a master
// present, which must replace it.
TEST_F(FileNewTest, ReplacesAnExistingFileOnlyWithAWholeCopy)
{
    WriteFile(Path("mine.vtdb"), "the user's own data");
    // remove() returns false for a missing file, so the assertion also proves that a master was
    // there to take away.
    ASSERT_TRUE(QFile::remove(Master()));
    m_fileAnswers.push_back(Path("mine.vtdb"));
    Main()->SendCommand(32832); // no master in the program folder
    EXPECT_EQ(Bytes(Path("mine.vtdb")), QByteArray("the user's own data"));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(
        m_boxes[0].text.startsWith(QStringLiteral("Error: Could not create the new project")));
    EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
    // The trailing star also catches names that extend the project's, so a partial copy left
    // beside the file would fail this check.
    EXPECT_EQ(QDir(m_tmp.path()).entryList({QStringLiteral("*.vtdb*")}, QDir::Files),
              QStringList{QStringLiteral("mine.vtdb")});

    InstallMarkedMaster();
    m_fileAnswers.push_back(Path("mine.vtdb"));
    Main()->SendCommand(32832);
    EXPECT_EQ(WorkingSetOf(Path("mine.vtdb")), QStringLiteral("From master"));
    EXPECT_EQ(m_app->GetOpenDocuments().size(), 1);
}

// A copy that fails says which files and the system's reason, and leaves
// the chosen file as it was.
TEST_F(FileNewTest, AFailedCopyNamesTheFilesAndTheReason)
{
    // With bMaster false the master is removed and opening it fails with ENOENT. With it true the
    // copy starts but its sync fails with EIO, so the failure comes after data has been written.
    const struct
    {
        const char* what;
        bool bMaster;
        int error; // what the system says
    } cases[] = {
        {"no master", false, ENOENT},
        {"the copy cannot reach the disk", true, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Installed again on each pass, so that a case does not depend on whether an earlier one
        // removed the master.
        InstallMaster();
        if (!c.bMaster) {
            ASSERT_TRUE(QFile::remove(Master()));
        }
        WriteFile(Path("mine.vtdb"), "the user's own data");
        // Only the sync call is replaced, and only in the second case; the other calls keep their
        // defaults.
        WholeFileCalls calls;
        if (c.bMaster)
            calls.sync = filecalls::FailingSync;
        m_boxes.clear();
        m_fileAnswers.push_back(Path("mine.vtdb"));
        {
            // The replaced calls hold for this block only, so the checks below and the next pass
            // run with the former ones.
            const filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls> failing(calls);
            Main()->SendCommand(32832);
        }
        ASSERT_EQ(m_boxes.size(), 1u);
        const QString& text = m_boxes[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Error: Could not create the new project"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(Path("mine.vtdb")))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(Master()))) << qPrintable(text);
        // The expected reason comes from strerror in the local encoding, so the check does not
        // depend on the language of the system's messages.
        EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(c.error))))
            << qPrintable(text);
        EXPECT_EQ(Bytes(Path("mine.vtdb")), QByteArray("the user's own data"));
        EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
    }
}

// A new project in place whose folder could not be synced opens all the
// same, and the user is told it may not last a power cut.
TEST_F(FileNewTest, ANewProjectInPlaceButNotDurableOpensAndSaysSo)
{
    InstallMarkedMaster();
    m_fileAnswers.push_back(Path("new.vtdb"));
    WholeFileCalls calls;
    // Here the failure strikes the folder and not the file, so the copy is already whole and under
    // its final name when the error arrives.
    calls.sync = filecalls::FolderSyncFails;
    {
        const filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls> failing(calls);
        Main()->SendCommand(32832);
    }
    ASSERT_EQ(m_boxes.size(), 1u);
    // The box is a warning and not a refusal: it carries the EIO text, and the checks after it
    // expect the project to be made and open.
    EXPECT_EQ(m_boxes[0].text, NotDurableMessage(Path("new.vtdb"), QString::fromLocal8Bit(std::strerror(EIO))));
    EXPECT_EQ(WorkingSetOf(Path("new.vtdb")), QStringLiteral("From master"));
    ASSERT_EQ(m_app->GetOpenDocuments().size(), 1);
    EXPECT_EQ(m_app->GetOpenDocuments()[0]->GetPathName(), Path("new.vtdb"));
}

// A new project over a name that leads to a project open here (a link, a
// hard link) is refused as open here, and the open project is kept.
TEST_F(FileNewTest, ANameOfAProjectOpenHereIsRefusedAsOpenHere)
{
    InstallMaster();
    CProjectDoc* open = Open(QStringLiteral("open.vtdb"));
    ASSERT_TRUE(open);
    // The two names need different handling. A symbolic link can be resolved to the path of the
    // open project, but a hard link is an equal name for the same file, so comparing paths would
    // miss it and only the file's identity tells.
    ASSERT_TRUE(QFile::link(Path("open.vtdb"), Path("symbolic.vtdb")));
    ASSERT_EQ(::link(QFile::encodeName(Path("open.vtdb")).constData(),
                     QFile::encodeName(Path("hard.vtdb")).constData()),
              0);
    // Read once the project is open, so that changes made by opening it are not mistaken for
    // damage done by File > New.
    const QByteArray before = Bytes(Path("open.vtdb"));
    for (const char* name : {"symbolic.vtdb", "hard.vtdb"}) {
        SCOPED_TRACE(name);
        m_boxes.clear();
        m_fileAnswers.push_back(Path(QString::fromLatin1(name)));
        Main()->SendCommand(32832);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_TRUE(m_boxes[0].text.contains(QLatin1String("This program has the project open")))
            << qPrintable(m_boxes[0].text);
        // A lock held by this process could be taken for another program's, so the wrong
        // explanation is ruled out as well.
        EXPECT_FALSE(m_boxes[0].text.contains(QLatin1String("Another program"))) << qPrintable(m_boxes[0].text);
        EXPECT_EQ(Bytes(Path("open.vtdb")), before);
        ASSERT_EQ(m_app->GetOpenDocuments().size(), 1);
        // Compares the document itself and not only the count, so closing and reopening the
        // project would fail.
        EXPECT_EQ(m_app->GetOpenDocuments()[0], open);
    }
}

TEST_F(FileNewTest, CancelChangesNothing)
{
    InstallMaster();
    // With no file answer queued the dialog counts as cancelled; the request recorded below shows
    // that it did appear.
    Main()->SendCommand(32832); // the dialog answers nothing
    EXPECT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
}

TEST_F(FileNewTest, TheRecentEntryOfANewProjectOpensItAgainOnceItIsClosed)
{
    InstallMaster();
    // Clean settings: one grey line stands for the empty list.
    QList<QAction*> recent = Marked(ShowMenu(QStringLiteral("&File")), "mruEntry");
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent[0]->text(), QStringLiteral("Recent File"));
    EXPECT_FALSE(recent[0]->isEnabled());

    m_fileAnswers.push_back(Path("new.vtdb"));
    ASSERT_TRUE(Main()->SendCommand(32832));
    // Shows the menu while the project is still open, so that the later showing has to refresh
    // entries already filled once.
    ShowMenu(QStringLiteral("&File"));
    ASSERT_TRUE(Main()->SendCommand(StdCmd::FileClose));
    Flush();
    ASSERT_TRUE(m_app->GetOpenDocuments().isEmpty());

    // The actions are fetched again after the menu is refilled, since the earlier list describes
    // the menu as it was before the project existed.
    recent = Marked(ShowMenu(QStringLiteral("&File")), "mruEntry");
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent[0]->text(),
              QStringLiteral("&1 ") + QDir::toNativeSeparators(Path("new.vtdb")));
    EXPECT_TRUE(recent[0]->isEnabled());
    // Triggered as a click would do, so the entry must open its file and not just show the path.
    recent[0]->trigger();
    ASSERT_EQ(m_app->GetOpenDocuments().size(), 1);
    EXPECT_EQ(m_app->GetOpenDocuments()[0]->GetPathName(), Path("new.vtdb"));
}

// A new project is a project file whatever the name typed ends in; a name
// with no room for SQLite's journal beside it is refused with the reason.
TEST_F(FileNewTest, TheNewProjectGetsTheProjectExtensionAndAJournalName)
{
    InstallMarkedMaster();
    // The long name is 250 letters plus the 5 of ".vtdb", 255 in all, which just fits the usual
    // limit for a file name. SQLite's "-journal" suffix adds 8 more and makes 263, so the project
    // could be created but not its journal. Upper.VTDB shows that an extension in capitals is
    // accepted and not doubled.
    const struct
    {
        QString typed;
        QString made; // empty: refused
        const char* says;
    } cases[] = {
        {QStringLiteral("oops.txt"), QStringLiteral("oops.txt.vtdb"), ""},
        {QStringLiteral("Upper.VTDB"), QStringLiteral("Upper.VTDB"), ""},
        {QString(250, QLatin1Char('n')) + QStringLiteral(".vtdb"), QString(), "The project name is too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.left(20).toStdString());
        m_boxes.clear();
        // Closes the project of the previous pass, so that the count of one below speaks for this
        // case alone.
        m_app->CloseAllDocuments();
        Flush();
        m_fileAnswers.push_back(Path(c.typed));
        Main()->SendCommand(32832);
        Flush();
        if (c.made.isEmpty()) {
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_TRUE(m_boxes[0].text.contains(QLatin1String(c.says))) << qPrintable(m_boxes[0].text);
            EXPECT_FALSE(QFile::exists(Path(c.typed)));
            EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
        } else {
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_EQ(WorkingSetOf(Path(c.made)), QStringLiteral("From master"));
            ASSERT_EQ(m_app->GetOpenDocuments().size(), 1);
            EXPECT_EQ(m_app->GetOpenDocuments()[0]->GetPathName(), Path(c.made));
        }
    }
    // The typed name must not be created beside the project that took the longer one.
    EXPECT_FALSE(QFile::exists(Path("oops.txt")));

    // A file of the longer name, not offered by the dialog, is asked about.
    m_app->CloseAllDocuments();
    Flush();
    WriteFile(Path("oops.txt.vtdb"), "the user's own data");
    m_boxes.clear();
    // The dialog could only ask about oops.txt, which does not exist. The program adds the
    // extension and then meets oops.txt.vtdb, so it has to ask itself, and No must leave that file
    // as it is.
    m_answers.push_back(IDNO);
    m_fileAnswers.push_back(Path("oops.txt"));
    Main()->SendCommand(32832);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Bytes(Path("oops.txt.vtdb")), QByteArray("the user's own data"));
    EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
}

// File > New opens in the folder last used, or, before any, in the user's
// documents folder rather than the program folder.
TEST_F(FileNewTest, TheDialogOpensInTheLastFolderUsedElseTheDocumentsFolder)
{
    InstallMaster();
    // At the start the last folder equals the program folder, which here means that none has been
    // used yet.
    ASSERT_EQ(theApp.m_strLastDir, theApp.m_strProgramDir);
    // No answer is queued here or in the second run, so each dialog is cancelled and only the
    // folder it was given matters.
    Main()->SendCommand(32832);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_NE(QDir(m_requests[0].strFolder), QDir(theApp.m_strProgramDir));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A test machine may have no documents folder, and the home folder is expected then.
    EXPECT_EQ(QDir(m_requests[0].strFolder),
              QDir(QDir(documents).exists() ? documents : QDir::homePath()));

    QDir().mkpath(Path("work"));
    // Opening a project counts as using its folder, so the next dialog must start in work.
    ASSERT_NE(m_app->OpenDocumentFile(MakeProject(QStringLiteral("work/a.vtdb"))), nullptr);
    Main()->SendCommand(32832);
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(QDir(m_requests[1].strFolder), QDir(Path("work")));
}

TEST_F(ProjectWindowsTest, ANewWindowOpensInFrontAndActive)
{
    CProjectDoc* a = Open(QStringLiteral("a.vtdb"));
    ASSERT_TRUE(a);
    QPointer<ChildFrame> graph = Window("GraphView", a->GetDatabase());
    // Opened while the project window is maximised, and after that.
    FrameOf(a)->showMaximized();
    QPointer<ChildFrame> fires = Window("FiresView", a->GetDatabase());
    QPointer<ChildFrame> report = Window("TextFile", nullptr);
    for (const QPointer<ChildFrame>& w : {graph, fires, report}) {
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
    }
    // The report was opened last, so it must be in front by three measures: the active window,
    // Qt's stacking order, which puts the topmost window last, and GetChildWindows(), which puts
    // it first.
    EXPECT_EQ(Main()->MDIGetActive(), report);
    EXPECT_EQ(Main()->GetMdiArea()->subWindowList(QMdiArea::StackingOrder).last(), report);
    EXPECT_EQ(Main()->GetChildWindows().first(), report);
}

TEST_F(ProjectWindowsTest, AWindowOpenedFromADialogStaysInFrontWhenTheDialogCloses)
{
    // As the fire query sheet opens the fires browser.
    const QString path = MakeProject(QStringLiteral("a.vtdb"));
    Execute(path, QStringLiteral("INSERT INTO Fires (FireNumber, Discovery, FireName) VALUES "
                                 "('T-1', '2015-07-10 14:00:00', 'Ridge')"));
    auto* a = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(path));
    ASSERT_TRUE(a);
    // Qt gives a focus widget only within the active window, so the main window is activated
    // before the button takes the focus.
    QApplication::setActiveWindow(Main());
    // Gives the project window a focused child. If the new window failed to take over,
    // reactivating the main window would return the focus to this button and bring the project
    // forward again.
    auto* button = new QPushButton(QStringLiteral("Fire Associations"), FrameOf(a)->widget());
    button->show();
    button->setFocus();
    Flush();
    ASSERT_EQ(QApplication::focusWidget(), button);
    QDialog sheet(Main());
    sheet.setModal(true);
    // Shown and not executed, so the test goes on while the modal sheet is up.
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    Flush();
    // The set is opened first and its ownership then passes to the new window, so it must not be
    // used here after the move.
    auto set = std::make_unique<CFiresSet>(a->GetDatabase());
    set->Open();
    Document* firesDoc = OpenFiresWindow(std::move(set), nullptr);
    ASSERT_TRUE(firesDoc);
    QPointer<ChildFrame> fires = FrameOf(firesDoc);
    sheet.reject();
    // The main window is active again, with the focus it keeps.
    QApplication::setActiveWindow(Main());
    Flush();
    EXPECT_EQ(Main()->MDIGetActive(), fires);
    // Being the active window is not enough: the focus kept by the main window must lie inside the
    // new window too.
    EXPECT_TRUE(fires->isAncestorOf(Main()->focusWidget()));
    EXPECT_EQ(Main()->GetMdiArea()->subWindowList(QMdiArea::StackingOrder).last(), fires);
}

TEST_F(ProjectWindowsTest, TheWindowMenuListsTheOpenWindowsAndActivatesTheOneChosen)
{
    CProjectDoc* a = Open(QStringLiteral("a.vtdb"));
    ASSERT_TRUE(a);
    ChildFrame* project = FrameOf(a);
    QPointer<ChildFrame> graph = TemplateWindow("GraphView");
    graph->setWindowTitle(QStringLiteral("Ridge - ERC - Statistics Graph"));
    QPointer<ChildFrame> report = TemplateWindow("TextFile");
    report->setWindowTitle(QStringLiteral("Fires & Weather"));

    // Refills the menu on every call, as the entries change with each activation and close. A
    // missing menu gives an empty list, so the size checks fail cleanly.
    const auto entries = [this] {
        QMenu* menu = ShowMenu(QStringLiteral("&Window"));
        return menu ? Marked(menu, "windowEntry") : QList<QAction*>();
    };
    QList<QAction*> list = entries();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0]->text(), QStringLiteral("&1 ") + project->windowTitle());
    EXPECT_EQ(list[1]->text(), QStringLiteral("&2 Ridge - ERC - Statistics Graph"));
    // The title's single ampersand is doubled, because in an action's text a lone one would mark a
    // mnemonic and vanish.
    EXPECT_EQ(list[2]->text(), QStringLiteral("&3 Fires && Weather"));
    // Only the third entry is checked, the report being the newest window and therefore the active
    // one.
    EXPECT_EQ(std::vector<bool>({list[0]->isChecked(), list[1]->isChecked(),
                                 list[2]->isChecked()}),
              std::vector<bool>({false, false, true}));

    // Choosing a window brings it to the front; a minimised one is restored.
    project->showMinimized();
    list[0]->trigger();
    EXPECT_EQ(Main()->MDIGetActive(), project);
    EXPECT_FALSE(project->isMinimized());
    // The menu bar must follow the activation and change from the report's menu to the project's.
    EXPECT_EQ(Main()->GetShownMenu(), CMainFrame::kMenuProject);
    list = entries();
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(list[0]->isChecked());
    EXPECT_FALSE(list[2]->isChecked());

    list[1]->trigger();
    EXPECT_EQ(Main()->MDIGetActive(), graph);
    // Removes the middle window, so the report moves up from number 3 to number 2.
    graph->DestroyWindow();
    Flush();
    list = entries();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1]->text(), QStringLiteral("&2 Fires && Weather"));
}

TEST_F(ProjectWindowsTest, PastNineWindowsMoreWindowsListsThemAllAndActivatesTheOnePicked)
{
    CProjectDoc* a = Open(QStringLiteral("a.vtdb"));
    ASSERT_TRUE(a);
    QList<QPointer<ChildFrame>> reports;
    // Eight reports and the project window make nine, the most the menu lists by itself.
    for (int i = 1; i <= 8; ++i) {
        reports << TemplateWindow("TextFile");
        reports.last()->setWindowTitle(QStringLiteral("Report %1").arg(i));
    }
    // Returns the number of window entries, More Windows included, together with that action, or
    // null when it is absent.
    const auto more = [this] {
        QMenu* menu = ShowMenu(QStringLiteral("&Window"));
        QAction* found = nullptr;
        for (QAction* a : menu ? Marked(menu, "windowEntry") : QList<QAction*>())
            if (a->objectName() == QStringLiteral("moreWindows"))
                found = a;
        return std::make_pair(menu ? Marked(menu, "windowEntry").size() : 0, found);
    };
    // Nine windows fit the menu.
    EXPECT_EQ(more(), std::make_pair(qsizetype(9), static_cast<QAction*>(nullptr)));

    reports << TemplateWindow("TextFile");
    reports.last()->setWindowTitle(QStringLiteral("Report 9"));
    const auto [entries, moreWindows] = more();
    EXPECT_EQ(entries, 10); // nine windows and More Windows...
    ASSERT_TRUE(moreWindows);
    EXPECT_EQ(moreWindows->text(), QStringLiteral("&More Windows..."));

    // The list holds all ten; the tenth, past the menu, is picked.
    QStringList listed;
    // Has to be queued before the trigger, which does not return until the modal dialog closes;
    // the timer then fires inside the dialog's own event loop. If no dialog comes up, listed stays
    // empty and the size check fails.
    QTimer::singleShot(0, [&listed] {
        auto* dialog = qobject_cast<WindowListDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QListWidget* list = dialog->GetList();
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        list->setCurrentRow(list->count() - 1);
        dialog->accept();
    });
    // Puts the project in front, so that picking the last report really changes the active window.
    Main()->MDIActivate(FrameOf(a));
    moreWindows->trigger();
    ASSERT_EQ(listed.size(), 10);
    EXPECT_EQ(listed[0], FrameOf(a)->windowTitle());
    EXPECT_EQ(listed[9], QStringLiteral("Report 9"));
    EXPECT_EQ(Main()->MDIGetActive(), reports.last());
}

TEST_F(ProjectWindowsTest, AnActiveWindowPastTheNinthIsListedNinthAndCheckedAndChosenInMoreWindows)
{
    CProjectDoc* a = Open(QStringLiteral("a.vtdb"));
    ASSERT_TRUE(a);
    QList<QPointer<ChildFrame>> reports;
    // Ten reports and the project window make eleven, two more than the menu has room for.
    for (int i = 1; i <= 10; ++i) {
        reports << TemplateWindow("TextFile");
        reports.last()->setWindowTitle(QStringLiteral("Report %1").arg(i));
    }
    // The windows in the menu: texts, and which one carries the mark.
    struct Listed
    {
        QStringList texts;
        QStringList checked;
        QAction* more = nullptr;
    };
    // Keeps More Windows apart from the real windows, so that texts holds just the numbered
    // entries.
    const auto listed = [this] {
        Listed l;
        QMenu* menu = ShowMenu(QStringLiteral("&Window"));
        for (QAction* e : menu ? Marked(menu, "windowEntry") : QList<QAction*>()) {
            if (e->objectName() == QStringLiteral("moreWindows")) {
                l.more = e;
                continue;
            }
            l.texts << e->text();
            if (e->isChecked())
                l.checked << e->text();
        }
        return l;
    };

    struct Case
    {
        int active; // index into reports; -1 the project window
        QString ninth;
        QString checked;
    };
    // Window numbers run two ahead of the index, as the project comes first: reports[9] is the
    // eleventh window. An active window past the ninth takes the last place from Report 8. With
    // reports[1] active nothing moves, so Report 8 stays ninth and the mark is on number 3.
    const Case cases[] = {
        {9, QStringLiteral("&9 Report 10"), QStringLiteral("&9 Report 10")},   // the eleventh window
        {8, QStringLiteral("&9 Report 9"), QStringLiteral("&9 Report 9")},     // the tenth
        {7, QStringLiteral("&9 Report 8"), QStringLiteral("&9 Report 8")},     // the ninth, in its own place
        {1, QStringLiteral("&9 Report 8"), QStringLiteral("&3 Report 2")},
    };
    for (const Case& c : cases) {
        Main()->MDIActivate(reports[c.active]);
        const Listed l = listed();
        ASSERT_EQ(l.texts.size(), 9) << c.active;
        EXPECT_EQ(l.texts[8].toStdString(), c.ninth.toStdString()) << c.active;
        // Joining the checked texts makes a second mark show up as a longer string, so this also
        // proves that just one entry is checked.
        EXPECT_EQ(l.checked.join(QLatin1Char('|')).toStdString(), c.checked.toStdString()) << c.active;
        EXPECT_TRUE(l.more);
    }

    // More Windows... opens with the active window chosen, past the menu too.
    Main()->MDIActivate(reports[9]);
    QAction* more = listed().more;
    ASSERT_TRUE(more);
    QString chosen;
    // Notes the row preselected in the dialog and then rejects it, so the check on the active
    // window afterwards also shows that cancelling changes nothing.
    QTimer::singleShot(0, [&chosen] {
        auto* dialog = qobject_cast<WindowListDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (QListWidgetItem* item = dialog->GetList()->currentItem())
            chosen = item->text();
        dialog->reject();
    });
    more->trigger();
    EXPECT_EQ(chosen.toStdString(), "Report 10");
    EXPECT_EQ(Main()->MDIGetActive(), reports[9]);
}

TEST_F(ProjectWindowsTest, ClosingTheMainWindowClosesEveryProjectAndWindow)
{
    CProjectDoc* a = Open(QStringLiteral("a.vtdb"));
    ASSERT_TRUE(a);
    // Copied now, because the document is gone by the time the file is queried.
    const QString path = a->GetPathName();
    QPointer<ChildFrame> graph = Window("GraphView", a->GetDatabase());
    QPointer<ChildFrame> report = Window("TextFile", nullptr);
    // A distinctive value, to show that closing the main window writes the options into the
    // project's file before its connection closes.
    theApp.m_nMaxMissWx = 17;
    Main()->close(); // the frame deletes itself
    Flush();
    // The application's pointer must be cleared along with the frame, or it would be left pointing
    // at a deleted window.
    EXPECT_FALSE(m_app->m_pMainWnd);
    EXPECT_FALSE(graph);
    EXPECT_FALSE(report);
    EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Query(path, QStringLiteral("SELECT MaxMissWx FROM vtlOpts")).toString(),
              QStringLiteral("17"));
    // theApp outlives the test, so the value is set again to keep 17 from reaching later tests in
    // the same process.
    theApp.m_nMaxMissWx = 5;
}
