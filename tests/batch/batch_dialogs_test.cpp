/*
 * Drives the batch and saved-run dialogs, and the database functions beneath them, by calling
 * their handlers directly and reading back widgets, grids and tables. Rows are inserted first,
 * then the recordsets are opened over them, then the dialog is built on those recordsets. Message
 * boxes go to a hook that records the text and takes its answer from a queue. Subclasses override
 * the confirmation step to record what it was asked and to refuse, so those tests stop short of
 * the action itself.
 */
#include "batch_fixture.h"

#include "batch/BatchEdit.h"
#include "batch/BatchOptions.h"
#include "batch/ui/CBatchManageDialog.h"
#include "batch/ui/CBatchRunsDialog.h"
#include "batch/ui/CBatchSavedRunMaintDialog.h"
#include "batch/ui/CRunRestoreDialog.h"
#include "batch/ui/SavedRunGrid.h"
#include "database/CBatchSet.h"
#include "database/CRunSaveViewSet.h"
#include "database/CRunsSet.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include <string>

using batchtest::BatchProject;

namespace {

// An inner join, so a run is listed only if it has a row in both tables. The order by runID lets
// tests that insert runs 1, 2, 3 address them as grid rows 0, 1, 2.
const QString kJoined = QStringLiteral(
    "SELECT *  FROM vtlRuns, vtlRunDescription WHERE vtlRuns.runID = vtlRunDescription.runID ORDER BY vtlRuns.runID");

// Saved runs with working sets, message boxes answered from a script.
class BatchDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With no scripted answer left, the box is answered with its first button, so only a test
        // that depends on a certain answer has to fill the queue. The hook captures this fixture,
        // which is why TearDown must put the previous one back before the fixture is destroyed.
        m_previous = SetMessageBoxHook([this](const QString& text, MsgButtons b, MsgIcon) {
            boxes << text;
            if (answers.empty())
                return FirstButton(b);
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    void TearDown() override { SetMessageBoxHook(m_previous); }

    // Writes both halves of a saved run, as the join needs them. The month names carry stray
    // blanks on purpose, so whatever shows them has to trim: "March    " must still come out as
    // "Mar". Any startMonth other than 3 is stored as June.
    void Run(int id, const QString& description, const QString& sig = QStringLiteral("ST1"), int startMonth = 6)
    {
        p.Insert("vtlRuns", {{"runID", id}, {"Description", description}, {"CreatedOn", QStringLiteral("2024/01/0%1-10:00:00").arg(id % 10)}});
        p.Insert("vtlRunDescription", {{"runID", id},
                                       {"SIG_Station", sig},
                                       {"StartYear", 2001},
                                       {"EndYear", 2010},
                                       {"StartMonth", startMonth == 3 ? QStringLiteral("March    ") : QStringLiteral("June")},
                                       {"EndMonth", QStringLiteral(" October")},
                                       {"StartDay", 1},
                                       {"EndDay", 31}});
    }

    BatchProject p;
    QStringList boxes;
    std::deque<int> answers;

private:
    MessageBoxHook m_previous;
};

// Records the confirmation instead of showing it.
class ScriptedRunsDialog : public CBatchRunsDialog
{
public:
    using CBatchRunsDialog::CBatchRunsDialog;
    // Returning false declines the confirmation, so OnOK can be called repeatedly on one dialog
    // and a test sees exactly which calls got past the checks.
    bool Confirm(const QString& description, int hidden) override
    {
        confirmed << description;
        hiddenCounts << hidden;
        return false;
    }
    QStringList confirmed;
    QList<int> hiddenCounts;
};

} // namespace

TEST_F(BatchDialogs, CreateNeedsADescriptionAndTwoMarkedRunsEditOne)
{
    Run(1, QStringLiteral("one"));
    Run(2, QStringLiteral("two"));
    // One mark is one short of what a new batch needs. The description is checked first: "x" is
    // too short and gives only the description error, while "xy" passes and brings up the error
    // about the runs.
    SetRunMark(*p.db(), 1, true);
    CRunSaveViewSet joined(p.db());
    joined.Open(Recordset::dynaset, kJoined);
    CRunsSet runs(p.db());
    runs.Open();

    ScriptedRunsDialog create(nullptr, p.ws.get(), &joined, &runs);
    create.m_pDescription->setText(QStringLiteral("x"));
    create.OnOK();
    create.m_pDescription->setText(QStringLiteral("xy"));
    create.OnOK();
    EXPECT_EQ(boxes, QStringList({QStringLiteral("ERROR: You must create a description for the new batch.\n"),
                                  QStringLiteral("ERROR: At least two (2) runs must be included in this batch.\n")}));
    EXPECT_TRUE(create.confirmed.isEmpty());

    p.Insert("vtlBatch", {{"batchID", 7}, {"Description", QStringLiteral("seven")}});
    // A batch number as the last argument opens that batch for editing. Only one run was marked
    // here, yet OnOK reaches Confirm, so the minimum of two runs applies to a new batch and not to
    // an edited one.
    ScriptedRunsDialog edit(nullptr, p.ws.get(), &joined, &runs, 7);
    EXPECT_EQ(edit.m_pDescription->text(), QStringLiteral("seven"));
    edit.OnOK();
    EXPECT_EQ(edit.confirmed, QStringList{QStringLiteral("seven")});
}

// Typed as a user types: each field stops at what its column holds
// (vtlBatch.Description 100, vtlRunDescription.SIG_Station 20,
// vtlRuns.Description 120), so what is shown is what is stored.
TEST_F(BatchDialogs, TextFieldsStopAtWhatTheirColumnsHold)
{
    Run(1, QStringLiteral("one"));
    Run(2, QStringLiteral("two"));
    SetRunMark(*p.db(), 1, true);
    SetRunMark(*p.db(), 2, true);
    p.Insert("vtlBatch", {{"batchID", 7}, {"Description", QStringLiteral("seven")}});
    CRunSaveViewSet joined(p.db());
    joined.Open(Recordset::dynaset, kJoined);
    CRunsSet runs(p.db());
    runs.Open();
    // Sends real key presses, so the field's own input handling decides what is accepted. The
    // letters cycle through a to z (i = 26 gives "a" again), and sendEvent delivers at once, so
    // the text can be read straight afterwards.
    const auto type = [](QLineEdit* edit, int count) {
        for (int i = 0; i < count; ++i) {
            const QString ch(QChar(u'a' + i % 26));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, ch);
            QApplication::sendEvent(edit, &press);
        }
    };
    // -1 stands for a new batch, 7 for editing the stored one. Both runs are marked above so that
    // the new batch also gets as far as Confirm.
    for (int batchID : {-1, 7}) {
        SCOPED_TRACE(batchID);
        ScriptedRunsDialog dlg(nullptr, p.ws.get(), &joined, &runs, batchID);
        const struct
        {
            QLineEdit* edit;
            int holds;
        } fields[] = {{dlg.m_pDescription, 100}, {dlg.m_pSigFilter, 20}, {dlg.m_pDescFilter, 120}};
        for (const auto& f : fields) {
            f.edit->clear();
            // 265 letters exceed the widest limit, 120, so each field has to cut the input off.
            type(f.edit, 265);
            EXPECT_EQ(f.edit->text().size(), f.holds) << f.edit->objectName().toStdString();
        }
        dlg.OnOK();
        ASSERT_EQ(dlg.confirmed.size(), 1);
        EXPECT_EQ(dlg.confirmed[0], dlg.m_pDescription->text());
    }
}

TEST_F(BatchDialogs, CheckBoxWritesTheMarkAndHiddenMarkedRunsAreCounted)
{
    Run(1, QStringLiteral("ridge north"));
    Run(2, QStringLiteral("O'Neil flats"));
    Run(3, QStringLiteral("ridge south"));
    CRunSaveViewSet joined(p.db());
    joined.Open(Recordset::dynaset, kJoined);
    CRunsSet runs(p.db());
    runs.Open();
    ScriptedRunsDialog create(nullptr, p.ws.get(), &joined, &runs);
    // OnCheck takes a grid row counted from 0, not a run ID.
    create.OnCheck(1); // run 2
    create.OnCheck(2); // run 3
    // The marks are in the database as soon as a box is clicked, before any OK.
    EXPECT_EQ(MarkedRuns(*p.db()), (std::vector<int>{2, 3}));

    // A quote in the filter lists the run whose description holds one.
    create.m_pDescFilter->setText(QStringLiteral("'"));
    create.OnFilterList();
    ASSERT_EQ(create.m_pGrid->Source().m_rows.size(), 1u);
    EXPECT_EQ(create.m_pGrid->Source().m_rows[0].runID, 2);
    create.m_pDescription->setText(QStringLiteral("Two runs"));
    create.OnOK();
    // Runs 2 and 3 are marked but the filter lists only run 2, so one marked run is hidden. It
    // still counts towards the two a new batch needs, otherwise Confirm would not have been
    // reached.
    EXPECT_EQ(create.hiddenCounts, QList<int>{1});
}

TEST_F(BatchDialogs, BatchesTakeTheNextFreeNumberAndRefuseAUsedDescription)
{
    Run(1, QStringLiteral("a"));
    Run(2, QStringLiteral("b"));
    p.Insert("vtlBatch", {{"batchID", 9}, {"Description", QStringLiteral("old")}});
    p.Insert("vtlBatch", {{"batchID", 4}, {"Description", QStringLiteral("older")}});
    SetAllRunMarks(*p.db(), true);
    int id = 0;
    EXPECT_EQ(CreateBatch(*p.db(), QStringLiteral("old"), &id), BatchWrite::DescriptionInUse);
    EXPECT_EQ(CreateBatch(*p.db(), QStringLiteral("new"), &id), BatchWrite::Written);
    // The new number is one above the highest in use, 9 + 1 = 10. The gap between 4 and 9 is not
    // filled.
    EXPECT_EQ(id, 10);
    EXPECT_EQ(BatchesOfRun(*p.db(), 2), std::vector<int>{10});

    SetRunMark(*p.db(), 1, false);
    // Saving makes the batch hold the runs marked now, so run 1 drops out. Batch 9 already has the
    // description "old", but a used description is refused only when a batch is created.
    EXPECT_EQ(SaveBatch(*p.db(), 10, QStringLiteral("old")), BatchWrite::Written);
    EXPECT_EQ(BatchesOfRun(*p.db(), 1), std::vector<int>{});
    EXPECT_EQ(SaveBatch(*p.db(), 11, QStringLiteral("x")), BatchWrite::BatchNotFound);

    MarkBatchRuns(*p.db(), 10);
    EXPECT_EQ(MarkedRuns(*p.db()), std::vector<int>{2});
    EXPECT_TRUE(DeleteBatch(*p.db(), 10));
    // The second call finds no batch 10 and says so by returning false. The first one also removed
    // the batch's links to its runs.
    EXPECT_FALSE(DeleteBatch(*p.db(), 10));
    EXPECT_EQ(BatchesOfRun(*p.db(), 2), std::vector<int>{});
}

TEST_F(BatchDialogs, MaintenanceListShowsBatchesAndAnnualFilter)
{
    Run(1, QStringLiteral("a"), QStringLiteral("ST1"), 3);
    Run(2, QStringLiteral("b"));
    // Only link rows are inserted, with no vtlBatch rows behind them, so the batch column has to
    // be built from the links alone.
    p.Insert("vtlBatchRuns", {{"batchID", 3}, {"runID", 1}});
    p.Insert("vtlBatchRuns", {{"batchID", 5}, {"runID", 1}});
    CRunMaintenanceManual manual(nullptr, p.db());
    SavedRunGrid& grid = *manual.m_pGrid;
    // The text is the number of batches followed by their IDs; a run in no batch shows a bare 0.
    EXPECT_EQ(grid.QuickGetText(8, 0), QStringLiteral("2 (3,5)"));
    EXPECT_EQ(grid.QuickGetText(8, 1), QStringLiteral("0"));
    // Months are cut to three letters and the start day is padded to two places, so day 1 gives
    // two blanks after "Mar".
    EXPECT_EQ(grid.QuickGetText(4, 0), QStringLiteral("Mar  1 - Oct 31"));
    GridCell heading;
    // Row -1 is the heading row.
    ASSERT_TRUE(grid.Source().GetCell(0, -1, heading));
    EXPECT_EQ(heading.text, QStringLiteral("Delete"));
}

TEST_F(BatchDialogs, ManualDeleteAsksAboutBatchesAndKeepsMarksAcrossSorts)
{
    Run(1, QStringLiteral("zeta"));
    Run(2, QStringLiteral("alpha"));
    Run(3, QStringLiteral("mid"));
    p.Insert("vtlBatchRuns", {{"batchID", 2}, {"runID", 1}});
    p.Insert("vtlBatchRuns", {{"batchID", 2}, {"runID", 3}});
    p.Insert("vtlBatch", {{"batchID", 2}, {"Description", QStringLiteral("b")}});
    // The row with runID 0 belongs to no saved run and has to outlive the deletion. It shares its
    // year with run 1's row, so the last count tells them apart.
    p.Insert("vtlOverlays", {{"runID", 0}, {"Year", 2003}});
    p.Insert("vtlOverlays", {{"runID", 1}, {"Year", 2003}});
    CRunMaintenanceManual manual(nullptr, p.db());
    manual.OnOK();
    EXPECT_EQ(boxes.back(), QStringLiteral("No runs selected to delete."));
    manual.ToggleMark(0); // run 1
    manual.ToggleMark(1); // run 2
    // Choosing a sort rebuilds the row order, and the mark must follow the run, not the row: run 1
    // moves from row 0 to row 2 and stays included.
    manual.m_pSort->setCurrentIndex(6); // Description: alpha, mid, zeta
    EXPECT_EQ(manual.m_pGrid->Source().m_rows[2].runID, 1);
    EXPECT_TRUE(manual.m_pGrid->Source().m_rows[2].included);
    // One answer is enough, because run 2 is in no batch and only run 1 raises the question.
    answers = {IDYES};
    manual.OnOK();
    EXPECT_TRUE(boxes.back().startsWith(QStringLiteral("Run 1 is included in the following batches:\n2\n")));
    CRunsSet runs(p.db());
    runs.Open();
    QList<int> left;
    for (; !runs.IsEOF(); runs.MoveNext())
        left << int(runs.m_runID);
    EXPECT_EQ(left, QList<int>{3});
    // Run 3 itself is kept but loses its link: deleting run 1 clears the links of batch 2 for its
    // other runs too.
    EXPECT_EQ(BatchesOfRun(*p.db(), 3), std::vector<int>{});
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlOverlays] WHERE [runID] > 0"), {}).toInt(), 0);
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlOverlays] WHERE [Year] = 2003"), {}).toInt(), 1);
}

TEST_F(BatchDialogs, SchemeComesFromTheRadioAndItsEdit)
{
    // With no options row stored, the dialog has to fall back to "none".
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [vtlBatchOptions]"), {});
    {
        CBatchSavedRunMaintDialog dialog(nullptr, p.db(), 1);
        EXPECT_TRUE(dialog.m_pNone->isChecked());
        dialog.m_pNumber->click();
        dialog.m_pNumberLimit->setText(QStringLiteral("50"));
        dialog.m_pRunSaving->setChecked(false);
        dialog.OnOK();
    }
    RunMaintenanceScheme s = ReadMaintenanceScheme(*p.db());
    // Scheme 0 is the limit by number, and its value comes from the edit beside that radio button.
    EXPECT_EQ(s.scheme, 0);
    EXPECT_EQ(s.value, 50);
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT [RunSaveOn] FROM [vtlOpts]"), {}).toInt(), 0);
    {
        CBatchSavedRunMaintDialog dialog(nullptr, p.db(), 0);
        // A new dialog object has only the database to start from, so this shows that the stored
        // scheme selects its radio button again.
        EXPECT_TRUE(dialog.m_pNumber->isChecked());
        dialog.m_pNone->click();
        dialog.OnOK();
    }
    s = ReadMaintenanceScheme(*p.db());
    // "None" is stored as scheme 2 with the value 1000; the 50 from the earlier scheme is not
    // carried over.
    EXPECT_EQ(s.scheme, 2);
    EXPECT_EQ(s.value, 1000);
    EXPECT_EQ(MaintenanceSchemeFrom(1, QString()).value, 0);
}

TEST_F(BatchDialogs, PurgeKeepsTheCurrentOverlays)
{
    Run(1, QStringLiteral("a"));
    p.Insert("vtlBatch", {{"batchID", 1}});
    p.Insert("vtlBatchRuns", {{"batchID", 1}, {"runID", 1}});
    p.Insert("vtlOverlays", {{"runID", 0}, {"Year", 2003}});
    p.Insert("vtlOverlays", {{"runID", 1}, {"Year", 2004}});
    PurgeAllRuns(*p.db());
    for (const char* table : {"vtlRuns", "vtlRunDescription", "vtlBatch", "vtlBatchRuns"})
        EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(QLatin1String(table)), {}).toInt(),
                  0)
            << table;
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlOverlays] WHERE [runID] > 0"), {}).toInt(), 0);
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlOverlays] WHERE [Year] = 2003"), {}).toInt(), 1);
    // Numbering starts at 1 again, since no saved run is left.
    EXPECT_EQ(CRunSave::GetNextRunID(p.db()), 1);
}

TEST(BatchOptions, TypedValuesAreStoredAsTheSheetTakesThem)
{
    // An empty width and a height of "0" both fall back to the defaults, 640 and 480. The folder
    // gains a closing slash, but an empty folder stays empty, as a slash alone would mean the root
    // folder.
    const BatchAutoSaveOptions o = AutoSaveOptionsFromText(QString(), QStringLiteral("0"), 2, QStringLiteral("/tmp/out"));
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.folder, QStringLiteral("/tmp/out/"));
    EXPECT_EQ(AutoSaveOptionsFromText(QStringLiteral("800"), QStringLiteral("600"), -1, QString()).folder, QString());
    BatchProject p;
    StoreBatchGeneralOptions(*p.db(), {QStringLiteral("  fire season  "), true});
    BatchGeneralOptions g;
    ASSERT_TRUE(ReadBatchGeneralOptions(*p.db(), g));
    EXPECT_EQ(g.runDesc, QStringLiteral("fire season"));
    EXPECT_TRUE(g.promptDesc);
}

namespace {

// Records the run that would be restored and declines, so the project stays as it is and several
// IDs can be tried on one dialog.
class ScriptedRestoreDialog : public CRunRestoreDialog
{
public:
    using CRunRestoreDialog::CRunRestoreDialog;
    bool ConfirmAndRestore(int runID) override
    {
        confirmed << runID;
        return false;
    }
    QList<int> confirmed;
};

} // namespace

TEST_F(BatchDialogs, TypedRunIdWinsOverTheCurrentRow)
{
    for (int id = 1; id <= 10; ++id)
        Run(id, QStringLiteral("run %1").arg(id));
    CRunSaveViewSet joined(p.db());
    joined.Open(Recordset::dynaset, kJoined);
    ScriptedRestoreDialog dialog(nullptr, &joined, p.ws.get());
    // The arguments are column, then row. From here "5" wins over the current row, "0" counts as
    // nothing typed and falls back to run 9, and "12" names no run, so it gives the error without
    // falling back.
    dialog.m_pGrid->GotoCell(0, 8); // run 9
    dialog.m_pRunID->setText(QStringLiteral("5"));
    dialog.OnOK();
    dialog.m_pRunID->setText(QStringLiteral("0"));
    dialog.OnOK();
    dialog.m_pRunID->setText(QStringLiteral("12"));
    dialog.OnOK();
    EXPECT_EQ(dialog.confirmed, (QList<int>{5, 9}));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("ERROR: A valid run ID was not selected.\n")});
    // Reverse twice: ascending again.
    dialog.OnReverseSort();
    EXPECT_EQ(dialog.m_pGrid->Source().m_rows.front().runID, 10);
    dialog.OnReverseSort();
    EXPECT_EQ(dialog.m_pGrid->Source().m_rows.front().runID, 1);
}

TEST_F(BatchDialogs, ATypedRunIdIsReadByTheOneReader)
{
    for (int id = 1; id <= 10; ++id)
        Run(id, QStringLiteral("run %1").arg(id));
    // The same characters can mean different things by locale. In de_DE the comma is the decimal
    // sign, so "5,0" is the whole number 5, while in en_US "1,000" could be read two ways and is
    // refused.
    const struct
    {
        const char* locale;
        const char* typed;
        int confirmed; // 0: refused
        const char* box;
    } cases[] = {
        {"en_US", "1,5", 0, "Run ID: \"1,5\" is not a whole number."},
        {"C", "7.5", 0, "Run ID: \"7.5\" is not a whole number."},
        {"en_US", "1,000", 0, "Run ID: \"1,000\" may be 1000 or 1.000: type one of them."},
        {"de_DE", "5,0", 5, ""},
    };
    // The default locale is shared by the whole program, so it is kept here and put back after the
    // loop; later tests would otherwise read numbers by de_DE rules. The checks in the loop are
    // EXPECTs, which do not leave the function early.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        CRunSaveViewSet joined(p.db());
        joined.Open(Recordset::dynaset, kJoined);
        ScriptedRestoreDialog dialog(nullptr, &joined, p.ws.get());
        dialog.m_pGrid->GotoCell(0, 8); // run 9, never the one meant
        dialog.m_pRunID->setText(QLatin1String(c.typed));
        boxes.clear();
        dialog.OnOK();
        EXPECT_EQ(dialog.confirmed, c.confirmed ? QList<int>{c.confirmed} : QList<int>{});
        EXPECT_EQ(boxes, *c.box ? QStringList{QLatin1String(c.box)} : QStringList{});
    }
    QLocale::setDefault(before);
}

TEST_F(BatchDialogs, ManagementSortsByTheChosenColumn)
{
    p.Insert("vtlBatch", {{"batchID", 1}, {"Description", QStringLiteral("b")}, {"CreatedOn", QStringLiteral("2024/01/02-00:00:00")}});
    p.Insert("vtlBatch", {{"batchID", 2}, {"Description", QStringLiteral("a")}, {"CreatedOn", QStringLiteral("2024/01/02-00:00:00")}});
    p.Insert("vtlBatch", {{"batchID", 3}, {"Description", QStringLiteral("a")}, {"CreatedOn", QStringLiteral("2024/01/01-00:00:00")}});
    CBatchSet batches(p.db());
    batches.m_strSort = QStringLiteral("[batchID]");
    batches.Open();
    CBatchManageDialog dialog(nullptr, &batches, p.ws.get());
    // Reads the batch IDs in column 0 from top to bottom, giving for example "2,3,1".
    const auto order = [&] {
        QStringList ids;
        for (long r = 0; r < dialog.m_pGrid->GetNumberRows(); ++r)
            ids << dialog.m_pGrid->QuickGetText(0, r);
        return ids.join(QLatin1Char(','));
    };
    struct Case
    {
        int col;
        bool descending;
        const char* ids;
    };
    // Column 1 is the description: 2 and 3 share "a" and precede 1 with "b". Column 2 is the
    // creation time: 3 is the earliest, and 2 stands before 1 at equal times, as it did after the
    // previous case. The last case leaves batch 1 in the top row, which the selection check below
    // relies on.
    for (const Case c : {Case{1, false, "2,3,1"}, Case{2, false, "3,2,1"}, Case{0, true, "3,2,1"}, Case{0, false, "1,2,3"}}) {
        dialog.SortBy(c.col, c.descending);
        EXPECT_EQ(order(), QString::fromLatin1(c.ids)) << c.col << c.descending;
    }
    EXPECT_EQ(dialog.SelectedBatch(), 1);
    dialog.OnRunClassic(); // no saved runs in the batch: nothing to make, the dialog closes
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
