#include "database/ProjectFiles.h"
#include "platform/db/Database.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QStringList NamesIn(const QString& folder)
{
    return folderentries::EntriesOf(folder);
}

int NoteCount(const QString& path)
{
    Database db;
    db.Open(path);
    return db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Notes]"), {}).toInt();
}

} // namespace

// Compact and Save As work on projects whose names are as long as the
// folder takes them: the compacted copy is made under a short name of its
// own, never under a longer form of the project's name.
TEST(ProjectLongNames, CompactAndSaveAsTakeTheLongestNames)
{
    for (const int length : {241, 246, 255}) {
        SCOPED_TRACE(length);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString name = QString(length - 5, QLatin1Char('p')) + QStringLiteral(".vtdb");
        const QString project = dir.filePath(name);
        {
            Database db;
            db.Open(dir.filePath(QStringLiteral("short.vtdb")), Database::OpenMode::Create);
            db.ExecuteSQL(QStringLiteral("CREATE TABLE [Notes] ([Text] MEMO)"));
            for (int i = 0; i < 40; ++i)
                db.ExecuteSQL(QStringLiteral("INSERT INTO [Notes] VALUES (?)"), {QString(300, QLatin1Char('n'))});
            db.ExecuteSQL(QStringLiteral("DELETE FROM [Notes] WHERE rowid > 20"));
        }
        ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("short.vtdb")), project));

        QString error;
        EXPECT_TRUE(CompactProject(project, &error)) << error.toStdString();
        EXPECT_EQ(NoteCount(project), 20);
        EXPECT_EQ(NamesIn(dir.path()), QStringList{name});

        // Save As takes only a name that leaves room for "-journal".
        const QString copyName = QString(std::min(length, 247) - 5, QLatin1Char('c')) + QStringLiteral(".vtdb");
        EXPECT_TRUE(CopyProjectTo(project, dir.filePath(copyName), &error)) << error.toStdString();
        EXPECT_EQ(NoteCount(dir.filePath(copyName)), 20);
        QStringList both{copyName, name};
        both.sort();
        EXPECT_EQ(NamesIn(dir.path()), both);
    }
}
