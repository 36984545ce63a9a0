#include "database/ProjectFiles.h"
#include "runs_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

    QStringList FilesInFolder() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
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

} // namespace
