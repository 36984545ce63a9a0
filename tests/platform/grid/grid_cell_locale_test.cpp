// A number the program put in a grid cell is shown in the user's locale, as
// the cell's editor shows it and the one reader reads it back.
#include "platform/feedback/Prompt.h"
#include "platform/grid/GridCtrl.h"
#include "platform/grid/GridNumericEdit.h"
#include "platform/grid/RecordsetTableModel.h"
#include "platform/grid/edit_endings.h"
#include "platform/text/TypedNumber.h"
#include "platform/text/shown_numbers.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

TEST(GridCellLocale, ANumberIsShownAsTheUserWritesIt)
{
    const struct
    {
        const char* locale;
        double number;
        int decimals;
        const char* shown;
    } cases[] = {
        {"de_DE", 12.5, 2, "12,50"},
        {"de_DE", 1234.5, -1, "1234,5"},
        {"en_US", 1234.5, 1, "1234.5"},
        {"C", 12.5, 2, "12.50"},
        {"de_DE", -0.25, 2, "-0,25"},
    };
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.shown);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        GridCtrl grid;
        grid.SetNumberCols(1);
        GridCell column;
        grid.GetColDefault(0, column);
        column.decimals = c.decimals;
        grid.SetColDefault(0, column);
        grid.SetNumberRows(1);
        grid.QuickSetNumber(0, 0, c.number);
        const QString shown = grid.model()->data(grid.model()->index(0, 0), Qt::DisplayRole).toString();
        EXPECT_EQ(shown.toStdString(), c.shown);
        // What is shown reads back as the number.
        double read = 0;
        EXPECT_TRUE(ReadTypedNumber(shown, read));
        EXPECT_DOUBLE_EQ(read, c.number);
    }
    QLocale::setDefault(before);
}

// Every number a grid shows, in every locale Qt knows, comes back through
// its editor's keys and the one reader as the number shown.
TEST(GridCellLocale, EveryNumberShownInEveryLocaleReadsBack)
{
    const QLocale before;
    for (const QLocale& locale : shown_numbers::AllLocales()) {
        QLocale::setDefault(locale);
        const QRegularExpression keys(
            QRegularExpression::anchoredPattern(GridNumericEdit().Pattern()));
        const std::string name = locale.name().toStdString();
        for (const double value : shown_numbers::kValues) {
            for (const int decimals : {-1, 0, 2}) {
                const char format = decimals < 0 ? 'g' : 'f';
                shown_numbers::ExpectReadsBack(
                    keys, RecordsetTableModel::NumberText(value, decimals),
                    shown_numbers::AsShown(value, format, decimals < 0 ? 6 : decimals),
                    name + " recordset cell " + std::to_string(decimals));
                GridCell cell;
                cell.decimals = decimals;
                cell.SetNumber(value);
                shown_numbers::ExpectReadsBack(
                    keys, cell.DisplayText(),
                    shown_numbers::AsShown(value, format, decimals < 0 ? 15 : decimals),
                    name + " grid cell " + std::to_string(decimals));
            }
        }
    }
    QLocale::setDefault(before);
}

namespace {

// A cell of each editor: the numeric editor with two decimals, and the
// plain one of a number column showing as many digits as the number has.
class LocaleNumberGrid : public GridCtrl
{
public:
    using GridCtrl::GridCtrl;
    enum { kEdit, kPlain };

    void OnSetup() override
    {
        SetNumberCols(2);
        GridCell cell;
        GetColDefault(kEdit, cell);
        cell.decimals = 2;
        SetColDefault(kEdit, cell);
        GetColDefault(kPlain, cell);
        cell.numeric = true;
        SetColDefault(kPlain, cell);
        AppendRow();
    }
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override
    {
        if (col == kEdit)
            editor = &m_numeric;
        return GridCtrl::OnEditStart(col, row, editor);
    }
    GridNumericEdit m_numeric;
};

} // namespace

// A number cell opened and closed with no key typed keeps its number, in
// the locales that write signs with direction marks, blank groups, groups
// of their own and exponent symbols.
TEST(GridCellLocale, ACellOpenedAndClosedKeepsItsNumber)
{
    const struct
    {
        int col;
        double number;
    } cells[] = {
        {LocaleNumberGrid::kEdit, -12.25},     {LocaleNumberGrid::kEdit, -1234567.75},
        {LocaleNumberGrid::kPlain, -12.25},    {LocaleNumberGrid::kPlain, -1234567.75},
        {LocaleNumberGrid::kPlain, 1.5e20},    {LocaleNumberGrid::kPlain, -1.5e-7},
        {LocaleNumberGrid::kPlain, 0.1 + 0.2}, // more digits than shown
    };
    ScriptedPrompt prompt;
    const ScopedPrompt scoped(&prompt);
    const QLocale before;
    for (const char* name :
         {"he_IL", "ar_EG", "fa_IR", "ur_PK", "sv_SE", "fr_FR", "es_ES", "uk_UA", "de_DE", "C"}) {
        QLocale::setDefault(QLocale(QLatin1String(name)));
        for (const auto& c : cells) {
            for (const EditEnd end : {EditEnd::Enter, EditEnd::Tab}) {
                SCOPED_TRACE(std::string(name) + " column " + std::to_string(c.col) + " " +
                             QString::number(c.number).toStdString() +
                             (end == EditEnd::Enter ? " Enter" : " Tab"));
                QWidget window;
                auto* grid = new LocaleNumberGrid(&window);
                (new QVBoxLayout(&window))->addWidget(grid);
                grid->Setup();
                grid->QuickSetNumber(c.col, 0, c.number);
                window.show();
                QApplication::processEvents();
                prompt.m_shown.clear();
                ASSERT_TRUE(grid->StartEdit(c.col, 0));
                auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
                ASSERT_TRUE(editor);
                EXPECT_EQ(grid->CurrentNumericEdit() != nullptr, c.col == LocaleNumberGrid::kEdit);
                EXPECT_EQ(editor->text(), grid->model()->index(0, c.col).data().toString());
                EndEdit(end, editor, nullptr, &window);
                EXPECT_FALSE(grid->indexWidget(grid->model()->index(0, c.col)));
                GridCell cell;
                grid->GetCell(c.col, 0, cell);
                EXPECT_TRUE(cell.hasNumber);
                EXPECT_EQ(cell.number, c.number);
                EXPECT_TRUE(prompt.m_shown.empty()) << prompt.m_shown.front().text.toStdString();
            }
        }
    }
    QLocale::setDefault(before);
}
