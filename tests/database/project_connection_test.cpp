/*
 * Checks how a project's database connection is opened, what it keeps when opening fails, and how
 * the project folder is taken from the path. Database errors go to a replaceable reporter, which
 * the failure test swaps for one that collects the texts.
 */
#include "database/CVTLOverlaysSet.h"
#include "database/ProjectConnection.h"
#include "platform/db/DbException.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Captures what ReportDBException shows, for the life of the object.
class CapturedReports
{
public:
    // The reporter holds a pointer to this object, so the object must stay where it is until the
    // destructor puts the previous reporter back.
    CapturedReports()
        : m_previous(SetDbErrorReporter([this](const QString& text) { m_texts << text; }))
    {
    }
    ~CapturedReports() { SetDbErrorReporter(m_previous); }
    QStringList m_texts;

private:
    DbErrorReporter m_previous;
};

TEST(ProjectConnection, FailedConnectReportsAndHoldsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CapturedReports reports;
    ProjectConnection doc;
    // Nothing creates this file, and connecting must not create it either: a missing project is an
    // error, reported once.
    EXPECT_FALSE(doc.Connect(dir.filePath(QStringLiteral("missing.vtdb"))));
    EXPECT_EQ(reports.m_texts.size(), 1);
    EXPECT_FALSE(reports.m_texts.value(0).isEmpty());
    EXPECT_EQ(doc.m_pDatabase, nullptr);
    EXPECT_TRUE(doc.m_strDbDir.isEmpty());
    EXPECT_FALSE(doc.IsConnected());
}

TEST(ProjectConnection, ConnectSetsTheProjectFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("project.vtdb"));
    {
        // Closed at the end of the scope, before the project connects to the same file.
        Database create;
        create.Open(path, Database::OpenMode::Create);
        create.ExecuteSQL("CREATE TABLE [vtlOverlays] ([runID] INTEGER,[Year] INTEGER,"
                          "[Color] INTEGER,[Width] INTEGER,[Style] INTEGER)");
    }
    // On the heap so that it can be destroyed below while the recordset, declared later, is still
    // alive.
    auto doc = std::make_unique<ProjectConnection>();
    ASSERT_TRUE(doc->Connect(path));
    EXPECT_TRUE(doc->IsConnected());
    EXPECT_EQ(doc->m_strDbDir, QDir::cleanPath(QDir(dir.path()).absolutePath()));

    // A recordset still open when the project closes is closed with it.
    CVTLOverlaysSet set(doc->m_pDatabase.get());
    set.Open();
    doc.reset();
    EXPECT_FALSE(set.IsOpen());
}

TEST(ProjectConnection, FolderIsThePathBeforeItsLastSeparator)
{
    // The path is cleaned first, so ".." goes away. A file in the root gives an empty folder, not
    // "/", and a dot in a folder name is not taken for an extension.
    const struct
    {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/data/fire/project.vtdb", "/data/fire"},
        {"/data/fire/../fire/project.vtdb", "/data/fire"},
        {"/project.vtdb", ""},
        {"/data/v1.2/project", "/data/v1.2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectConnection::FolderOf(QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.folder))
            << c.path;
}

} // namespace
