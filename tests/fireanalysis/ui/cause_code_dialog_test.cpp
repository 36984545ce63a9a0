// The cause code dialogs over a project made in the test.
#include "climatology/clim_fixture.h"

#include "database/CDOICauseSet.h"
#include "database/CStatCauseSet.h"
#include "fireanalysis/ui/CauseCodeDialogs.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using climtest::Project;

// Checks which cause codes the two dialogs let a user edit, add and delete, and what the database
// holds afterwards. The fixture puts one user code, 10/1, behind the built-in ones and shows the
// dialog over a recordset sorted by code. Tests act on the grid or call the dialog's handlers,
// then look the row up through a fresh recordset. Delete questions are answered from a list set
// beforehand, and the texts shown are kept for checking. The statistical cause test builds its own
// project and dialog.
class DoiDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears every general cause from 10 up, so that the row inserted next is the only one
        // there and, with the sort below, the last in the grid.
        p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [refDOICause] WHERE [GeneralCause] >= 10"));
        p.Insert("refDOICause", {{"GeneralCause", 10}, {"SpecificCause", 1}, {"Abbr", QStringLiteral("USER")},
                                 {"GeneralDescription", QStringLiteral("Mine")}});
        set = std::make_unique<CDOICauseSet>(p.db());
        set->m_strSort = QStringLiteral("[GeneralCause],[SpecificCause]");
        set->Open();
        dialog = std::make_unique<CDOICauseDialog>(nullptr, set.get());
        dialog->show();
        // The count before any change, not refreshed later: rows - 1 stays the index of 10/1, even
        // after a new code is added behind it.
        rows = dialog->m_dataSource.m_nRows;
    }
    QModelIndex Index(int col, long row) const { return dialog->m_grid->model()->index(int(row), col); }
    // Tells a missing row, a null field and a text apart by the markers. Any column name other
    // than Abbr reads GeneralDescription.
    QString Stored(const char* column)
    {
        CDOICauseSet check(p.db());
        check.m_strFilter = QStringLiteral("[GeneralCause] = 10 AND [SpecificCause] = 1");
        check.Open();
        if (check.IsEOF())
            return QStringLiteral("<none>");
        const QString name = QLatin1String(column);
        const QString* field = name == QLatin1String("Abbr") ? &check.m_Abbr : &check.m_GeneralDescription;
        return check.IsFieldNull(field) ? QStringLiteral("<null>") : *field;
    }

    Project p;
    std::unique_ptr<CDOICauseSet> set;
    std::unique_ptr<CDOICauseDialog> dialog;
    long rows = 0;
};

TEST_F(DoiDialog, OnlyUserCodesEditAndTextsAreStoredAsTyped)
{
    GridCtrl& grid = *dialog->m_grid;
    // Row 0 and the last row must differ, or the built-in and the user case would test the same
    // row.
    ASSERT_GT(rows, 1);
    // A built-in code (general cause 1) refuses its editor; the user row takes one.
    EXPECT_FALSE(grid.StartEdit(2, 0));
    ASSERT_TRUE(grid.StartEdit(4, rows - 1));
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 4);
    grid.model()->setData(Index(2, rows - 1), QStringLiteral("  Mine too"));
    EXPECT_EQ(Stored("GeneralDescription"), QStringLiteral("  Mine too"));
    // Leading blanks are kept as typed, but a text of blanks alone is stored as null.
    grid.model()->setData(Index(2, rows - 1), QStringLiteral("   "));
    EXPECT_EQ(Stored("GeneralDescription"), QStringLiteral("<null>"));
    // Column 0 never edits.
    EXPECT_FALSE(grid.StartEdit(0, rows - 1));
}

TEST_F(DoiDialog, NewNumbersAndDeleteAsksOnlyForUserCodes)
{
    // The new code takes the next specific cause, 10/2, and carries the abbreviation of 10/1.
    dialog->OnNew();
    EXPECT_EQ(dialog->m_dataSource.m_nRows, rows + 1);
    CDOICauseSet check(p.db());
    check.m_strFilter = QStringLiteral("[GeneralCause] = 10 AND [SpecificCause] = 2");
    check.Open();
    ASSERT_FALSE(check.IsEOF());
    EXPECT_EQ(check.m_Abbr, QStringLiteral("USER"));

    dialog->m_grid->GotoCell(0, 0); // general cause 1: nothing happens
    dialog->OnDelete();
    EXPECT_TRUE(p.prompt.m_shown.empty());

    // Used in order: the first delete is refused and must leave the row, the second removes it.
    // There is no GotoCell between them, so the current cell has to survive the refusal.
    p.prompt.m_answers = {IDNO, IDYES};
    dialog->m_grid->GotoCell(0, rows - 1); // 10/1
    dialog->OnDelete();
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("Delete DOI Cause Code \"USER\"?"));
    EXPECT_EQ(Stored("Abbr"), QStringLiteral("USER"));
    dialog->OnDelete();
    EXPECT_EQ(Stored("Abbr"), QStringLiteral("<none>"));
    // One added and one deleted: 10/2 remains in place of 10/1.
    EXPECT_EQ(dialog->m_dataSource.m_nRows, rows);
}

TEST(StatCauseDialog, FirstNineRowsAreProtected)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [refFStatisticalCause] WHERE [StatisticalCause] > 9"));
    CStatCauseSet set(p.db());
    set.Open();
    CStatCauseDialog dialog(nullptr, &set);
    dialog.show();
    dialog.OnNew();
    // Read after OnNew: nine codes remain from the delete above, and the new one makes ten. Index
    // 8 is thus the last protected row and index 9 the new code 10.
    const long rows = dialog.m_dataSource.m_nRows;
    ASSERT_EQ(rows, 10);
    EXPECT_FALSE(dialog.m_grid->StartEdit(1, 8));
    EXPECT_TRUE(dialog.m_grid->StartEdit(1, 9));
    dialog.m_grid->GotoCell(1, 8);
    dialog.OnDelete();
    EXPECT_TRUE(p.prompt.m_shown.empty());
    p.prompt.m_answers = {IDYES};
    dialog.m_grid->GotoCell(1, 9);
    dialog.OnDelete();
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("Delete Statistical Cause Code 10 (\"\")?"));
    EXPECT_EQ(dialog.m_dataSource.m_nRows, 9);
}

} // namespace
