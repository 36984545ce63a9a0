#include "database/Leftovers.h"
#include "platform/file/TemporaryNames.h"
#include "database/ProjectFiles.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/lock_records.h"
#include "runs_fixture.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"
#include "support/kill_child.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

class ProjectFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_project = m_dir.filePath("project.vtdb");
        Database db;
        db.Open(m_project, Database::OpenMode::Create);
        db.ExecuteSQL("CREATE TABLE [vtlRuns] ([runID] INTEGER,[Description] CHAR(120))");
        db.ExecuteSQL("CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME,"
                      "[Temp] DOUBLE,[Note] MEMO)");
        db.ExecuteSQL("CREATE UNIQUE INDEX [PrimaryKey] ON [WXObs] ([StationID],[ObsDate])");
        Transaction trans(db);
        for (int i = 0; i < 3000; ++i) {
            db.ExecuteSQL("INSERT INTO WXObs VALUES (?, ?, ?, ?)",
                          {QStringLiteral("0424%1").arg(i % 7),
                           QStringLiteral("2001-01-01 %1").arg(i, 8, 10, QChar('0')), i * 0.5,
                           QString(200, QChar('a' + i % 26))});
        }
        for (int i = 1; i <= 20; ++i)
            db.ExecuteSQL("INSERT INTO vtlRuns VALUES (?, ?)",
                          {i, QStringLiteral("Run %1").arg(i)});
        db.ExecuteSQL("INSERT INTO vtlRuns VALUES (NULL, 'O''Brien')");
        trans.Commit();
        db.ExecuteSQL("DELETE FROM WXObs WHERE Temp < 1000"); // frees most pages
    }

    // Every row of every table, and the schema.
    static QStringList Contents(const QString& path)
    {
        Database db;
        db.Open(path);
        QStringList all = QueryRows(db, "SELECT type, name, sql FROM sqlite_master ORDER BY name");
        for (const char* table : {"vtlRuns", "WXObs"})
            all << QueryRows(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        return all;
    }

    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The files in folder, hidden ones too, but for this process's markers.
    static QStringList FilesIn(const QString& folder)
    {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        names.removeIf(folderentries::IsOwnMarker);
        return names;
    }

    QStringList FilesInFolder() const
    {
        return FilesIn(m_dir.path());
    }

    // With calls that refuse one step of putting a copy in place, Save As
    // over an older file and Compact both fail with the system's words for
    // error and replace nothing: the older file and the project stay, and no
    // copy is left beside them.
    void ExpectARefusedStepReplacesNothing(const WholeFileCalls& refusing, int error)
    {
        const QString target = m_dir.filePath("copy.vtdb");
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("keep me");
        }
        const QByteArray original = Bytes(m_project);
        const WholeFileCalls previous = SetWholeFileCalls(refusing);
        QString saveError;
        QString compactError;
        const bool saved = CopyProjectTo(m_project, target, &saveError);
        const bool compacted = CompactProject(m_project, &compactError);
        SetWholeFileCalls(previous);
        EXPECT_FALSE(saved);
        EXPECT_FALSE(compacted);
        EXPECT_EQ(saveError, QString::fromLocal8Bit(std::strerror(error)));
        EXPECT_EQ(compactError, saveError);
        EXPECT_EQ(Bytes(target), QByteArray("keep me"));
        EXPECT_EQ(Bytes(m_project), original);
        EXPECT_EQ(FilesInFolder(), (QStringList{"copy.vtdb", "project.vtdb"}));
    }

    // Overwrites one page of table data with garbage: the file still opens.
    void CorruptDataPages(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(file.size(), 3 * 4096);
        for (qint64 at = 4096; at + 4096 <= file.size(); at += 4096) {
            file.seek(at);
            file.write(QByteArray(4096, '\x5a'));
        }
    }

    QTemporaryDir m_dir;
    QString m_project;
};

TEST_F(ProjectFilesTest, CompactionKeepsEveryRowAndShrinksTheFile)
{
    const QStringList before = Contents(m_project);
    const qint64 sizeBefore = QFileInfo(m_project).size();
    QString error;
    ASSERT_TRUE(CompactProject(m_project, &error)) << error.toStdString();
    EXPECT_EQ(Contents(m_project), before);
    EXPECT_LT(QFileInfo(m_project).size(), sizeBefore);
    EXPECT_EQ(FilesInFolder(), QStringList{"project.vtdb"});

    // Text columns still compare as fixed-width text did, in the program's
    // own statements.
    Database db;
    db.Open(m_project);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT runID FROM vtlRuns WHERE Description = 'RUN 7   '"), {})
                  .toInt(),
              7);
}

TEST_F(ProjectFilesTest, FailedCompactionLeavesTheProjectAsItWas)
{
    CorruptDataPages(m_project);
    const QByteArray damaged = Bytes(m_project);
    QString error;
    EXPECT_FALSE(CompactProject(m_project, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Bytes(m_project), damaged);
    EXPECT_EQ(FilesInFolder(), QStringList{"project.vtdb"});
}

TEST_F(ProjectFilesTest, CompactingSomethingElseFails)
{
    const QString text = m_dir.filePath("notes.vtdb");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    for (const QString& path : {text, m_dir.filePath("missing.vtdb")}) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(CompactProject(path, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(Bytes(text), QByteArray(8192, 'x'));
    EXPECT_EQ(FilesInFolder(), (QStringList{"notes.vtdb", "project.vtdb"}));
}

TEST_F(ProjectFilesTest, SaveAsWritesACompactedCopyAndReplacesAnOlderFile)
{
    const QStringList before = Contents(m_project);
    const QByteArray original = Bytes(m_project);
    const QString target = m_dir.filePath("copy.vtdb");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file of that name");
        QFile journal(target + "-journal"); // left by the older file, not the copy's
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(512, '\x01'));
    }
    QString error;
    ASSERT_TRUE(CopyProjectTo(m_project, target, &error)) << error.toStdString();
    EXPECT_EQ(Contents(target), before);
    EXPECT_EQ(Bytes(m_project), original);
    EXPECT_EQ(FilesInFolder(), (QStringList{"copy.vtdb", "project.vtdb"}));
}

TEST_F(ProjectFilesTest, FailedSaveAsLeavesBothFilesAsTheyWere)
{
    const QString target = m_dir.filePath("copy.vtdb");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("keep me");
    }
    const QByteArray original = Bytes(m_project);
    struct Case
    {
        const char* name;
        QString target;
    };
    const Case cases[] = {
        {"the project itself", m_project},
        {"the project by another path", m_dir.path() + "/./project.vtdb"},
        {"a folder that does not exist", m_dir.filePath("none/copy.vtdb")},
        {"a folder", m_dir.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(CopyProjectTo(m_project, c.target, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Bytes(m_project), original);
    }

    CorruptDataPages(m_project);
    QString error;
    EXPECT_FALSE(CopyProjectTo(m_project, target, &error));
    EXPECT_EQ(Bytes(target), QByteArray("keep me"));
    EXPECT_EQ(FilesInFolder(), (QStringList{"copy.vtdb", "project.vtdb"}));
}

// A copy that cannot be brought to the disk replaces nothing.
TEST_F(ProjectFilesTest, ACopyThatCannotBeSyncedReplacesNothing)
{
    WholeFileCalls failing;
    failing.sync = [](int) {
        errno = EIO;
        return -1;
    };
    ExpectARefusedStepReplacesNothing(failing, EIO);
}

// Nor does a copy whose rename is refused (a busy file, or another disk
// that a rename cannot reach).
TEST_F(ProjectFilesTest, ACopyWhoseRenameIsRefusedReplacesNothing)
{
    static int s_error = 0;
    for (const int error : {EXDEV, EBUSY}) {
        SCOPED_TRACE(error);
        s_error = error;
        WholeFileCalls refusing;
        refusing.rename = [](const char*, const char*) {
            errno = s_error;
            return -1;
        };
        ExpectARefusedStepReplacesNothing(refusing, error);
    }
}

// Save As onto a free name takes no hold on it: a file another program makes
// there before the copy is in place is kept, and Save As says so.
TEST_F(ProjectFilesTest, SaveAsOntoANameMadeMeanwhileReplacesNothing)
{
    static QByteArray s_target;
    s_target = QFile::encodeName(m_dir.filePath("copy.vtdb"));
    WholeFileCalls making;
    // The copy is synced between the look at the name and the rename.
    making.sync = [](int fd) {
        const int made = ::open(s_target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (made >= 0) {
            (void)!::write(made, "theirs", 6);
            ::close(made);
        }
        return ::fsync(fd);
    };
    const QString target = QFile::decodeName(s_target);
    const QByteArray original = Bytes(m_project);
    QString error;
    {
        const filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls> calls(making);
        EXPECT_FALSE(CopyProjectTo(m_project, target, &error));
    }
    EXPECT_TRUE(error.startsWith(QLatin1String("A file of that name was made while the copy was written")))
        << qPrintable(error);
    EXPECT_EQ(Bytes(target), QByteArray("theirs"));
    EXPECT_EQ(Bytes(m_project), original);
    EXPECT_EQ(FilesInFolder(), (QStringList{"copy.vtdb", "project.vtdb"}));
}

// A copy that took its name in a folder that cannot then be synced is in
// place: Save As and Compact say so, not that nothing was written.
TEST_F(ProjectFilesTest, ACopyInPlaceWhoseFolderCannotBeSyncedIsSaidToBeNotDurable)
{
    WholeFileCalls calls;
    calls.sync = filecalls::FolderSyncFails;
    const QStringList before = Contents(m_project);
    const qint64 sizeBefore = QFileInfo(m_project).size();
    const QString target = m_dir.filePath("copy.vtdb");
    const struct
    {
        const char* what;
        std::function<bool(QString*, WholeFileOutcome*)> run;
        QString path; // where the copy stands
    } cases[] = {
        {"save as", [&](QString* e, WholeFileOutcome* o) { return CopyProjectTo(m_project, target, e, o); }, target},
        {"compact", [&](QString* e, WholeFileOutcome* o) { return CompactProject(m_project, e, o); }, m_project},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        WholeFileOutcome outcome = WholeFileOutcome::Durable;
        {
            const filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls> failing(calls);
            EXPECT_FALSE(c.run(&error, &outcome));
        }
        EXPECT_EQ(outcome, WholeFileOutcome::NotDurable);
        EXPECT_EQ(error, NotDurableMessage(c.path, QString::fromLocal8Bit(std::strerror(EIO))));
        EXPECT_EQ(Contents(c.path), before);
    }
    EXPECT_LT(QFileInfo(m_project).size(), sizeBefore);
    EXPECT_EQ(FilesInFolder(), (QStringList{"copy.vtdb", "project.vtdb"}));
}

TEST_F(ProjectFilesTest, CompactedCopyNeverOverwrites)
{
    const QString target = m_dir.filePath("copy.vtdb");
    ASSERT_TRUE(WriteCompactedCopy(m_project, target));
    const QByteArray first = Bytes(target);
    QString error;
    EXPECT_FALSE(WriteCompactedCopy(m_project, target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Bytes(target), first);
}

// A link given as the project stays a link and the file it names gets the
// compacted copy; a link given as the Save As target is replaced by the copy,
// as every writer replaces a link, and the file it named stays as it was.
TEST_F(ProjectFilesTest, AProjectLinkIsFollowedATargetLinkIsReplaced)
{
    const QStringList before = Contents(m_project);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("real"));
    const QString real = m_dir.filePath("real/project.vtdb");
    ASSERT_TRUE(QFile::rename(m_project, real));
    const QString link = m_dir.filePath("project.vtdb");
    ASSERT_TRUE(QFile::link("real/project.vtdb", link));
    const qint64 sizeBefore = QFileInfo(real).size();

    QString error;
    ASSERT_TRUE(CompactProject(link, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_LT(QFileInfo(real).size(), sizeBefore);
    EXPECT_EQ(Contents(link), before);

    const QString older = m_dir.filePath("real/older.vtdb");
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an older file");
    }
    const QString copyLink = m_dir.filePath("copy.vtdb");
    ASSERT_TRUE(QFile::link(older, copyLink));
    ASSERT_TRUE(CopyProjectTo(link, copyLink, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(copyLink).isSymLink());
    EXPECT_EQ(Contents(copyLink), before);
    EXPECT_EQ(Bytes(older), QByteArray("an older file"));
    EXPECT_EQ(FilesIn(m_dir.filePath("real")),
              (QStringList{"older.vtdb", "project.vtdb"}));
}

// Only names of the program's own temporaries whose process has ended go;
// a look-alike, a link, the writes of a running process, and the older
// names that carry no host stay.
TEST(Leftovers, OnlyTemporariesOfEndedProcessesAreRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ended = QString::number(killchild::EndedPid());
    const QString running = QString::number(::getpid());
    const QString host = QString::asprintf("%08x", OwnHostHash());
    const QString endedPrefix = "vtl-" + host + "-" + ended + "-";
    struct Case
    {
        QString name;
        bool folder;
        bool removed;
    };
    const Case cases[] = {
        {endedPrefix + "a1B2c3.compact", false, true},
        {endedPrefix + "a1B2c3.compact-journal", false, true},
        {endedPrefix + "4.tmp", false, true},
        {endedPrefix + "Zx9Yw8.staging", true, true},
        {"vtl-" + host + "-" + running + "-a1B2c3.compact", false, false},
        {"ridge.vtdb.compact" + ended + "-a1B2c3", false, false},
        {"ridge.vtdb.compact" + ended + "-a1B2c3-journal", false, false},
        {"VTL00012.txt.tmp" + ended + ".4", false, false},
        {".writing-" + ended + "-Zx9Yw8", true, false},
        {"ridge.vtdb.compact" + running + "-a1B2c3", false, false},
        {".writing-" + running + "-Zx9Yw8", true, false},
        {"VTL00012.txt.tmp" + running + ".4", false, false},
        {"ridge.vtdb", false, false},
        {"ridge.vtdb.backup", false, false},
        {"ridge.vtdb.compact-a1B2c3", false, false},
        {"VTL00012.txt", false, false},
        {"notes.txt.tmp" + ended + ".4", false, false},
        {".writing-a1B2c3", true, false},
        {"Run" + ended, true, false},
    };
    for (const Case& c : cases) {
        if (c.folder) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(c.name));
            QFile inside(QDir(dir.filePath(c.name)).filePath("StatsTable.txt"));
            ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        } else {
            QFile file(dir.filePath(c.name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }
    // A link with an ended process's name, and the file it names, stay.
    const QString linkName = endedPrefix + "q1w2e3.compact";
    ASSERT_TRUE(QFile::link(dir.filePath("ridge.vtdb"), dir.filePath(linkName)));
    lockrecords::PlantMarker(dir.path(), ended.toLongLong()); // what proves it ended

    RemoveLeftovers(dir.path());

    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.removed) << c.name.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(linkName)).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath("ridge.vtdb")).isFile());
}

// The names the program gives its temporaries are the ones it removes.
TEST(Leftovers, TemplatesMakeNamesThatAreRemovedOnceTheirProcessEnded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath("ridge.vtdb");
    const LeftoverTemplate copyName = CompactCopyTemplate(project);
    QTemporaryFile copy(copyName.Pattern());
    copy.setAutoRemove(false);
    ASSERT_TRUE(copy.open());
    const LeftoverTemplate stagingName = StagingFolderTemplate(dir.path());
    QTemporaryDir staging(stagingName.Pattern());
    staging.setAutoRemove(false);
    ASSERT_TRUE(staging.isValid());
    RemoveLeftovers(dir.path()); // ours, while we run
    EXPECT_TRUE(QFileInfo::exists(copy.fileName()));
    EXPECT_TRUE(QFileInfo::exists(staging.path()));

    // The same names as an ended process would have made them.
    const QString own = QStringLiteral("-%1-").arg(::getpid());
    const QString ended = QStringLiteral("-%1-").arg(killchild::EndedPid());
    const QString endedCopy = dir.filePath(QFileInfo(copy.fileName()).fileName().replace(own, ended));
    const QString endedStaging = dir.filePath(QFileInfo(staging.path()).fileName().replace(own, ended));
    ASSERT_TRUE(QFile::rename(copy.fileName(), endedCopy));
    ASSERT_TRUE(QDir().rename(staging.path(), endedStaging));
    lockrecords::PlantMarker(dir.path(), ended.mid(1, ended.size() - 2).toLongLong()); // what proves it ended
    RemoveLeftovers(dir.path());
    EXPECT_EQ(folderentries::EntriesOf(dir), QStringList());
}

} // namespace
