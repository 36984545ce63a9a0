/*
 * Checks the term export from both ends: the file it writes, byte for byte, and the refusals that
 * must leave no file behind. A fixture builds a project on disk, opens it through the shell and
 * hands its database to the tests. Answers for the file dialog are queued before the export
 * starts; the requests and message boxes it raised are counted afterwards. A full disk is played
 * by swapping one call of the file writer for the moment of the export.
 */
#include "shell/ShellFixture.h"

#include "database/CTermsSet.h"
#include "platform/file/WholeFileCalls.h"
#include "season/ui/CTermsDialog.h"
#include "season/ui/TermFileDialogs.h"
#include "shell/ui/CProjectDoc.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

// A project holding term 1 "Green" of ST1: a comment of two lines, start
// March 1, coefficients 2.345 and 0.012345, a dated year and a year
// without a date.
class TermExportTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        m_path = MakeProject(QStringLiteral("e.vtdb"));
        {
            // The block ends this connection's life before the shell opens the same file, so the
            // document starts from finished rows.
            Database db;
            db.Open(m_path);
            db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTerm (TermID, SIG_Station, Name, StartDate, Comment, Coeff1, "
                                         "Coeff2) VALUES (1, 'ST1', 'Green', '1985-03-01 00:00:00', ?, 2.345, "
                                         "0.012345)"),
                          {QStringLiteral("first line\r\nsecond line")});
            db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTermDates (TermID, Year, Date, Comment) VALUES "
                                         "(1, 2002, NULL, ''), (1, 2001, '2001-04-02 00:00:00', 'wet')"));
        }
        auto* doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path));
        ASSERT_NE(doc, nullptr);
        m_db = doc->GetDatabase();
        Flush();
        // Messages raised while opening must not count, as the tests expect an exact number of
        // boxes.
        m_boxes.clear();
    }

    QString m_path;
    Database* m_db = nullptr;
};

// Rounding and order in one sample: 2.345 becomes 2.3 and 0.012345 becomes 0.0123. The years come
// out ascending though 2002 was inserted first, and the undated 2002 is written with the term's
// start day, March 1.
const char kGreenFile[] = "\"Term\",\"\",\"Version 6.00\"\n"
                          "\"Green\"\n"
                          "\"first line\"\n"
                          "\"second line\"\n"
                          "\"\"\n"
                          "\"3\",\"1\"\n"
                          "\"2.3\"\n"
                          "\"0.0123\"\n"
                          "\"4/2/2001\",\"wet\"\n"
                          "\"3/1/2002\"\n";

// The writer's sync on a disk that filled while the file was written.
int FullDisk(int)
{
    // The reason must be left in errno, since the message expected for this case ends with the
    // system's text for ENOSPC.
    errno = ENOSPC;
    return -1;
}

} // namespace

TEST_F(TermExportTest, ExportOfTheListsRowWritesItsFileAndTellsWhere)
{
    QDir().mkpath(Path("out"));
    const QString file = Path("out/green.trm");
    // An older, longer file of that name is replaced whole.
    WriteFile(file, QByteArray(4096, 'x'));
    m_fileAnswers.push_back(file);

    CTermsSet terms(m_db);
    terms.Open();
    CTermsDialog list(Main(), &terms, QString(), true, nullptr);
    list.show();
    list.Grid()->GotoCell(0, 0);
    auto* exportButton = list.findChild<QPushButton*>(QStringLiteral("1598"));
    ASSERT_NE(exportButton, nullptr);
    QTest::mouseClick(exportButton, Qt::LeftButton);

    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].bSave);
    EXPECT_TRUE(m_requests[0].bOverwritePrompt);
    EXPECT_EQ(m_requests[0].strFilter, QStringLiteral("Quorra Term Files (*.trm)|*.trm|All Files (*.*)|*.*||"));
    EXPECT_EQ(m_requests[0].strDefExt, QStringLiteral("txt"));
    EXPECT_EQ(m_requests[0].strFolder, m_tmp.path()); // the project's, opened last
    EXPECT_EQ(Bytes(file).toStdString(), std::string(kGreenFile));
    ASSERT_EQ(m_boxes.size(), 1u);
    // The count is of year lines, not of terms: the one term has two, 2001 and 2002.
    EXPECT_EQ(m_boxes[0].text.toStdString(),
              ("Term records export Complete!\n2 records written to\n" + file + "... ").toStdString());
    EXPECT_EQ(m_boxes[0].icon, MsgIcon::Information);
    // The next file dialog opens where this one ended; the list stays open.
    EXPECT_EQ(QDir(theApp.m_strLastDir), QDir(Path("out")));
    EXPECT_EQ(QDir::currentPath(), m_startDir);
    EXPECT_TRUE(list.isVisible());
}

TEST_F(TermExportTest, RefusalsWriteNothingAndSayWhy)
{
    struct Case
    {
        const char* what;
        long termId;
        const char* answer; // file dialog answer; null: no dialog expected
        const char* message; // null: no message
        int error;           // the system's reason that follows the path; 0: none
        int (*sync)(int);    // the writer's sync; null: the system's
    };
    const Case cases[] = {
        {"no term chosen", -1, nullptr, "ERROR: At least one term record must be selected\nfor custom exports.", 0,
         nullptr},
        {"no such term", 42, nullptr, "ERROR: No term record was found for ID 42", 0, nullptr},
        {"file dialog cancelled", 1, "", nullptr, 0, nullptr},
        {"folder missing", 1, "missing/green.trm", "ERROR: Unable to create output file:\n", ENOENT, nullptr},
        {"disk full", 1, "green.trm", "ERROR: Unable to create output file:\n", ENOSPC, FullDisk},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        m_requests.clear();
        // Null and empty differ here. Null queues nothing, as no dialog may come; an empty answer
        // is queued as a null string and stands for a cancelled dialog.
        const QString answer = c.answer && *c.answer ? Path(QString::fromLatin1(c.answer)) : QString();
        if (c.answer)
            m_fileAnswers.push_back(answer);
        WholeFileCalls calls;
        calls.sync = c.sync;
        SetWholeFileCalls(calls);
        // The constructor runs the whole export, so the swapped sync is needed just around it. The
        // defaults are back before the first check that could leave the test.
        CTermExportDialog exporter(Main(), m_db, c.termId);
        SetWholeFileCalls(WholeFileCalls());
        EXPECT_EQ(exporter.m_nLines, -1) << c.what;
        EXPECT_EQ(m_requests.size(), c.answer ? 1u : 0u) << c.what;
        // With the full disk the sync fails after writing has begun, so this also holds that no
        // partial green.trm stays behind.
        EXPECT_FALSE(c.answer && *c.answer && QFile::exists(answer)) << c.what;
        if (c.message) {
            ASSERT_EQ(m_boxes.size(), 1u) << c.what;
            const QString why = c.error ? QStringLiteral("\n\n") + QString::fromLocal8Bit(std::strerror(c.error))
                                        : QString();
            // For the missing folder this is the fixed text, the path, a blank line and the ENOENT
            // text. The first two cases have neither path nor reason, so the fixed text must match
            // alone.
            EXPECT_EQ(m_boxes[0].text.toStdString(),
                      (QString::fromLatin1(c.message) + answer + why).toStdString());
            EXPECT_EQ(m_boxes[0].icon, MsgIcon::Exclamation) << c.what;
        } else {
            EXPECT_TRUE(m_boxes.empty()) << c.what;
        }
        EXPECT_FALSE(QDir(Path("missing")).exists()) << c.what;
        EXPECT_EQ(QDir::currentPath(), m_startDir) << c.what;
    }
}
