/*
 * Drives the batch options sheet through the shell's own commands and checks what its two pages
 * show and what the database holds afterwards. The fixture fills a project file while it is still
 * closed; a test then opens the project, opens the sheet, types into its fields and presses button
 * 1166 (OK) or 1167 (close). The outcome is read from the project file by path and compared as one
 * string covering both option tables, so a change to an option that should have stayed as it was
 * fails the test too.
 */
#include "shell/ShellFixture.h"

#include "batch/ui/CBatchPropSheet.h"
#include "database/common/TempReportFile.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CommandIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// A project whose options hold a run description, the prompt on, and
// auto-save output of 800 x 600 JPEG files in keep/.
class BatchSheetTest : public ShellTest
{
protected:
    // The report folder is remembered before Start(), and the options are written before any
    // document is open, so the sheet meets them as stored values. m_keep ends in a slash, the form
    // in which the folder is stored and shown.
    void SetUp() override
    {
        ShellTest::SetUp();
        // Opening the project points the report files into its folder.
        m_reportFolder = GetTempReportFolder();
        Start();
        m_path = MakeProject(QStringLiteral("b.vtdb"));
        QDir().mkpath(Path("keep"));
        m_keep = Path("keep") + QLatin1Char('/');
        Execute(m_path, QStringLiteral("UPDATE vtlBatchOptions SET runDesc = 'old text', PromptDesc = 1"));
        Execute(m_path, QStringLiteral("UPDATE vtlGraphOptions SET AutoSaveWidth = 800, AutoSaveHeight = 600, "
                                       "AutoSaveFileType = 2, AutoSaveLocation = '%1'")
                            .arg(m_keep));
    }

    // The report folder is put back last, once the shell is down; without that a later test would
    // start with the folder of this project.
    void TearDown() override
    {
        ShellTest::TearDown();
        SetTempReportFolder(m_reportFolder);
    }

    // Kept apart from SetUp() so that a test can change the options first or do without a project.
    // Boxes raised by the opening are dropped, so m_boxes then counts only what the sheet raises.
    void OpenProject()
    {
        ASSERT_NE(qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path)), nullptr);
        Flush();
        m_boxes.clear();
    }

    // Null when no sheet is open, since qobject_cast passes null through; tests read it after a
    // button press to see whether the sheet closed.
    CBatchPropSheet* Sheet() const { return qobject_cast<CBatchPropSheet*>(Main()->m_pBatchSheet.data()); }

    // Returns whichever sheet is there after the command, so with one already open the result is
    // that same sheet.
    CBatchPropSheet* Open(int command)
    {
        EXPECT_TRUE(Main()->QueryCommand(command).m_bEnabled);
        Main()->SendCommand(command);
        Flush();
        return Sheet();
    }

    // Sends key events instead of calling setText(), so the field treats the text as a user's
    // typing. An empty text just clears the field.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Finds the button by its object name. A failed ASSERT leaves only this helper, so the calling
    // test runs on after a missing button.
    void Press(CBatchPropSheet* sheet, const char* id)
    {
        auto* button = sheet->findChild<QPushButton*>(QString::fromLatin1(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        Flush();
    }

    // Gives, for example, "800 600 2 [<keep>/] old text|1". In SQLite a NULL operand makes the
    // whole concatenation NULL; ifnull prevents that for the folder and the description, and makes
    // NULL and empty compare alike.
    std::string Stored() const
    {
        return Query(m_path, QStringLiteral("SELECT AutoSaveWidth || ' ' || AutoSaveHeight || ' ' || "
                                            "AutoSaveFileType || ' [' || ifnull(AutoSaveLocation, '') || '] ' || "
                                            "(SELECT ifnull(runDesc, '') || '|' || PromptDesc FROM vtlBatchOptions) "
                                            "FROM vtlGraphOptions"))
            .toString()
            .toStdString();
    }
    // Builds the expected text in the layout of the query above, so the separators of the two must
    // change together.
    std::string Stored(const char* sizeAndType, const QString& folder, const char* general) const
    {
        return (QString::fromLatin1(sizeAndType) + QStringLiteral(" [") + folder + QStringLiteral("] ") +
                QString::fromLatin1(general))
            .toStdString();
    }

    QString m_path;
    QString m_reportFolder;
    QString m_keep;
};

} // namespace

TEST_F(BatchSheetTest, AutoSavePageStoresWhatWasTypedAndLeavesTheGeneralOptions)
{
    OpenProject();
    CBatchPropSheet* sheet = Open(Cmd::BatchAutosaveOptions);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Batch / Run Options"));
    EXPECT_EQ(sheet->m_pTabs->currentIndex(), 1);
    EXPECT_EQ(sheet->m_pWidth->text(), QStringLiteral("800"));
    EXPECT_EQ(sheet->m_pHeight->text(), QStringLiteral("600"));
    EXPECT_EQ(sheet->m_pFileType->currentText(), QStringLiteral("JPEG"));
    EXPECT_EQ(sheet->m_pFolder->text(), m_keep);
    // The other command only brings the open sheet forward, on its page.
    EXPECT_EQ(Open(Cmd::BatchGeneralOptions), sheet);
    EXPECT_EQ(sheet->m_pTabs->currentIndex(), 1);

    // Four digits at most: a fifth is refused at OK, which stores nothing.
    Type(sheet->m_pWidth, QStringLiteral("12345"));
    // An empty height is not refused: the second OK below stores 480 in its place.
    Type(sheet->m_pHeight, QString());
    sheet->m_pFileType->setCurrentIndex(sheet->m_pFileType->findText(QStringLiteral("GIF")));
    Type(sheet->m_pFolder, Path("images"));
    Press(sheet, "1166");
    EXPECT_EQ(Sheet(), sheet);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Width: Please enter an integer between 0 and 9999."));
    // Height, type and folder were edited as well, yet the one refused field keeps all of them
    // from being stored.
    EXPECT_EQ(Stored(), Stored("800 600 2", m_keep, "old text|1"));
    m_boxes.clear();
    Type(sheet->m_pWidth, QStringLiteral("1234"));
    Press(sheet, "1166");
    EXPECT_EQ(Sheet(), nullptr);
    // The width as typed, 480 for the empty height, 1 for GIF, and a slash added to the folder.
    EXPECT_EQ(Stored(), Stored("1234 480 1", Path("images/"), "old text|1"));

    // Again with the width at 0 and the folder emptied.
    sheet = Open(Cmd::BatchAutosaveOptions);
    ASSERT_NE(sheet, nullptr);
    Type(sheet->m_pWidth, QStringLiteral("0"));
    Type(sheet->m_pFolder, QString());
    Press(sheet, "1166");
    // Width 0 becomes 640, the height is the 480 stored before, and an empty folder stays empty
    // with no slash added.
    EXPECT_EQ(Stored(), Stored("640 480 1", QString(), "old text|1"));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(BatchSheetTest, GeneralPageStoresTheTrimmedDescriptionAndThePromptOnly)
{
    OpenProject();
    CBatchPropSheet* sheet = Open(Cmd::BatchGeneralOptions);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->m_pTabs->currentIndex(), 0);
    EXPECT_EQ(sheet->m_pRunDesc->text(), QStringLiteral("old text"));
    EXPECT_TRUE(sheet->m_pPrompt->isChecked());
    Type(sheet->m_pRunDesc, QStringLiteral("  fire season  "));
    // A check box reacts only over its indicator and label, so the click goes near the left edge;
    // the centre of a wide box could miss both.
    QTest::mouseClick(sheet->m_pPrompt, Qt::LeftButton, {}, QPoint(6, sheet->m_pPrompt->height() / 2));
    EXPECT_FALSE(sheet->m_pPrompt->isChecked());
    Press(sheet, "1166");
    EXPECT_EQ(Sheet(), nullptr);
    EXPECT_EQ(Stored(), Stored("800 600 2", m_keep, "fire season|0"));
}

TEST_F(BatchSheetTest, CloseStoresNothingButTheSizesAPageFilledIn)
{
    // With zero sizes stored, the auto-save page fills in 640 x 480 when it is turned to.
    Execute(m_path, QStringLiteral("UPDATE vtlGraphOptions SET AutoSaveWidth = 0, AutoSaveHeight = 0"));
    OpenProject();
    CBatchPropSheet* sheet = Open(Cmd::BatchGeneralOptions);
    ASSERT_NE(sheet, nullptr);
    Type(sheet->m_pRunDesc, QStringLiteral("new text"));
    sheet->m_pTabs->setCurrentIndex(1);
    EXPECT_EQ(sheet->m_pWidth->text(), QStringLiteral("640"));
    EXPECT_EQ(sheet->m_pHeight->text(), QStringLiteral("480"));
    Type(sheet->m_pWidth, QStringLiteral("999"));
    Type(sheet->m_pFolder, Path("elsewhere"));
    Press(sheet, "1167");
    EXPECT_EQ(Sheet(), nullptr);
    // The filled-in 640 x 480 is kept, while the typed 999, the new folder and the new description
    // are dropped.
    EXPECT_EQ(Stored(), Stored("640 480 2", m_keep, "old text|1"));
}

TEST_F(BatchSheetTest, WithoutAProjectThePagesAreEmptyAndOkClosesTheSheet)
{
    // OpenProject() is not called: the command is enabled even so, and Stored() can still read the
    // closed project by its path.
    CBatchPropSheet* sheet = Open(Cmd::BatchAutosaveOptions);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->m_pWidth->text().isEmpty());
    EXPECT_TRUE(sheet->m_pFolder->text().isEmpty());
    EXPECT_EQ(sheet->m_pFileType->currentIndex(), -1);
    Type(sheet->m_pWidth, QStringLiteral("300"));
    Press(sheet, "1166");
    EXPECT_EQ(Sheet(), nullptr);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Stored(), Stored("800 600 2", m_keep, "old text|1"));
}
