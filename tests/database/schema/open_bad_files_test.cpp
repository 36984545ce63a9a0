/*
 * Opens foreign, damaged and older project files through CVantrelDoc and checks what the user is
 * told, whether the open succeeds and what is left on disk. The tests put a file into the
 * fixture's temporary folder, queue the user's answers before the open, and afterwards read the
 * shown texts and captured reports. Comparing the file's bytes before and after carries the main
 * rule: a failed open leaves the project file unchanged. Backups are looked up by name, so
 * leftovers of an earlier case must not survive into the next.
 */
#include "shell/CVantrelApp.h"
#include "database/schema/UpgradeStage.h"
#include "open_fixture.h"

#include <QFileInfo>

using namespace open_test;

namespace {

// Project files that broke earlier opens, kept with the fuzz corpus.
QString BadFile(const char* name)
{
    const QString rel = QStringLiteral("fuzz/corpus/project_open/") + QLatin1String(name);
    return QStringLiteral(VANTREL_TESTS_DIR "/") + rel;
}

// An unreadable file gives a marker instead of an empty array, so a missing file does not compare
// equal to an empty one.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class OpenBadFileTest : public OpenTest
{
protected:
    // A writable copy of a bad file in the test's folder.
    QString CopyOf(const char* name)
    {
        const QString path = PathOf(QStringLiteral("p.vtdb"));
        // QFile::copy does not overwrite, so the copy of an earlier case has to go first.
        QFile::remove(path);
        // ASSERT_TRUE needs a function that returns void; a failed copy is therefore only recorded
        // and the test runs on.
        EXPECT_TRUE(QFile::copy(BadFile(name), path)) << name;
        // The copy takes over the source's permissions, so a read-only corpus file would otherwise
        // give a project that cannot be upgraded.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
};

QString NotAProject(const QString& path)
{
    return QStringLiteral("Error: The file is not a Vantrel project: ") +
           QDir::toNativeSeparators(path);
}

// A file that is no project is refused before anything is written to it.
TEST_F(OpenBadFileTest, FileThatIsNoProjectIsRefusedUntouched)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString&)> make;
    };
    // SQLite takes a zero-length file for an empty database, so a working connection proves
    // nothing here. The last case has a table name that real projects use, which alone must not
    // make it a project.
    const Case cases[] = {
        {"empty file", [](const QString& p) { QFile f(p); f.open(QIODevice::WriteOnly); }},
        {"one unrelated table",
         [](const QString& p) {
             Database db;
             db.Open(p, Database::OpenMode::Create);
             db.ExecuteSQL(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
             db.ExecuteSQL(QStringLiteral("INSERT INTO notes (body) VALUES ('field visit')"));
         }},
        {"weather table only",
         [](const QString& p) {
             Database db;
             db.Open(p, Database::OpenMode::Create);
             db.ExecuteSQL(QStringLiteral("CREATE TABLE [WXObs] ([StationID] CHAR(6))"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf(QStringLiteral("notes.vtdb"));
        // The cases share one file name; without this the weather case would be added to the
        // database that holds the notes table.
        QFile::remove(path);
        c.make(path);
        const QByteArray before = Bytes(path);
        m_prompt.m_shown.clear();
        // A Yes is waiting, so an open that did ask to upgrade would go ahead and show up in the
        // checks below.
        m_prompt.Answer(IDYES);

        CVantrelDoc doc(theApp.GetProjectHost());
        EXPECT_FALSE(doc.OnOpenDocument(path));
        // Shown() joins all texts, so equality also proves that the refusal was the one text
        // shown.
        EXPECT_EQ(Shown(), NotAProject(path).toStdString());
        EXPECT_EQ(doc.m_pDatabase, nullptr);
        EXPECT_EQ(Bytes(path), before);
        EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("notes_v3.vtdb"))));
        // A refused file asks nothing and leaves the Yes queued; drop it before the next case
        // queues its own.
        m_prompt.m_answers.clear();
    }
}

// What each bad project gives, declined and accepted; a failed open leaves
// the file byte for byte as it was.
TEST_F(OpenBadFileTest, BadProjectsGiveAClearAnswerAndFailedOpensChangeNothing)
{
    struct Case
    {
        const char* file;
        int answer;
        bool opens;
        const char* firstShown; // start of the first text the user sees
    };
    // The same file can appear with both answers: 20-older-declined opens on Yes and not on No,
    // while 23-corrupt-older fails either way. The view case is refused before any question, so
    // its Yes goes unused and no backup is expected.
    const Case cases[] = {
        {"01-empty-file-no.vtdb", IDNO, false, "Error: The file is not a Vantrel project: "},
        {"27-wrong-app-sqlite.vtdb", IDYES, false, "Error: The file is not a Vantrel project: "},
        {"20-older-declined.vtdb", IDNO, false, "Upgrade this database to version 5?"},
        {"20-older-declined.vtdb", IDYES, true, "Upgrade this database to version 5?"},
        {"29-failed-upgrade-retry.vtdb", IDYES, true, "Upgrade this database to version 5?"},
        {"23-corrupt-older.vtdb", IDNO, false, "Upgrade this database to version 5?"},
        {"23-corrupt-older.vtdb", IDYES, false, "Upgrade this database to version 5?"},
        {"21-view-instead-of-table.vtdb", IDYES, false, "Error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.answer == IDYES ? " yes" : " no"));
        const QString path = CopyOf(c.file);
        // Accepted cases leave p_v3.vtdb behind. If it stayed, the declined 23-corrupt-older case
        // would find a backup it never made, and a later accepted one would be compared with
        // another project's bytes.
        for (const QString& old : QDir(m_dir.path()).entryList({QStringLiteral("p_v3*")}))
            QFile::remove(m_dir.filePath(old));
        const QByteArray before = Bytes(path);
        m_prompt.m_shown.clear();
        m_prompt.m_answers.clear();
        m_reports.texts.clear();
        m_prompt.Answer(c.answer);
        // The result outlives the inner block, so that the document is destroyed before the file
        // and its backup are read.
        bool bOpened = false;
        {
            CVantrelDoc doc(theApp.GetProjectHost());
            bOpened = doc.OnOpenDocument(path);
            if (bOpened)
                doc.OnCloseDocument();
        }
        EXPECT_EQ(bOpened, c.opens) << Shown() << "\n" << Joined(m_reports.texts);
        // Stops the test here, because the next checks index the first text.
        ASSERT_FALSE(m_prompt.m_shown.empty());
        EXPECT_TRUE(m_prompt.m_shown[0].text.startsWith(QLatin1String(c.firstShown)))
            << Shown();
        const bool bAsked = m_prompt.m_shown[0].text.startsWith(QLatin1String("Upgrade"));
        if (!bOpened) {
            EXPECT_EQ(Bytes(path), before);
            // Every failure but a declined question says why.
            if (!(bAsked && c.answer == IDNO)) {
                // The question itself counts as a shown text, so bAsked raises the minimum by one.
                // For 23-corrupt-older answered Yes it is 1 + 1 = 2, the question and a reason;
                // for a file refused at once it is 1.
                EXPECT_GE(m_prompt.m_shown.size() + m_reports.texts.size(), 1u + bAsked)
                    << Shown();
            }
        }
        // A backup exists exactly when the question was answered Yes, and
        // holds the file as it was.
        const QString backup = PathOf(QStringLiteral("p_v3.vtdb"));
        EXPECT_EQ(QFileInfo::exists(backup), bAsked && c.answer == IDYES);
        if (QFileInfo::exists(backup)) {
            EXPECT_EQ(Bytes(backup), before);
        }
    }
}

// The retry of a failed upgrade: the first copy is kept, the second backup
// takes the next free name, and the file is as it was both times.
TEST_F(OpenBadFileTest, RetriedUpgradeKeepsEveryBackup)
{
    const QString path = CopyOf("23-corrupt-older.vtdb");
    const QByteArray before = Bytes(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt asks again, as the failed one left the file at its old version, so each
        // needs its own Yes.
        m_prompt.Answer(IDYES);
        CVantrelDoc doc(theApp.GetProjectHost());
        EXPECT_FALSE(doc.OnOpenDocument(path));
    }
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(Bytes(PathOf(QStringLiteral("p_v3.vtdb"))), before);
    EXPECT_EQ(Bytes(PathOf(QStringLiteral("p_v3_2.vtdb"))), before);
    // Two attempts make two backups and no more.
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("p_v3_3.vtdb"))));
}

TEST_F(OpenBadFileTest, OlderProjectWithoutSubunitsUpgradesAndOpensAgainQuietly)
{
    const QString path = CopyOf("29-failed-upgrade-retry.vtdb");
    m_prompt.Answer(IDYES);
    {
        CVantrelDoc doc(theApp.GetProjectHost());
        ASSERT_TRUE(doc.OnOpenDocument(path)) << Shown() << Joined(m_reports.texts);
        // Valid until OnCloseDocument; all queries have to come before it.
        Database& db = *doc.m_pDatabase;
        EXPECT_TRUE(TableExists(db, QStringLiteral("FireSubunits")));
        // The user's agency 6 moved out of the way of the master's.
        EXPECT_EQ(Value(db, QStringLiteral("SELECT count(*) FROM [FireAgency] WHERE "
                                           "[Name] = 'Agency 6'"))
                      .toLongLong(),
                  1);
        // The count above proves the row is still there, so a different number here means it was
        // renumbered and not lost.
        EXPECT_NE(Value(db, QStringLiteral("SELECT [AgencyID] FROM [FireAgency] WHERE "
                                           "[Name] = 'Agency 6'"))
                      .toLongLong(),
                  6);
        doc.OnCloseDocument();
    }
    // Clears the first open's question, so that whatever is shown from here on comes from the
    // second open, for which no answer is queued.
    m_prompt.m_shown.clear();
    CVantrelDoc again(theApp.GetProjectHost());
    EXPECT_TRUE(again.OnOpenDocument(path));
    EXPECT_TRUE(m_prompt.m_shown.empty()) << Shown();
}

} // namespace
