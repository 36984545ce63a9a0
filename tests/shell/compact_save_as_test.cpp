/*
 * Runs Compact, Save As and the run-saving toggle as main window commands on real project files,
 * then checks the files, the open documents and the message boxes. The fixture builds a project
 * with free space in it and opens it. A test first queues the answers to the dialogs it expects,
 * then sends the command, and calls Flush before it looks at the outcome. The last test leaves the
 * windows aside and checks how a station's own value reaches the fuel bed held by theApp.
 */
#include "ShellFixture.h"

#include "database/CSIGStationSet.h"
#include "database/CVantrelSet.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "shell/ui/CProjectDoc.h"
#include "platform/file/WholeFile.h"
#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"
#include "support/project_held_elsewhere.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <cerrno>
#include <cstring>

namespace {

// Answers the next modal dialog (the compact question) from the event loop.
void AnswerNextDialog(bool accept)
{
    // Call this before the command, because the command blocks inside the dialog and only the
    // event loop can answer it. Call it once for each expected dialog: the timer stops only after
    // it has answered one.
    auto* timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, accept] {
        // With no modal dialog up yet the cast gives null, and the next tick tries again.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            accept ? dialog->accept() : dialog->reject();
            // The timer is still inside its own timeout signal here, so it must not be deleted
            // directly.
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace

class CompactSaveAsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        m_project = MakeProject(QStringLiteral("proj.vtdb"));
        Execute(m_project, QStringLiteral("UPDATE vtlDescription SET Description = 'Stored set'"));
        // Space for the compaction to give back.
        Execute(m_project, QStringLiteral("CREATE TABLE scratch (x TEXT)"));
        // 50000 random bytes written as hex make 100000 characters. Dropping the table frees its
        // pages inside the file without shrinking it, which lets the tests tell a compacted file
        // by its size.
        Execute(m_project, QStringLiteral("INSERT INTO scratch VALUES (hex(randomblob(50000)))"));
        Execute(m_project, QStringLiteral("DROP TABLE scratch"));
        ASSERT_TRUE(m_app->OpenDocumentFile(m_project));
        ASSERT_EQ(Main()->GetChildWindows().size(), 1);
    }

    // The one open project, or null.
    CProjectDoc* OpenProject() const
    {
        QList<CProjectDoc*> projects;
        for (Document* doc : m_app->GetOpenDocuments())
            if (auto* project = qobject_cast<CProjectDoc*>(doc))
                projects.append(project);
        // Two open projects give null just as none does, so a test also fails when a command
        // leaves the old project open beside the new one.
        return projects.size() == 1 ? projects[0] : nullptr;
    }

    // A report window that uses the open project's connection.
    QPointer<ChildFrame> DependentWindow()
    {
        // The frame reports the project's connection as its own, which marks it as a window that
        // cannot outlive that connection. The QPointer handed back turns null when the frame is
        // destroyed, and that is how the tests see it closed.
        struct Using : ChildFrame
        {
            Database* db = nullptr;
            Database* GetProjectDatabase() const override { return db; }
        };
        Database* db = OpenProject()->GetDatabase();
        DocTemplate* t = m_app->FindTemplate(QStringLiteral("WeatherView"));
        Document* doc = t->CreateNewDocument();
        auto* frame = new Using;
        frame->db = db;
        frame->OnCreateClient(doc, t);
        t->InitialUpdateFrame(frame, doc);
        return frame;
    }

    QString m_project;
};

TEST_F(CompactSaveAsTest, CompactReopensTheProjectWithItsWorkingSet)
{
    const qint64 before = QFileInfo(m_project).size();
    QPointer<ChildFrame> dependent = DependentWindow();
    EXPECT_FALSE(Main()->QueryCommand(32831).m_bEnabled); // not on a report window
    // The command acts on the active window, and the report window was activated last, so the
    // project's frame has to come to the front first.
    Main()->MDIActivate(OpenProject()->GetFrames().first());

    AnswerNextDialog(true);
    ASSERT_TRUE(Main()->SendCommand(32831));
    Flush();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(dependent);
    EXPECT_LT(QFileInfo(m_project).size(), before);
    // The project was closed and opened again, so the document must be fetched anew; a pointer
    // from before the command would dangle.
    CProjectDoc* doc = OpenProject();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetPathName(), m_project);
    ASSERT_TRUE(doc->Project().m_pMainSet);
    EXPECT_EQ(doc->Project().m_pMainSet->m_Description, QStringLiteral("Stored set"));
    // The wildcard also matches names that merely begin with the project's, so a working copy or
    // journal left beside it would fail this.
    EXPECT_EQ(QDir(m_tmp.path()).entryList({QStringLiteral("proj.vtdb*")}, QDir::Files),
              QStringList{QStringLiteral("proj.vtdb")});
}

// A project opened through a link: the file the link names is compacted, and
// the link stays a link, so the two never part.
TEST_F(CompactSaveAsTest, CompactThroughALinkCompactsTheFileItNames)
{
    // The project must be closed before its file is moved away and a link put in its place.
    m_app->CloseAllDocuments();
    Flush();
    QDir().mkpath(Path("real"));
    const QString real = Path("real/proj.vtdb");
    ASSERT_TRUE(QFile::rename(m_project, real));
    ASSERT_TRUE(QFile::link(real, m_project));
    // Sizes are taken from the real file, since that is the one that has to shrink.
    const qint64 before = QFileInfo(real).size();
    ASSERT_TRUE(m_app->OpenDocumentFile(m_project));
    Main()->MDIActivate(OpenProject()->GetFrames().first());

    AnswerNextDialog(true);
    ASSERT_TRUE(Main()->SendCommand(32831));
    Flush();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(QFileInfo(m_project).isSymLink());
    EXPECT_LT(QFileInfo(real).size(), before);
    CProjectDoc* doc = OpenProject();
    ASSERT_TRUE(doc);
    // The document keeps the path it was opened by, which is the link and not its target.
    EXPECT_EQ(doc->GetPathName(), m_project);
    ASSERT_TRUE(doc->Project().m_pMainSet);
    EXPECT_EQ(doc->Project().m_pMainSet->m_Description, QStringLiteral("Stored set"));
}

// A project another program has open is not replaced under it: Compact of
// it, and Save As onto it, say so, change nothing and open the project again.
TEST_F(CompactSaveAsTest, CompactAndSaveAsOntoAProjectOpenElsewhereAreRefused)
{
    const QString theirs = MakeProject(QStringLiteral("theirs.vtdb"));
    // The held file is the open project itself for Compact, but the chosen target for Save As.
    const struct
    {
        const char* what;
        QString held;
        int command;
        const char* says;
    } cases[] = {
        {"compact", m_project, 32831, "Error: The database could not be compacted"},
        {"save as", theirs, 32833, "Error: The project could not be saved as"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectHeldElsewhere other(c.held);
        // Without this check a helper that failed to open the file would make the case prove
        // nothing.
        ASSERT_TRUE(other.HasItOpen());
        const QByteArray before = Bytes(c.held);
        const qint64 size = QFileInfo(c.held).size();
        // Both cases run in one fixture, so the box from the first must not count in the second.
        m_boxes.clear();
        Main()->MDIActivate(OpenProject()->GetFrames().first());
        // Compact asks a modal question while Save As asks for a file name, so each needs its own
        // kind of answer queued.
        if (c.command == 32831)
            AnswerNextDialog(true);
        else
            m_fileAnswers.push_back(theirs);
        ASSERT_TRUE(Main()->SendCommand(c.command));
        Flush();
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_TRUE(m_boxes[0].text.startsWith(QLatin1String(c.says))) << qPrintable(m_boxes[0].text);
        EXPECT_TRUE(m_boxes[0].text.contains(QLatin1String("Another program has the project open")))
            << qPrintable(m_boxes[0].text);
        // Our own project writes its options back as it closes and opens,
        // but is not compacted: its free space is still there.
        if (c.held == m_project)
            EXPECT_EQ(QFileInfo(c.held).size(), size);
        else
            EXPECT_EQ(Bytes(c.held), before);
        CProjectDoc* doc = OpenProject();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetPathName(), m_project);
    }
}

TEST_F(CompactSaveAsTest, CompactCancelledChangesNothing)
{
    const QByteArray before = Bytes(m_project);
    CProjectDoc* doc = OpenProject();
    AnswerNextDialog(false);
    Main()->SendCommand(32831);
    Flush();
    // The same document object is expected, not just the same path: cancelling must not close and
    // reopen the project.
    EXPECT_EQ(OpenProject(), doc);
    EXPECT_EQ(Bytes(m_project), before);
}

TEST_F(CompactSaveAsTest, SaveAsWritesTheCopyAndOpensItInsteadOfTheProject)
{
    QDir().mkpath(Path("other"));
    // The target already exists and is not a database, so the query further down succeeds only if
    // the file was really replaced.
    WriteFile(Path("other/copy.vtdb"), "an older file of that name");
    QPointer<ChildFrame> dependent = DependentWindow();
    Main()->MDIActivate(OpenProject()->GetFrames().first());
    m_fileAnswers.push_back(Path("other/copy.vtdb"));
    ASSERT_TRUE(Main()->SendCommand(32833));
    Flush();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].bSave);
    // The target may exist, so the file dialog is the one that asks about overwriting.
    EXPECT_TRUE(m_requests[0].bOverwritePrompt);
    EXPECT_EQ(ToQtFilter(m_requests[0].strFilter), QStringLiteral("Vantrel Files (*.vtdb)"));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(dependent);
    CProjectDoc* doc = OpenProject();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetPathName(), Path("other/copy.vtdb"));
    EXPECT_EQ(
        Query(Path("other/copy.vtdb"), QStringLiteral("SELECT Description FROM vtlDescription")),
        QVariant(QStringLiteral("Stored set")));
    // Both remembered folders follow the copy, while the current directory of the process stays
    // where it was.
    EXPECT_EQ(theApp.m_strLastDir, Path("other"));
    EXPECT_EQ(theApp.m_strDataDir, Path("other"));
    EXPECT_EQ(QDir::currentPath(), m_startDir);
    EXPECT_TRUE(QFile::exists(m_project));
}

// A copy in place whose folder could not be synced is saved all the same:
// it opens, and the user is told it may not last a power cut.
TEST_F(CompactSaveAsTest, ASaveAsInPlaceButNotDurableOpensTheCopyAndSaysSo)
{
    m_fileAnswers.push_back(Path("copy.vtdb"));
    WholeFileCalls calls;
    // Only the sync call is swapped; the other file calls keep their defaults, so the copy itself
    // gets written.
    calls.sync = filecalls::FolderSyncFails;
    {
        // The scope covers just the command, so the failing call is not in place for the rest of
        // the test.
        const filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls> failing(calls);
        ASSERT_TRUE(Main()->SendCommand(32833));
    }
    Flush();
    ASSERT_EQ(m_boxes.size(), 1u);
    // The box has to carry the system's own text for EIO, so the reason for the failure must come
    // through unchanged.
    EXPECT_EQ(m_boxes[0].text, NotDurableMessage(Path("copy.vtdb"), QString::fromLocal8Bit(std::strerror(EIO))));
    CProjectDoc* doc = OpenProject();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetPathName(), Path("copy.vtdb"));
    EXPECT_EQ(theApp.m_strLastDir, m_tmp.path());
}

TEST_F(CompactSaveAsTest, SaveAsOntoTheProjectItselfIsRefusedAndKeepsItOpen)
{
    const QByteArray before = Bytes(m_project);
    CProjectDoc* doc = OpenProject();
    m_fileAnswers.push_back(m_project);
    Main()->SendCommand(32833);
    Flush();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.startsWith(
        QStringLiteral("Error: The project cannot be saved over itself")));
    // The refusal comes before anything is closed: the document is the same object and still has
    // its connection.
    EXPECT_EQ(OpenProject(), doc);
    EXPECT_TRUE(doc->GetDatabase());
    EXPECT_EQ(Bytes(m_project), before);
}

TEST_F(CompactSaveAsTest, AFailedSaveAsKeepsTheChosenFileAndReopensTheProject)
{
    // The folder does not exist, so the copy cannot be written. The project must then be open
    // under its old path, and nothing may appear at the chosen one.
    m_fileAnswers.push_back(Path("no/such/folder/copy.vtdb"));
    Main()->SendCommand(32833);
    Flush();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(
        m_boxes[0].text.startsWith(QStringLiteral("Error: The project could not be saved")));
    CProjectDoc* doc = OpenProject();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetPathName(), m_project);
    EXPECT_FALSE(QFile::exists(Path("no/such/folder/copy.vtdb")));
}

TEST_F(CompactSaveAsTest, OnlyTheProjectOpenedLastWritesTheOptionValuesBack)
{
    const QString other = MakeProject(QStringLiteral("other.vtdb"));
    // The value is read before the second project opens, as the reference for what closing the
    // first must leave alone.
    const QString stored =
        Query(m_project, QStringLiteral("SELECT MaxMissWx FROM vtlOpts")).toString();
    ASSERT_TRUE(m_app->OpenDocumentFile(other)); // its values are the program's now
    // The option values live in theApp and not in each document, so 42 belongs to the project
    // opened last.
    theApp.m_nMaxMissWx = 42;
    CProjectDoc* first = nullptr;
    for (Document* d : m_app->GetOpenDocuments())
        if (d->GetPathName() == m_project)
            first = qobject_cast<CProjectDoc*>(d);
    ASSERT_TRUE(first);
    // The first project is closed while the other still owns the values; writing them back here
    // would put 42 into the wrong file.
    first->OnCloseDocument();
    Flush();
    EXPECT_EQ(Query(m_project, QStringLiteral("SELECT MaxMissWx FROM vtlOpts")).toString(), stored);

    // Now the owner of the values closes, and 42 must reach its file.
    m_app->CloseAllDocuments();
    Flush();
    EXPECT_EQ(Query(other, QStringLiteral("SELECT MaxMissWx FROM vtlOpts")).toString(),
              QStringLiteral("42"));
    // theApp outlives the fixture, so the changed option is put back by hand.
    theApp.m_nMaxMissWx = 5;
}

TEST_F(CompactSaveAsTest, RunSavingTogglesAndIsStoredAtOnce)
{
    CProjectDoc* doc = OpenProject();
    const int before = doc->Project().m_bRunSaveOn;
    EXPECT_EQ(Main()->QueryCommand(32940).m_nCheck, before ? 1 : 0);
    // The project stays open throughout, so the stored value read below shows that the toggle does
    // not wait for the project to close.
    ASSERT_TRUE(Main()->SendCommand(32940));
    EXPECT_EQ(Main()->QueryCommand(32940).m_nCheck, before ? 0 : 1);
    EXPECT_EQ(Query(m_project, QStringLiteral("SELECT RunSaveOn FROM vtlOpts")).toInt(),
              before ? 0 : 1);
    Main()->SendCommand(32940);
    EXPECT_EQ(Query(m_project, QStringLiteral("SELECT RunSaveOn FROM vtlOpts")).toInt(), before);
}

using StationMxdTest = ShellTest;

TEST_F(StationMxdTest, AStationsOwnMoistureOfExtinctionReplacesOnlyThatValue)
{
    const QString path = MakeProject(QStringLiteral("mxd.vtdb"));
    Database db;
    db.Open(path);
    {
        CSIGStationSet set(&db);
        set.Open();
        // Three kinds of station are stored: an override of 30, an explicit 0, and below a row
        // whose override is never set. The last two must both count as having none.
        for (const auto& [id, mxd] : {std::pair{"MXD030", 30}, std::pair{"MXD000", 0}}) {
            set.AddNew();
            set.m_StationID = QString::fromLatin1(id);
            set.m_MXD_Override = static_cast<short>(mxd);
            set.Update();
        }
        set.AddNew();
        set.m_StationID = QStringLiteral("MXDNUL");
        set.Update();
    }
    // Flattens the fuel bed into 20 numbers so that two beds compare in one go: sg at 0 to 5, load
    // at 6 to 13, mxd at 14, hd at 15, scm at 16 and wind at 17 to 19.
    const auto bed = [] {
        int sg[6], mxd, hd, scm;
        double load[8], wind[3];
        theApp.m_tarvex.iGetFuelBed(&sg[0], &sg[1], &sg[2], &sg[3], &sg[4], &sg[5], &load[0],
                                    &load[1], &load[2], &load[3], &load[4], &load[5], &load[6],
                                    &load[7], &mxd, &hd, &scm, &wind[0], &wind[1], &wind[2]);
        std::vector<double> all(sg, sg + 6);
        all.insert(all.end(), load, load + 8);
        all.insert(all.end(), {double(mxd), double(hd), double(scm), wind[0], wind[1], wind[2]});
        return all;
    };
    const struct
    {
        const char* id;
        short result;
        int mxd; // 0: unchanged
    } cases[] = {{"MXDNUL", 0, 0}, {"MXD000", 0, 0}, {"MXD030", 1, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The model is set again for every case, so the base values are read without an override
        // from the case before.
        ASSERT_EQ(theApp.m_tarvex.iSetFuelModel('G', 0), 1);
        std::vector<double> expected = bed();
        // Index 14 is mxd in the order built by bed. Every other number must stay the same, which
        // the comparison of the whole vector enforces.
        if (c.mxd)
            expected[14] = c.mxd;
        CSIGStationSet set(&db);
        // The filter has to be set before Open, which then reads just this station's row.
        set.m_strFilter = QStringLiteral("[StationID] = '%1'").arg(QString::fromLatin1(c.id));
        set.Open();
        ASSERT_FALSE(set.IsEOF());
        // The result tells whether an override was applied: 1 for 30, and 0 for a zero or unset
        // value.
        EXPECT_EQ(theApp.ApplyStationMXD(&set), c.result);
        EXPECT_EQ(bed(), expected);
    }
}
