// The candidates window's grid over a project made in the test.
#include "climatology/clim_fixture.h"

#include "database/CCandidateSet.h"
#include "fireanalysis/ui/CandidatesWindows.h"

#include "monkey.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using climtest::Project;

// Drives the candidates grid over three rows written to a project database and checks both what
// the grid shows and what gets stored. The fixture inserts the rows, opens a recordset on them and
// attaches a view to that recordset, so every test starts from the same three unsorted stations.
// Edits go in through the grid's model or its editor, and are then read back by a separate
// recordset or query, so a value that only reached the screen would fail.
class CandidatesGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Inserted out of order on purpose: the grid first shows B2 in row 0, and a sort then
        // visibly moves the rows.
        for (const char* s : {"B2", "A1", "C3"})
            p.Insert("vtlCandidates", {{"SIG_Station", QLatin1String(s)},
                                       {"StartYear", 2001},
                                       {"EndYear", 2010},
                                       {"FD_R2", 0.5},
                                       {"Comment", QStringLiteral("c ") + QLatin1String(s)}});
        doc = std::make_unique<CCandidatesDoc>();
        doc->m_pSet = std::make_unique<CCandidateSet>(p.db());
        doc->m_pSet->Open();
        view = new CCandidatesView;
        view->resize(800, 300);
        view->AttachGrid(doc->m_pSet.get());
    }
    // The view goes first, while the recordset it was attached to still lives in doc. The members
    // follow in reverse order, doc before the project whose database its recordset uses.
    void TearDown() override { delete view; }
    QString Cell(int col, long row) { return view->m_grid->QuickGetText(col, row); }

    Project p;
    std::unique_ptr<CCandidatesDoc> doc;
    CCandidatesView* view = nullptr;
};

TEST_F(CandidatesGrid, RowsSortAndCommentEdits)
{
    CandidatesCUG& grid = *view->m_grid;
    ASSERT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(Cell(0, 0), QStringLiteral("B2"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("2001 - 2010"));
    grid.OnMenuCommand(0, 32865); // descending
    EXPECT_EQ(Cell(0, 0), QStringLiteral("C3"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("A1"));
    // Only the Comment edits; an empty comment stores null.
    EXPECT_FALSE(grid.StartEdit(0, 1));
    // After the descending sort the rows are C3, B2, A1, so row 1 is B2 and row 2 is A1. The
    // model's index takes the row first, the other way round from Cell.
    grid.model()->setData(grid.model()->index(1, 22), QStringLiteral(" two, words "));
    grid.model()->setData(grid.model()->index(2, 22), QString());
    CCandidateSet check(p.db());
    check.m_strSort = QStringLiteral("[SIG_Station]");
    check.Open();
    EXPECT_TRUE(check.IsFieldNull(&check.m_Comment)); // A1
    check.MoveNext();
    EXPECT_EQ(check.m_Comment, QStringLiteral(" two, words")); // B2, as typed less its trailing blank
}

// Typed into the Comment editor: it stops at the 80 characters the column
// holds and Enter stores what it shows; a longer comment stored before is
// not cut by opening it.
TEST_F(CandidatesGrid, CommentEditorStopsAtWhatTheColumnHolds)
{
    CandidatesCUG& grid = *view->m_grid;
    // Gives null when the cell refuses to edit or its widget is no line edit, so callers assert
    // before using it.
    const auto editorOf = [&grid](long row) {
        return grid.StartEdit(22, row) ? qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex())) : nullptr;
    };
    QLineEdit* editor = editorOf(0);
    ASSERT_NE(editor, nullptr);
    editor->clear();
    // 85 key presses are five more than fit; the last five must leave the text unchanged.
    for (int i = 0; i < 85; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(editor, &press);
    }
    EXPECT_EQ(editor->text(), QString(80, QLatin1Char('x')));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // Lets work queued by the Enter key run before the database is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT Comment FROM vtlCandidates WHERE SIG_Station = 'B2'"), {})
                  .toString()
                  .toStdString(),
              std::string(80, 'x'));

    const QString old(100, QLatin1Char('o'));
    // Written by SQL to get 100 characters past the editor's limit of 80. The requery and
    // SetRecordset then bring the new text into the grid, where A1 is row 1 as inserted.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlCandidates SET Comment = ? WHERE SIG_Station = 'A1'"), {old});
    doc->m_pSet->Requery();
    view->SetRecordset(doc->m_pSet.get());
    editor = editorOf(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), old);
}

TEST_F(CandidatesGrid, SwitchesHideTheirGroups)
{
    view->ApplySwitches(1, 0, 1);
    EXPECT_EQ(view->m_grid->GetColWidth(12), 0);
    EXPECT_EQ(view->m_grid->GetColWidth(16), 0);
    EXPECT_GT(view->m_grid->GetColWidth(11), view->m_grid->GetColWidth(10));
    EXPECT_GT(view->m_grid->GetColWidth(17), 0);
    EXPECT_GT(view->m_grid->GetColWidth(22), view->m_grid->GetColWidth(11));
}

} // namespace

TEST_F(CandidatesGrid, KeysAndClicksNeverBreakTheGrid)
{
    // The view is not rebuilt between seeds, so each run starts from the state the one before
    // left.
    for (unsigned seed : monkey::Seeds()) {
        monkey::Monkey m(QStringLiteral("candidates"), seed);
        m.RunUntilSpent(view, monkey::Steps());
        EXPECT_EQ(view->m_grid->GetNumberRows(), 3) << m.Replay().toStdString();
    }
}
