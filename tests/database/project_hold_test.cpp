#include "database/ProjectConnection.h"
#include "database/ProjectFiles.h"
#include "database/ProjectHold.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "support/project_held_elsewhere.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

// Captures what ReportDBException shows, for the life of the object.
class HoldReports
{
public:
    HoldReports()
        : m_previous(SetDbErrorReporter([this](const QString& text) { m_texts << text; }))
    {
    }
    ~HoldReports() { SetDbErrorReporter(m_previous); }
    QStringList m_texts;

private:
    DbErrorReporter m_previous;
};

// A project with rows deleted, so that a compaction would change the file.
void MakeHeldProject(const QString& path, const QString& note)
{
    Database db;
    db.Open(path, Database::OpenMode::Create);
    db.ExecuteSQL(QStringLiteral("CREATE TABLE [Notes] ([Text] MEMO)"));
    for (int i = 0; i < 40; ++i)
        db.ExecuteSQL(QStringLiteral("INSERT INTO [Notes] VALUES (?)"), {note + QString(300, QLatin1Char('n'))});
    db.ExecuteSQL(QStringLiteral("DELETE FROM [Notes] WHERE rowid > 20"));
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList HoldFolderNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

TEST(ProjectHold, CompactAndSaveAsOntoAProjectAnotherProgramHasOpenAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString held = dir.filePath(QStringLiteral("held.vtdb"));
    const QString mine = dir.filePath(QStringLiteral("mine.vtdb"));
    MakeHeldProject(held, QStringLiteral("held"));
    MakeHeldProject(mine, QStringLiteral("mine"));

    ProjectHeldElsewhere other(held);
    ASSERT_TRUE(other.HasItOpen());
    const QByteArray before = FileBytes(held);
    const QStringList names = HoldFolderNames(dir.path());

    const struct
    {
        const char* what;
        std::function<bool(QString*)> run;
    } cases[] = {
        {"compact", [&](QString* error) { return CompactProject(held, error); }},
        {"save as", [&](QString* error) { return CopyProjectTo(mine, held, error); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(c.run(&error));
        EXPECT_EQ(error, ProjectHold::HeldElsewhereText(held));
        EXPECT_TRUE(error.startsWith(QLatin1String("Another program has the project open"))) << qPrintable(error);
        EXPECT_EQ(FileBytes(held), before);
        EXPECT_EQ(HoldFolderNames(dir.path()), names);
    }

    // Once the other program has closed it, both go ahead.
    other.LetGo();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_TRUE(c.run(&error)) << qPrintable(error);
    }
    EXPECT_NE(FileBytes(held), before);
}

TEST(ProjectHold, AProjectBeingReplacedDoesNotOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("project.vtdb"));
    MakeHeldProject(path, QStringLiteral("p"));

    ProjectHold replacing;
    ASSERT_TRUE(replacing.Take(path, ProjectHold::Kind::Exclusive));
    {
        HoldReports reports;
        ProjectConnection project;
        EXPECT_FALSE(project.Connect(path));
        EXPECT_FALSE(project.IsConnected());
        ASSERT_EQ(reports.m_texts.size(), 1);
        EXPECT_TRUE(reports.m_texts[0].startsWith(QLatin1String("Another program is compacting or replacing")))
            << qPrintable(reports.m_texts[0]);
    }
    replacing.Release();

    // Two programs may have one project open; neither lets it be replaced.
    ProjectConnection first;
    ProjectConnection second;
    ASSERT_TRUE(first.Connect(path));
    ASSERT_TRUE(second.Connect(path));
    ProjectHold replace;
    EXPECT_FALSE(replace.Take(path, ProjectHold::Kind::Exclusive));
    first.Disconnect();
    EXPECT_FALSE(replace.Take(path, ProjectHold::Kind::Exclusive));
    second.Disconnect();
    EXPECT_TRUE(replace.Take(path, ProjectHold::Kind::Exclusive));
}

// SQLite's journal is the project's name with "-journal" added: a name that
// leaves no room for that is refused where a project is made or opened, and
// the longest name that leaves room works to its first write.
TEST(ProjectJournalName, ANameTooLongForTheJournalIsRefusedWithItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("source.vtdb"));
    MakeHeldProject(source, QStringLiteral("s"));
    const long nameMax = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 20);

    const struct
    {
        long bytes; // of the whole file name
        bool fits;
    } cases[] = {
        {nameMax - 8, true},
        {nameMax - 7, false},
        {nameMax, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const QString name = QString(int(c.bytes) - 5, QLatin1Char('p')) + QStringLiteral(".vtdb");
        const QString target = dir.filePath(name);
        QString reason;
        EXPECT_EQ(JournalNameFits(target, &reason), c.fits);
        EXPECT_EQ(CopyProjectTo(source, target, &reason), c.fits) << qPrintable(reason);
        if (!c.fits) {
            EXPECT_TRUE(reason.startsWith(QLatin1String("The project name is too long"))) << qPrintable(reason);
            EXPECT_TRUE(reason.contains(QStringLiteral("at most %1 bytes").arg(nameMax - 8))) << qPrintable(reason);
            EXPECT_FALSE(QFile::exists(target));
            // One made by other means does not open.
            ASSERT_TRUE(QFile::copy(source, target));
            HoldReports reports;
            ProjectConnection project;
            EXPECT_FALSE(project.Connect(target));
            ASSERT_EQ(reports.m_texts.size(), 1);
            EXPECT_TRUE(reports.m_texts[0].startsWith(QLatin1String("The project name is too long")));
        } else {
            ProjectConnection project;
            ASSERT_TRUE(project.Connect(target));
            project.m_pDatabase->BeginTrans();
            project.m_pDatabase->ExecuteSQL(QStringLiteral("DELETE FROM [Notes]"));
            EXPECT_NO_THROW(project.m_pDatabase->CommitTrans());
        }
        QFile::remove(target);
    }
}
