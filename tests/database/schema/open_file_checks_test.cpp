/*
 * Checks how the open refuses a path that holds no usable project, and how the name of an upgrade
 * backup is formed. The first test expects one message naming the path, with the document, the
 * application's folders and the file itself left alone. The second calls UpgradeBackupPath on
 * plain strings and needs no files.
 */
#include "database/schema/UpgradeStage.h"
#include "open_fixture.h"

using namespace open_test;

namespace {

using OpenFileChecksTest = OpenTest;

TEST_F(OpenFileChecksTest, FileThatIsNoProjectFailsWithAClearMessage)
{
    struct Case
    {
        const char* name;
        QByteArray content; // empty: no file at all
        const char* message;
    };
    // The length 20 (4 + 15 + 1 bytes) must be given: the content starts with a zero byte, so
    // without it the array would be empty and no file would be written.
    const Case cases[] = {
        {"gone.vtdb", QByteArray(), "Error: File does not exist:\n"},
        {"old.mdb", QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20),
         "Error: Access database files (.mdb, .accdb) cannot be opened:\n"},
        {"OLD.ACCDB", QByteArray("\x00\x01\x00\x00Standard ACE DB\x00", 20),
         "Error: Access database files (.mdb, .accdb) cannot be opened:\n"},
        {"notes.vtdb", QByteArray("Station notes, not a project\n"),
         "Error: The file is not a Vantrel project:\n"},
    };
    // A value that no case's folder matches, so a failed open that changed the data folder would
    // be noticed.
    theApp.m_strDataDir = QStringLiteral("/elsewhere");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf(QLatin1String(c.name));
        if (!c.content.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        m_prompt.m_shown.clear();
        CVantrelDoc doc(theApp.GetProjectHost());
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(m_prompt.m_shown.size(), 1u);
        EXPECT_TRUE(m_prompt.m_shown[0].text.startsWith(QLatin1String(c.message)))
            << m_prompt.m_shown[0].text.toStdString();
        EXPECT_TRUE(m_prompt.m_shown[0].text.contains(path));
        EXPECT_EQ(doc.m_pDatabase, nullptr);
        EXPECT_TRUE(doc.m_strDbDir.isEmpty());
        EXPECT_EQ(theApp.m_strDataDir, QStringLiteral("/elsewhere"));
        EXPECT_EQ(QDir::currentPath(), m_startDir);
        doc.OnCloseDocument(); // after a failed open: nothing to write
        if (!c.content.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.content);
        }
    }
    // Checked once after the loop, as the reports are not cleared between cases: the refusals go
    // through the prompt alone.
    EXPECT_TRUE(m_reports.texts.isEmpty()) << Joined(m_reports.texts);
}

TEST_F(OpenFileChecksTest, BackupNameCarriesTheMarkBeforeTheExtension)
{
    // Only the last dot of the file name starts the extension. A dot in a folder name, as in
    // /p.old/ridge, or at the start of the name, as in .ridge, does not count, and the mark goes
    // to the end.
    const std::pair<const char*, const char*> cases[] = {
        {"/p/ridge.vtdb", "/p/ridge_v3.vtdb"},
        {"/p/ridge.2004.vtdb", "/p/ridge.2004_v3.vtdb"},
        {"/p.old/ridge", "/p.old/ridge_v3"},
        {"/p/.ridge", "/p/.ridge_v3"},
    };
    for (const auto& [path, backup] : cases)
        EXPECT_EQ(UpgradeBackupPath(QLatin1String(path)), QLatin1String(backup)) << path;
}

} // namespace
