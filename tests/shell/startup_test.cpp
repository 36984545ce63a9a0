/*
 * Starts the whole application object against a temporary folder and checks what startup reads,
 * what it opens and what exit leaves behind. Tests put bitmaps, projects and settings in place
 * before Start or InitInstance, because these are read during startup. The results are then read
 * from the global theApp, the main window and the message boxes the fixture recorded. Exit is
 * tested by calling ExitInstance directly and looking at the files and settings afterwards.
 */
#include "ShellFixture.h"

#include "platform/ui/Document.h"
#include "platform/ui/StdCommandIds.h"
#include "rating/CTarvex.h"
#include "shell/AppHelpers.h"
#include "shell/ui/CProjectDoc.h"

#include <QLabel>
#include <QStatusBar>

using StartupTest = ShellTest;

TEST_F(StartupTest, TheProgramFolderComesFromTheCommandLineWithoutOneTrailingSeparator)
{
    // Just one separator is removed: "bin/" becomes "bin", but "bin//" keeps one and becomes
    // "bin/".
    const struct
    {
        const char* suffix;
        const char* expectedSuffix;
    } cases[] = {{"/", ""}, {"", ""}, {"//", "/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        const QString given = Path("bin") + QString::fromUtf8(c.suffix);
        ASSERT_TRUE(m_app->InitInstance(given));
        EXPECT_EQ(theApp.m_strProgramDir, Path("bin") + QString::fromUtf8(c.expectedSuffix));
        EXPECT_EQ(theApp.m_strLastDir, theApp.m_strProgramDir);
        EXPECT_EQ(theApp.m_strStartDir, m_startDir);
        EXPECT_EQ(QDir::currentPath(), m_startDir);
        // InitInstance has made a main window, so it is deleted and the application object
        // replaced; the next case then starts as a new run, from the same working directory.
        delete m_app->m_pMainWnd;
        m_app = std::make_unique<CVantrelWinApp>(ProgramWiring());
        QDir::setCurrent(m_startDir);
    }
}

TEST_F(StartupTest, WithoutThePocketCardBitmapsEachOneSaysFileNotFound)
{
    ASSERT_TRUE(m_app->InitInstance(Path("bin")));
    // One box for each of the seven bitmaps. The missing files do not stop the startup: the main
    // window is still shown and ready.
    ASSERT_EQ(m_boxes.size(), 7u);
    for (const ShownBox& box : m_boxes) {
        EXPECT_EQ(box.text, QStringLiteral("File Not Found!"));
        EXPECT_EQ(box.icon, MsgIcon::Stop);
    }
    ASSERT_TRUE(Main());
    EXPECT_TRUE(Main()->isVisible());
    EXPECT_EQ(Main()->GetMessagePane()->text(), QStringLiteral("Ready"));
    EXPECT_FALSE(theApp.m_hPocketCardDib[0]);
    EXPECT_TRUE(theApp.m_rcPocketCardDib[0].isNull());
}

TEST_F(StartupTest, PocketCardBitmapsAreReadFromTheProgramFolder)
{
    // The order is that of the slots in m_hPocketCardDib, so it must not be rearranged.
    const char* const files[] = {"gy.bmp", "ry.bmp",       "yg.bmp",   "yr.bmp",
                                 "y.bmp",  "stoplght.bmp", "check.bmp"};
    for (int i = 0; i < 7; ++i) {
        // Each bitmap has its own width, so one read into the wrong slot is noticed: gy.bmp is 10
        // wide in slot 0, check.bmp 16 wide in slot 6.
        QImage image(10 + i, 5, QImage::Format_RGB888);
        image.fill(Qt::yellow);
        ASSERT_TRUE(
            image.save(Path(QStringLiteral("bin/") + QString::fromLatin1(files[i])), "BMP"));
    }
    Start();
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(theApp.m_hPocketCardDib[i]) << files[i];
        EXPECT_EQ(theApp.m_rcPocketCardDib[i], QRect(0, 0, 10 + i, 5)) << files[i];
    }
}

TEST_F(StartupTest, TheMostRecentProjectReopensWhenItStillExists)
{
    const QString project = MakeProject(QStringLiteral("recent.vtdb"));
    {
        // The inner block destroys the QSettings object, which writes the values out before Start
        // reads them.
        QSettings s(QStringLiteral("Vantrel5"), QStringLiteral("Vantrel"));
        s.setValue(QStringLiteral("Recent File List/File1"), project);
        s.setValue(QStringLiteral("Recent File List/File2"), Path("gone.vtdb"));
    }
    Start();
    const QList<Document*> docs = m_app->GetOpenDocuments();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0]->GetPathName(), project);
    // Opening the project also makes its folder the data folder.
    EXPECT_EQ(theApp.m_strDataDir, m_tmp.path());
}

TEST_F(StartupTest, AMissingRecentProjectOpensNothingAndSaysNothing)
{
    {
        QSettings s(QStringLiteral("Vantrel5"), QStringLiteral("Vantrel"));
        s.setValue(QStringLiteral("Recent File List/File1"), Path("gone.vtdb"));
    }
    Start();
    EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(StartupTest, TheRecentFileListTakesProjectsAndShortPathsAndKeepsFour)
{
    Start();
    // A full path needs the project extension, in either case, so report.txt and x.mdbx are turned
    // away; a.txt is taken because it is short.
    const struct
    {
        const char* path;
        bool added;
    } cases[] = {
        {"/home/u/report.txt", false}, {"a.txt", true},          {"/home/u/A.VTDB", true},
        {"/home/u/x.mdbx", false},     {"/home/u/b.vtdb", true}, {"/home/u/c.vtdb", true},
        {"/home/u/d.vtdb", true},
    };
    QStringList expected;
    for (const auto& c : cases) {
        m_app->AddToRecentFileList(QString::fromUtf8(c.path));
        if (c.added)
            expected.prepend(QString::fromUtf8(c.path));
    }
    // Five paths were taken, newest first, so cutting to four drops a.txt, the oldest.
    expected = expected.mid(0, 4);
    EXPECT_EQ(m_app->GetRecentFiles(), expected);

    // Kept in the settings at exit and read again at the next start.
    m_app->ExitInstance();
    // A plain WinApp with the same key stands for the next run, so the list can come only from the
    // settings.
    WinApp next;
    next.SetRegistryKey(QStringLiteral("Vantrel5"));
    next.LoadStdProfileSettings(4);
    EXPECT_EQ(next.GetRecentFiles(), expected);
}

// Exit removes the state files the program saved in its project folder;
// one it did not save there (another program's) stays.
TEST_F(StartupTest, ExitDeletesTheRatingStateFilesOfTheProjectFolderOnly)
{
    Start();
    QDir().mkpath(Path("proj"));
    CTarvex tarvex;
    // Both files are written by SaveState and so count as the program's own, but one lies outside
    // the project folder. FOREIGN.nfd has the same extension but is written directly, so neither
    // the extension nor the folder alone may decide.
    ASSERT_EQ(tarvex.SaveState(QFile::encodeName(Path("proj/ABC123.nfd")).constData()), 0);
    ASSERT_EQ(tarvex.SaveState(QFile::encodeName(Path("bin/OTHER.nfd")).constData()), 0);
    WriteFile(Path("proj/FOREIGN.nfd"), "state");
    WriteFile(Path("proj/keep.txt"), "text");
    // No document is open, so the project folder that exit clears is set by hand.
    theApp.m_strDataDir = Path("proj");
    m_app->ExitInstance();
    EXPECT_FALSE(QFile::exists(Path("proj/ABC123.nfd")));
    EXPECT_TRUE(QFile::exists(Path("proj/FOREIGN.nfd")));
    EXPECT_TRUE(QFile::exists(Path("proj/keep.txt")));
    EXPECT_TRUE(QFile::exists(Path("bin/OTHER.nfd")));
}

TEST_F(StartupTest, ExitBeforeAnyProjectDeletesNothing)
{
    Start();
    WriteFile(Path("bin/A.nfd"), "state");
    m_app->ExitInstance();
    EXPECT_TRUE(QFile::exists(Path("bin/A.nfd")));
}

// The first status pane reads "Ready" when idle; a text given to it stays
// while it is current and gives way to the idle text once a later message
// (a hover tip) has come and gone.
TEST_F(StartupTest, TheStatusLineIsReadyWhenIdleAndKeepsAMessageWhileItIsCurrent)
{
    Start();
    QLabel* pane = Main()->GetMessagePane();
    EXPECT_EQ(pane->text(), "Ready");

    ASSERT_NE(m_app->OpenDocumentFile(MakeProject(QStringLiteral("status.vtdb"))), nullptr);
    Flush();
    // Taken from the current sort order instead of a fixed text, so the test does not depend on
    // the default order.
    const QString sortOrder = GetSortOrderText(theApp.m_nVarSortOrder);
    EXPECT_EQ(pane->text(), sortOrder);
    // A command that says nothing leaves it.
    Main()->SendCommand(StdCmd::WindowCascade);
    Flush();
    EXPECT_EQ(pane->text(), sortOrder);

    // Stands for a hover tip that comes and goes. QStatusBar hides its ordinary widgets while a
    // temporary message is shown, so the pane must also be visible again at the end.
    Main()->statusBar()->showMessage(QStringLiteral("Data Import"));
    Main()->statusBar()->clearMessage();
    EXPECT_EQ(pane->text(), "Ready");
    EXPECT_TRUE(pane->isVisible());
}
