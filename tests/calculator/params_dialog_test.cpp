/*
 * Exercises the fuel model parameters dialog and its grid: rows added, removed and cleared, the
 * table's way through the settings record and file, and the keys and clicks a cell accepts. Rows
 * enter either as a user adds them, with Choose and then OnAddToTable, or directly with
 * AddFuelModelRow. A new dialog fills its grid from Settings() and its destruction writes the rows
 * back, so the order in which record, dialog and file are handled matters.
 */
#include "calc_fixture.h"

#include "calculator/CFMParamsDlg.h"
#include "calculator/FMPViewCUG.h"
#include "platform/controls/CExtCheckBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

class ParamsDialog : public CalculatorTest
{
protected:
    static void Choose(CFMParamsDlg& dlg, char letter, bool use88)
    {
        // The entry is found by the first letter of its text; a letter that no entry starts with
        // gives index -1, which leaves the list without a choice.
        auto* list = static_cast<QComboBox*>(dlg.GetDlgItem(1136));
        list->setCurrentIndex(list->findText(QString(QLatin1Char(letter)), Qt::MatchStartsWith));
        static_cast<QCheckBox*>(dlg.GetDlgItem(1001))->setChecked(use88);
    }
    static void Key(FMPViewCUG* grid, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // sendEvent delivers before it returns, so the event may live on the stack and the grid
        // can be checked on the next line.
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(grid, &e);
    }
};

TEST_F(ParamsDialog, AddWithoutFuelModelComplains)
{
    CFMParamsDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Fuel Model Parameters");
    dlg.OnAddToTable();
    EXPECT_EQ(m_messages, QStringList{"Error: No Fuel Model selected!"});
    EXPECT_EQ(dlg.Grid()->GetNumberRows(), 0);
}

TEST_F(ParamsDialog, RowsShowTheFuelModelParameters)
{
    CFMParamsDlg dlg;
    FMPViewCUG* grid = dlg.Grid();
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Fuel\nModel");
    EXPECT_EQ(grid->model()->headerData(17, Qt::Horizontal).toString(), "\nDepth");
    Choose(dlg, 'G', false);
    dlg.OnAddToTable();
    Choose(dlg, 'G', true);
    dlg.OnAddToTable();
    Choose(dlg, 'V', true);
    dlg.OnAddToTable();
    ASSERT_EQ(grid->GetNumberRows(), 3);

    struct Expect
    {
        int row;
        const char* letter;
        double values[19]; // columns 1..19
    };
    // The two G rows differ in two columns only: column 1, the flag, goes from 0 to 1, and column
    // 8 from 0 to 5. V was added with the box checked but shows -1, so the choice does not apply
    // to it.
    const Expect rows[] = {
        {0,
         "G",
         {0, 2.5, 2, 5, 12, 0.5, 0.5, 0, 2000, 109, 30, 8, 2000, 1500, 8000, 25, 1, 0.4, 30}},
        {1,
         "G",
         {1, 2.5, 2, 5, 12, 0.5, 0.5, 5, 2000, 109, 30, 8, 2000, 1500, 8000, 25, 1, 0.4, 30}},
        {2,
         "V",
         {-1, 0.1, 0, 0, 0, 1.0, 0, 0, 2000, 109, 30, 8, 2000, 1500, 8000, 15, 1, 0.6, 108}},
    };
    for (const Expect& e : rows) {
        EXPECT_EQ(grid->QuickGetText(0, e.row), e.letter);
        // Column 0 holds the letter, so the number of column col sits at values[col - 1]. The
        // array has 19 entries; more than 20 grid columns would need it to grow.
        for (int col = 1; col < FMPViewCUG::kColumns; ++col)
            EXPECT_DOUBLE_EQ(grid->QuickGetNumber(col, e.row), e.values[col - 1])
                << "row " << e.row << " col " << col;
    }
}

TEST_F(ParamsDialog, RemoveAndClearTheTable)
{
    CFMParamsDlg dlg;
    FMPViewCUG* grid = dlg.Grid();
    for (char c : {'A', 'B', 'C'})
        dlg.AddFuelModelRow(c, 0);
    dlg.OnRemoveCurrent(); // no current row
    EXPECT_EQ(grid->GetNumberRows(), 3);
    // GotoCell takes the column first: this is column 4 of row 1, the row of B. After the removal
    // C moves up into row 1.
    grid->GotoCell(4, 1);
    dlg.OnRemoveCurrent();
    ASSERT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(grid->QuickGetText(0, 1), "C");

    dlg.show();
    dlg.OnClearTable();
    EXPECT_EQ(grid->GetNumberRows(), 0);
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Settings().m_nTableRows, 0);
    EXPECT_TRUE(Settings().m_pTableFuelModels.empty());
}

TEST_F(ParamsDialog, TableIsKeptThroughTheSettingsFile)
{
    // The count and the two vectors describe the same rows and must agree in length. They are set
    // before the dialog is made because its construction reads them.
    Settings().m_nTableRows = 2;
    Settings().m_pTableFuelModels = {'A', 'V'};
    Settings().m_pTable88Flags = {1, -1};
    {
        CFMParamsDlg dlg;
        ASSERT_EQ(dlg.Grid()->GetNumberRows(), 2);
        EXPECT_EQ(dlg.Grid()->QuickGetNumber(1, 0), 1);
        EXPECT_EQ(dlg.Grid()->QuickGetNumber(8, 0), 0.2) << "A's 1988 drought loading";
        EXPECT_EQ(dlg.Grid()->QuickGetNumber(1, 1), -1);
        dlg.AddFuelModelRow('Q', 1);
        // "Close" hides without saving; the destruction saves.
        dlg.show();
        dlg.accept();
        EXPECT_EQ(Settings().m_nTableRows, 2);
    }
    EXPECT_EQ(Settings().m_nTableRows, 3);
    ASSERT_TRUE(m_app->WriteSettings());

    // A new record replaces the filled one, so the values checked next can only have come from the
    // file.
    m_app->m_pSettings = std::make_unique<CalculatorSettings>();
    ASSERT_TRUE(m_app->ReadSettings());
    EXPECT_EQ(Settings().m_pTableFuelModels, (std::vector<char>{'A', 'V', 'Q'}));
    EXPECT_EQ(Settings().m_pTable88Flags, (std::vector<int>{1, -1, 1}));
    CFMParamsDlg dlg;
    ASSERT_EQ(dlg.Grid()->GetNumberRows(), 3);
    EXPECT_EQ(dlg.Grid()->QuickGetText(0, 2), "Q");
    EXPECT_EQ(dlg.Grid()->QuickGetNumber(1, 2), 1);
}

TEST_F(ParamsDialog, TabMovesAcrossRows)
{
    CFMParamsDlg dlg;
    dlg.show();
    FMPViewCUG* grid = dlg.Grid();
    for (char c : {'A', 'B'})
        dlg.AddFuelModelRow(c, 0);
    // Tab in the last column wraps to the first column of the next row, and Shift+Tab goes back
    // the same way.
    grid->GotoCell(FMPViewCUG::kColumns - 1, 0);
    Key(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->GetCurrentRow(), 1);
    EXPECT_EQ(grid->GetCurrentCol(), 0);
    Key(grid, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    EXPECT_EQ(grid->GetCurrentCol(), FMPViewCUG::kColumns - 1);
    // Shift+Tab can arrive as Key_Tab with the Shift modifier or as Key_Backtab; both have to step
    // backwards.
    Key(grid, Qt::Key_Backtab);
    EXPECT_EQ(grid->GetCurrentCol(), FMPViewCUG::kColumns - 2);
    // Nothing before the first row or after the last.
    grid->GotoCell(0, 0);
    Key(grid, Qt::Key_Backtab);
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    EXPECT_EQ(grid->GetCurrentCol(), 0);
    // Typing edits nothing and moves nowhere.
    Key(grid, Qt::Key_B);
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    EXPECT_EQ(grid->QuickGetText(0, 0), "A");
}

TEST_F(ParamsDialog, The88ColumnCannotBeToggled)
{
    CFMParamsDlg dlg;
    dlg.show();
    FMPViewCUG* grid = dlg.Grid();
    dlg.AddFuelModelRow('G', 1);
    const QModelIndex cell = grid->model()->index(0, 1);
    EXPECT_EQ(cell.data(CExtCheckBox::ExtendedStyleRole).toInt(), CExtCheckBox::UseAlign);
    const QRect r = grid->visualRect(cell);
    // The click is aimed at the middle of the box as it lies in the cell, so a false return means
    // that the click was refused and not that it missed.
    const CExtCheckBox::Box b =
        CExtCheckBox::BoxGeometry(r, CExtCheckBox::UseAlign, Qt::AlignCenter, true);
    EXPECT_FALSE(grid->CheckBox().OnLClicked(grid->model(), cell, r,
                                             {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}, false));
    // Column 1 of row 0 must be the current cell, since the key goes to the grid and not to a
    // cell. The flag has to stay 1.
    grid->GotoCell(1, 0);
    Key(grid, Qt::Key_Space);
    EXPECT_EQ(grid->QuickGetNumber(1, 0), 1);
}

} // namespace
