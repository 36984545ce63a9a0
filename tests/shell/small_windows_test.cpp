/*
 * Drives the shell's small dialogs and its colour button without a user, and checks what they
 * show, save, print and delete. The tests for dialogs that have an OnInitDialog set the input
 * fields, call it directly and then call a handler such as OnOK or OnSaveAs, so no modal loop
 * runs. Answers go into the fixture's queues m_fileAnswers and m_answers before the handler runs,
 * and what was asked or said is read back from m_requests and m_boxes. The record deletion tests
 * share a fixture with a six-row table, whose rows are read again through a fresh recordset.
 */
#include "ShellFixture.h"
#include "support/file_size_limit.h"

#include "platform/controls/CNumSpinCtrl.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ColorDialog.h"
#include "shell/ui/CAboutDlg.h"
#include "shell/ui/CColorButton.h"
#include "shell/ui/CDelRecsDialog.h"
#include "shell/ui/CDirDialog.h"
#include "shell/ui/CRichDialog.h"
#include "shell/ui/CTextDialog.h"
#include "support/folder_entries.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The column list is written once and handed to the default, exchange and field macros, so the
// three cannot disagree about m_n.
#define NUMBERSET_COLUMNS(COL) COL(Long, m_n, "n", 0)

class NumberSet : public Recordset
{
public:
    explicit NumberSet(Database* db)
        : Recordset(db){VTL_SET_FIELD_DEFAULTS(NUMBERSET_COLUMNS)} QString
          GetDefaultSQL() const override
    {
        // The bracketed table name is the whole default SQL; it must name the table that
        // DelRecsTest::SetUp creates.
        return QStringLiteral("[numbers]");
    }
    void DoFieldExchange(FieldExchange& fx) override{
        VTL_EXCHANGE_FIELDS(NUMBERSET_COLUMNS)} VTL_RECORDSET_FIELDS(NUMBERSET_COLUMNS)
};

// Renders the widget into an image and returns the middle pixel, so the widget need not be on
// screen. A 40 by 20 button is read at (20, 10). The size must not be empty, or there is no pixel
// to read. RGB32 has no transparency, so the result compares equal to an opaque QColor.
QColor Center(QWidget& w)
{
    QImage image(w.size(), QImage::Format_RGB32);
    w.render(&image);
    return image.pixelColor(w.width() / 2, w.height() / 2);
}

} // namespace

using SmallWindowsTest = ShellTest;

TEST_F(SmallWindowsTest, ColorButtonTakesTheChosenColourAndKeepsItsOwnOnCancel)
{
    bool accept = true;
    // The hook stands in for the colour dialog. It writes a new colour even when it returns false,
    // so the first click proves that the button drops the colour of a cancelled dialog.
    const auto previous = SetColorDialogHook([&](QColor& c) {
        // Holds for both clicks: the cancelled one must leave the button's colour as it was, so
        // the second starts from the same value.
        EXPECT_EQ(c, QColor(0x10, 0x20, 0x30));
        c = QColor(0, 128, 255);
        return accept;
    });
    CColorButton button;
    EXPECT_EQ(button.m_crColor, 0);
    button.resize(40, 20);
    // Red is in the low byte, so 0x302010 is red 0x10, green 0x20, blue 0x30. In the same way
    // QColor(0, 128, 255) comes back as 0xFF8000.
    button.SetColor(0x302010);
    accept = false;
    button.click();
    EXPECT_EQ(button.m_crColor, 0x302010);
    EXPECT_EQ(Center(button), QColor(0x10, 0x20, 0x30));
    accept = true;
    button.click();
    EXPECT_EQ(button.m_crColor, 0xFF8000);
    EXPECT_EQ(Center(button), QColor(0, 128, 255));
    // The hook holds a reference to the local accept, so it must not outlive this test.
    SetColorDialogHook(previous);
}

TEST_F(SmallWindowsTest, DirDialogAsksWithOpenAndRefusesAMissingRoot)
{
    CDirDialog dialog;
    m_fileAnswers.push_back(m_tmp.path());
    EXPECT_TRUE(dialog.DoBrowse());
    EXPECT_EQ(dialog.m_strPath, m_tmp.path());
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].bFolder);
    EXPECT_EQ(m_requests[0].strTitle, QStringLiteral("Open"));

    // The single queued answer was used by the first call, and an empty queue counts as Cancel.
    // The request itself is still recorded, which makes two.
    EXPECT_FALSE(dialog.DoBrowse()); // cancelled

    dialog.m_strRoot = Path("nowhere");
    EXPECT_FALSE(dialog.DoBrowse());
    EXPECT_EQ(m_requests.size(), 2u); // nothing shown for a missing root
}

TEST_F(SmallWindowsTest, TextDialogShowsItsText)
{
    CTextDialog dialog;
    dialog.m_strText = QStringLiteral("Agency 6\nUnit 12");
    // The text must be set before this call, which fills the edit box from it.
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Selected Associations"));
    // Controls are found by object name, which here is a number written as text.
    auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("1300"));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->toPlainText(), dialog.m_strText);
}

TEST_F(SmallWindowsTest, LogViewerShowsTheLogAndSavesTheSameBytes)
{
    // One line ends in CR LF and the other in LF alone, so a save that went through text
    // conversion would change the bytes and fail the comparison below.
    const QByteArray log("\tRecord Number 3, bad date\r\n\tRecord Number 9, bad id\n");
    WriteFile(Path("VTL00000.txt"), log);
    // The last folder and the data folder differ on purpose: the check of strFolder can then tell
    // that Save As starts in the last folder.
    theApp.m_strLastDir = m_tmp.path();
    theApp.m_strDataDir = Path("data");
    QDir().mkpath(theApp.m_strDataDir);
    CRichDialog dialog;
    dialog.m_strFile = Path("VTL00000.txt");
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.m_wndRichEdit->toPlainText().contains(QStringLiteral("bad id")));

    QDir().mkpath(Path("out"));
    m_fileAnswers.push_back(Path("out/copy")); // the default extension is added
    dialog.OnSaveAs();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].strDefExt, QStringLiteral("txt"));
    EXPECT_TRUE(m_requests[0].bOverwritePrompt);
    EXPECT_EQ(Bytes(Path("out/copy.txt")), log);
    // A successful save moves the last folder to the one chosen, while the request above still
    // carries the old one. The process's working directory must not follow.
    EXPECT_EQ(theApp.m_strLastDir, Path("out"));
    EXPECT_EQ(m_requests[0].strFolder, m_tmp.path());
    EXPECT_EQ(QDir::currentPath(), m_startDir);
}

// Save As onto a disk that refuses the copy, whole or in part: it is said,
// the older file stays byte for byte and nothing is left beside it.
TEST_F(SmallWindowsTest, LogViewerSaveAsOnARefusingDiskSaysSo)
{
    QByteArray log;
    for (int i = 0; i < 200; ++i)
        log += "\tRecord Number " + QByteArray::number(i) + ", bad date\n";
    WriteFile(Path("VTL00000.txt"), log);
    theApp.m_strLastDir = m_tmp.path();
    theApp.m_strDataDir = m_tmp.path();
    CRichDialog dialog;
    dialog.m_strFile = Path("VTL00000.txt");
    dialog.OnInitDialog();
    QDir().mkpath(Path("out"));
    const QString target = Path("out/copy.txt");
    const QByteArray old = "an older log\n";
    // The log is 5690 bytes long: 200 lines of 26 fixed characters plus 490 digits. The limits
    // therefore refuse the copy at once, after 2000 bytes, and at 5689 with a single byte to go.
    for (const rlim_t room : {rlim_t(0), rlim_t(2000), rlim_t(log.size() - 1)}) {
        // The older file is written anew before the limit applies, so every round starts from the
        // same known content.
        WriteFile(target, old);
        m_boxes.clear();
        m_fileAnswers.push_back(target);
        {
            // The limit covers the save alone; its scope ends before the checks and before the
            // next round writes its files.
            FileSizeLimit limit(room);
            dialog.OnSaveAs();
        }
        ASSERT_EQ(m_boxes.size(), 1u) << room;
        EXPECT_TRUE(m_boxes[0].text.startsWith(QStringLiteral("Error: The log could not be saved as\n") + target))
            << m_boxes[0].text.toStdString();
        EXPECT_EQ(Bytes(target), old) << room;
        EXPECT_EQ(folderentries::EntriesOf(Path("out")), QStringList{QStringLiteral("copy.txt")});
        // A failed save must not move the last folder to the one that was chosen.
        EXPECT_EQ(theApp.m_strLastDir, m_tmp.path());
    }
}

// The viewer opens wide enough to show its lines whole, never narrower than
// it was and never wider than the screen; only a line too long for the
// screen leaves a scroll bar.
TEST_F(SmallWindowsTest, LogViewerOpensWideEnoughForItsLines)
{
    const QByteArray wideLine = "\tError: Line Number 12345, Invalid number in Precipitation Amount "
                                "(columns 52-56): '<A0>12.5'";
    const struct
    {
        const char* name;
        QByteArray log;
        bool bWiderThanOpened;
        bool bAllShown;
    } cases[] = {
        {"short lines", "\tRecord Number 3, bad date\n\tRecord Number 9, bad id\n", false, true},
        {"error lines", "Import File Name: /data/wx/452918.fw13\n" + wideLine + "\n" + wideLine + "\n", true,
         true},
        {"a line past the screen", "\t" + QByteArray(4000, 'x') + "\n", true, false},
    };
    for (const auto& c : cases) {
        WriteFile(Path("VTL00000.txt"), c.log);
        CRichDialog dialog;
        // Taken before the log is loaded, as the width that the viewer may grow from but never
        // fall below.
        const int opened = dialog.width();
        dialog.m_strFile = Path("VTL00000.txt");
        dialog.OnInitDialog();
        QTextEdit* edit = dialog.m_wndRichEdit;
        // Measures the longest line in the edit box's own font. The assertion after the loop then
        // confirms that the case is what its name says with the fonts of this machine; otherwise
        // the width checks would prove nothing.
        int widest = 0;
        for (const QString& line : QString::fromUtf8(c.log).split(QLatin1Char('\n')))
            widest = std::max(widest, QFontMetrics(edit->font()).horizontalAdvance(line));
        ASSERT_EQ(widest > opened, c.bWiderThanOpened) << c.name;
        // The dialog has to be shown and its events handled before its frame and the scroll bar's
        // range are settled.
        dialog.show();
        Flush();
        EXPECT_EQ(dialog.width() > opened, c.bWiderThanOpened) << c.name;
        EXPECT_GE(dialog.width(), opened) << c.name;
        // A horizontal maximum of 0 means there is nothing to scroll to, so all the lines are
        // shown whole.
        EXPECT_EQ(edit->horizontalScrollBar()->maximum() == 0, c.bAllShown) << c.name;
        ASSERT_TRUE(dialog.screen()) << c.name;
        EXPECT_LE(dialog.frameGeometry().width(), dialog.screen()->availableGeometry().width()) << c.name;
        dialog.close();
    }
}

TEST_F(SmallWindowsTest, LogViewerOfAMissingLogIsEmpty)
{
    CRichDialog dialog;
    dialog.m_strFile = Path("none.txt");
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.m_wndRichEdit->toPlainText().isEmpty());
}

TEST_F(SmallWindowsTest, LogPrintsOnAsManyPagesAsItNeeds)
{
    const struct
    {
        int lines;
        bool morePages;
    } cases[] = {{3, false}, {400, true}};
    for (const auto& c : cases) {
        QByteArray log;
        for (int i = 0; i < c.lines; ++i)
            log += "\tRecord Number " + QByteArray::number(i) + ", rejected\n";
        WriteFile(Path("log.txt"), log);
        CRichDialog dialog;
        dialog.m_strFile = Path("log.txt");
        dialog.OnInitDialog();
        QPrinter printer(QPrinter::ScreenResolution);
        // Printing goes to a PDF file in the test's folder, so no real printer is needed. PrintTo
        // returns the number of pages: 3 lines must fit on one, 400 must not.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path("log.pdf"));
        const int pages = dialog.PrintTo(printer);
        EXPECT_EQ(printer.docName(), QStringLiteral("VTL Import Error Log"));
        if (c.morePages)
            EXPECT_GT(pages, 1) << c.lines;
        else
            EXPECT_EQ(pages, 1) << c.lines;
    }
}

// Gives each test a database with the rows 1 to 6 and an open recordset for the dialog to delete
// from. As the values equal the record numbers at the start, the numbers that remain show directly
// which records went.
class DelRecsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_db.Open(Path("rows.vtdb"), Database::OpenMode::Create);
        m_db.ExecuteSQL(QStringLiteral("CREATE TABLE numbers (n INTEGER)"));
        for (int i = 1; i <= 6; ++i)
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO numbers VALUES (%1)").arg(i));
        m_set = std::make_unique<NumberSet>(&m_db);
        m_set->Open();
    }
    void TearDown() override
    {
        // The recordset holds a pointer to the database, so it goes before the database is closed.
        m_set.reset();
        m_db.Close();
        ShellTest::TearDown();
    }

    // Reads the table through a recordset of its own, so the answer comes from the stored rows and
    // not from what m_set already holds.
    std::vector<long> Left()
    {
        NumberSet set(&m_db);
        set.Open();
        std::vector<long> left;
        for (; !set.IsEOF(); set.MoveNext())
            left.push_back(set.m_n);
        return left;
    }

    // Declared before m_set so that it is destroyed after it.
    Database m_db;
    std::unique_ptr<NumberSet> m_set;
};

TEST_F(DelRecsTest, DeletesTheChosenRangeAfterTheWarning)
{
    const struct
    {
        const char* start;
        const char* end;
        long expectedEnd;
        std::vector<long> left;
    } cases[] = {
        {"3", "3", 3, {1, 2, 4, 5, 6}},
        {"3", "5", 5, {1, 2, 6}},
        {"5", "99", 6, {1, 2, 3, 4}}, // cut to the last row, and the warning says so
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        // The case before has deleted rows, so the table is filled again, and m_set must requery
        // to see the new rows.
        m_db.ExecuteSQL(QStringLiteral("DELETE FROM numbers"));
        for (int i = 1; i <= 6; ++i)
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO numbers VALUES (%1)").arg(i));
        m_set->Requery();
        m_boxes.clear();
        // The arguments after the recordset are the number of records, the current record, which
        // fills both boxes at first, and 1 to delete the rows here; with 0 the dialog just returns
        // the range.
        CDelRecsDialog dialog(nullptr, m_set.get(), 6, 2, 1);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Delete Records"));
        EXPECT_EQ(dialog.m_startEdit->text(), QStringLiteral("2"));
        EXPECT_EQ(dialog.m_endEdit->text(), QStringLiteral("2"));
        dialog.m_startEdit->setText(QString::fromLatin1(c.start));
        dialog.m_endEdit->setText(QString::fromLatin1(c.end));
        // No answer is queued for the warning, and an unscripted box counts as OK, so the deletion
        // goes ahead.
        dialog.OnOK();
        ASSERT_EQ(m_boxes.size(), 1u);
        // The start is expected as typed but the end as cut: 5 and 99 give "records 5 thru 6".
        EXPECT_EQ(m_boxes[0].text,
                  QStringLiteral("Permanently Delete records %1 thru %2?\nWARNING: This action is "
                                 "permanent!")
                      .arg(QString::fromLatin1(c.start))
                      .arg(c.expectedEnd));
        EXPECT_EQ(m_boxes[0].buttons, MsgButtons::OkCancel);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.m_nEnd, c.expectedEnd);
        EXPECT_EQ(Left(), c.left);
    }
}

// Record numbers are read as whole numbers by the one reader in the user's
// locale: a text it refuses is said, naming the box, and nothing is asked or
// deleted; a number is never rounded.
TEST_F(DelRecsTest, TypedRecordNumbersAreReadByTheOneReader)
{
    // A text with two readings is refused, not guessed: in en_US "3,117" is grouped thousands or a
    // mistyped decimal, and in de_DE "1.000" likewise. An empty start gets the same range message
    // as 0. A start past the last record is an error, although an end past it is merely cut.
    const struct
    {
        const char* locale;
        const char* start;
        const char* end;
        const char* said;
    } cases[] = {
        {"en_US", "3,117", "4", "Start Record: \"3,117\" may be 3117 or 3.117: type one of them."},
        {"C", "1.5", "3", "Start Record: \"1.5\" is not a whole number."},
        {"de_DE", "2", "1.000", "End Record: \"1.000\" may be 1000 or 1,000: type one of them."},
        {"en_US", "2", "abc", "End Record: \"abc\" is not a number."},
        {"C", "", "3", "ERROR: Start record must be from 1 to 6."},
        {"C", "0", "3", "ERROR: Start record must be from 1 to 6."},
        {"C", "7", "9", "ERROR: Start record must be from 1 to 6."},
    };
    // A default-constructed QLocale is the current default, kept here to be put back after the
    // loop.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " [" + c.start + "] [" + c.end + "]");
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        m_boxes.clear();
        CDelRecsDialog dialog(nullptr, m_set.get(), 6, 2, 1);
        dialog.OnInitDialog();
        dialog.m_startEdit->setText(QString::fromLatin1(c.start));
        dialog.m_endEdit->setText(QString::fromLatin1(c.end));
        dialog.OnOK();
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text.toStdString(), c.said);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // As no case deletes anything, the six rows serve all of them without being refilled.
        EXPECT_EQ(Left(), (std::vector<long>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(dialog.m_startEdit->text(), QString::fromLatin1(c.start)); // kept as typed
    }
    QLocale::setDefault(before);
}

// A whole number written in the user's locale is the record it says.
TEST_F(DelRecsTest, AWholeNumberInTheUsersLocaleIsTheRecord)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    CDelRecsDialog dialog(nullptr, m_set.get(), 6, 2, 1);
    dialog.OnInitDialog();
    // In German the comma is the decimal sign, so "2,0" is exactly 2 and is accepted; the blanks
    // around the 3 are ignored. The warning shows the numbers read, not the text typed.
    dialog.m_startEdit->setText(QStringLiteral("2,0"));
    dialog.m_endEdit->setText(QStringLiteral(" 3 "));
    dialog.OnOK();
    // Put back before the first assertion that could leave the test early.
    QLocale::setDefault(before);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text,
              QStringLiteral("Permanently Delete records 2 thru 3?\nWARNING: This action is permanent!"));
    EXPECT_EQ(Left(), (std::vector<long>{1, 4, 5, 6}));
}

TEST_F(DelRecsTest, AnEndBeforeTheStartIsRefusedAndCancelDeletesNothing)
{
    CDelRecsDialog dialog(nullptr, m_set.get(), 6, 1, 1);
    dialog.OnInitDialog();
    dialog.m_startEdit->setText(QStringLiteral("4"));
    dialog.m_endEdit->setText(QStringLiteral("2"));
    dialog.OnOK();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text,
              QStringLiteral("ERROR: End record can not be less than start record."));
    EXPECT_EQ(dialog.m_endEdit->text(), QStringLiteral("2")); // kept as typed

    // The refusal left the dialog open, so the same dialog is corrected to 4 thru 5. This time the
    // warning appears as the second box, and it is cancelled.
    dialog.m_endEdit->setText(QStringLiteral("5"));
    m_answers.push_back(IDCANCEL);
    dialog.OnOK();
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Left().size(), 6u);
}

TEST_F(DelRecsTest, WithOneRowTheFieldsAreFixedAndThatRowGoes)
{
    m_db.ExecuteSQL(QStringLiteral("DELETE FROM numbers WHERE n > 1"));
    m_set->Requery();
    // With a single record there is no range to choose: the boxes are disabled, yet OnOK still
    // takes record 1 from them.
    CDelRecsDialog dialog(nullptr, m_set.get(), 1, 1, 1);
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.m_startEdit->isEnabled());
    EXPECT_FALSE(dialog.m_endSpin->isEnabled());
    EXPECT_EQ(dialog.m_startEdit->text(), QStringLiteral("1"));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Left().empty());
}

TEST_F(DelRecsTest, ReturningTheRangeOnlyLeavesTheRowsToTheCaller)
{
    // The last argument is 0, so OnOK leaves its result in m_nStart and m_nEnd. The start was not
    // typed and is still the current record, 2.
    CDelRecsDialog dialog(nullptr, m_set.get(), 6, 2, 0);
    dialog.OnInitDialog();
    dialog.m_endEdit->setText(QStringLiteral("4"));
    dialog.OnOK();
    EXPECT_EQ(dialog.m_nStart, 2);
    EXPECT_EQ(dialog.m_nEnd, 4);
    EXPECT_EQ(Left().size(), 6u);
}

TEST_F(SmallWindowsTest, AboutBoxShowsTheVersionWithTheBuildDate)
{
    CAboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Vantrel"));
    auto* version = dialog.findChild<QLabel*>(QStringLiteral("1610"));
    ASSERT_TRUE(version);
    // Compared with the program's own build date, so the test holds for any build.
    EXPECT_EQ(version->text(), QStringLiteral("VT+5.0 build ") + theApp.m_strBuildDate);
}
