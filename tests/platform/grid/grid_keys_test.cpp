// Enter and Esc in the cells of a grid that sits in a dialog with a default
// and a cancel button: the keys end the cell's edit and stay in the grid.
#include "platform/controls/CExtCheckBox.h"
#include "platform/grid/GridCtrl.h"
#include "platform/grid/GridDateTimeType.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

enum Col { kText, kNumber, kList, kDate, kCheck, kCols };

// One row: a text, a number (numeric editor), a drop list, a date and a
// check box cell.
class KindGrid : public GridCtrl
{
public:
    using GridCtrl::GridCtrl;

    void OnSetup() override
    {
        const int check = AddCellType(&m_check);
        const int date = AddCellType(&m_date);
        SetNumberCols(kCols);
        GridCell cell;
        GetColDefault(kNumber, cell);
        cell.decimals = 1;
        SetColDefault(kNumber, cell);
        GetColDefault(kList, cell);
        cell.cellType = kCellTypeDropList;
        cell.choices = QStringLiteral("A - One\nB - Two\nC - Three");
        SetColDefault(kList, cell);
        GetColDefault(kDate, cell);
        cell.cellType = date;
        SetColDefault(kDate, cell);
        GetColDefault(kCheck, cell);
        cell.cellType = check;
        cell.extStyle = CExtCheckBox::UseAlign;
        cell.alignment = Qt::AlignCenter;
        SetColDefault(kCheck, cell);
        for (int col = 0; col < kCols; ++col)
            SetColWidth(col, 60);
        AppendRow();
        QuickSetText(kText, 0, QStringLiteral("old"));
        QuickSetNumber(kNumber, 0, 7.0);
        QuickSetText(kList, 0, QStringLiteral("A - One"));
        QuickSetDate(kDate, 0, DateTime(2004, 4, 1, 0, 0, 0), QStringLiteral("04/01"));
        QuickSetNumber(kCheck, 0, 0.0);
    }

    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override
    {
        if (col == kNumber) {
            m_numeric.SetMaxWholeDigits(3);
            m_numeric.SetMaxDecimalPlaces(1);
            editor = &m_numeric;
        }
        return GridCtrl::OnEditStart(col, row, editor);
    }

    int OnCellTypeNotify(long, int, long, long msg, GridNotifyParam& param) override
    {
        if (msg == kNotifyDateDisplayText)
            param.text = QString::fromStdString(param.date.Format("%m/%d"));
        return 1;
    }

    QString Shown(int col) const { return model()->index(0, col).data().toString(); }
    double Number(int col) const
    {
        GridCell cell;
        GetCell(col, 0, cell);
        return cell.GetNumber();
    }

private:
    CExtCheckBox m_check;
    GridDateTimeType m_date;
    GridNumericEdit m_numeric;
};

// A dialog as the program's are: OK is the default button.
class GridDialog : public QDialog
{
public:
    GridDialog()
    {
        auto* layout = new QVBoxLayout(this);
        grid = new KindGrid(this);
        layout->addWidget(grid);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        grid->Setup();
        resize(420, 200);
    }
    KindGrid* grid;
};

// Where a key goes: the open list or calendar, else the focus.
QWidget* KeyTarget(QWidget* fallback)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : fallback;
}

void Press(QWidget* fallback, Qt::Key key)
{
    QTest::keyClick(KeyTarget(fallback), key);
    QApplication::processEvents();
}

void Typed(QWidget* fallback, const char* keys)
{
    for (const char* k = keys; *k; ++k) {
        QTest::keyClick(KeyTarget(fallback), *k);
        QApplication::processEvents();
    }
}

void ClickCell(GridCtrl& grid, int col)
{
    const QRect rect = grid.visualRect(grid.model()->index(0, col));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
    QApplication::processEvents();
}

struct KeyCase
{
    const char* name;
    int col;
    // How the user edits the cell once it is selected.
    std::function<void(KindGrid&)> edit;
    const char* afterEnter;
    const char* afterEsc;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

const KeyCase kCases[] = {
    {"text typed over", kText, [](KindGrid& g) { Typed(&g, "new"); }, "new", "old"},
    {"text after F2", kText,
     [](KindGrid& g) {
         Press(&g, Qt::Key_F2);
         Press(&g, Qt::Key_End);
         Typed(&g, "er");
     },
     "older", "old"},
    {"number typed over", kNumber, [](KindGrid& g) { Typed(&g, "42.5"); }, "42.5", "7.0"},
    {"drop list by typing", kList, [](KindGrid& g) { Typed(&g, "C"); }, "C - Three", "A - One"},
    {"drop list opened with F4", kList,
     [](KindGrid& g) {
         Press(&g, Qt::Key_F4);
         Press(&g, Qt::Key_Down);
     },
     "B - Two", "A - One"},
    {"drop list left closed", kList,
     [](KindGrid& g) {
         Press(&g, Qt::Key_F4);
         // The list closes unchosen; the box is still the cell's editor.
         QApplication::activePopupWidget()->close();
         QApplication::processEvents();
     },
     "A - One", "A - One"},
    {"date stepped", kDate,
     [](KindGrid& g) {
         Press(&g, Qt::Key_F2);
         Press(&g, Qt::Key_Up);
     },
     "05/01", "04/01"},
    {"date typed", kDate,
     [](KindGrid& g) {
         Press(&g, Qt::Key_F2);
         Typed(&g, "10");
     },
     "10/01", "04/01"},
};

class GridKeys : public testing::TestWithParam<KeyCase>
{
};

// What the cell shows after the edit: a number the program put there is
// shown in the user's locale, a typed text as typed.
QString Expected(const KeyCase& c, Qt::Key end)
{
    QString text = QLatin1String(end == Qt::Key_Return ? c.afterEnter : c.afterEsc);
    if (c.col == kNumber && end != Qt::Key_Return)
        text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

} // namespace

TEST_P(GridKeys, EnterKeepsEscDropsAndTheDialogStaysOpen)
{
    const KeyCase& c = GetParam();
    for (const Qt::Key end : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(end == Qt::Key_Return ? "Enter" : "Esc");
        GridDialog dialog;
        dialog.show();
        dialog.activateWindow();
        KindGrid& grid = *dialog.grid;
        grid.setFocus();
        ClickCell(grid, c.col);
        ASSERT_EQ(grid.GetCurrentCol(), c.col);
        c.edit(grid);
        ASSERT_NE(grid.indexWidget(grid.currentIndex()), nullptr) << "an editor is open";
        Press(&grid, end);
        EXPECT_EQ(grid.indexWidget(grid.currentIndex()), nullptr) << "the edit ended";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(grid.Shown(c.col), Expected(c, end));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        // The next key goes to the grid again, still not to the buttons.
        Press(&grid, end);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(grid.Shown(c.col), Expected(c, end));
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, GridKeys, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ')
                                     ch = '_';
                             return n;
                         });

// A check box takes its value at the toggle; Enter and Esc after it stay in
// the grid and leave the box as toggled.
TEST(GridKeys, ACheckBoxKeepsItsToggleAndTheDialogStaysOpen)
{
    for (const Qt::Key end : {Qt::Key_Return, Qt::Key_Escape}) {
        GridDialog dialog;
        dialog.show();
        dialog.activateWindow();
        KindGrid& grid = *dialog.grid;
        grid.setFocus();
        grid.GotoCell(kCheck, 0);
        Press(&grid, Qt::Key_Space);
        EXPECT_DOUBLE_EQ(grid.Number(kCheck), 1.0);
        Press(&grid, end);
        EXPECT_DOUBLE_EQ(grid.Number(kCheck), 1.0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
    }
}

namespace {

// Whether a line edit shows all its text: from its start to its end the
// cursor moves by the whole width of the text, so nothing scrolled away.
bool ShowsAllText(QLineEdit& line)
{
    const auto cursor = [&line](int at) {
        line.setCursorPosition(at);
        line.grab(); // lays the text out as painted
        return line.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    };
    const QRect start = cursor(0);
    const QRect end = cursor(int(line.text().size()));
    const int advance = line.fontMetrics().horizontalAdvance(line.text());
    return std::abs(end.center().x() - start.center().x() - advance) <= 1 && end.right() <= line.width();
}

} // namespace

// Narrow columns: each editor is as wide as what it shows, while typing too.
TEST(GridEditors, EveryEditorIsAtLeastAsWideAsItsText)
{
    const struct
    {
        const char* name;
        int col;
        Qt::Key start; // F2 or nothing: the keys start the edit
        const char* keys;
    } cases[] = {
        {"text", kText, Qt::Key_unknown, "a longer text than its cell"},
        {"number", kNumber, Qt::Key_unknown, "-123.4"},
        {"date", kDate, Qt::Key_F2, "10/30"},
        {"drop list", kList, Qt::Key_unknown, "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridDialog dialog;
        dialog.show();
        dialog.activateWindow();
        KindGrid& grid = *dialog.grid;
        for (int col = 0; col < kCols; ++col)
            grid.SetColWidth(col, 24);
        grid.setFocus();
        ClickCell(grid, c.col);
        if (c.start != Qt::Key_unknown)
            Press(&grid, c.start);
        Typed(&grid, c.keys);
        QWidget* editor = grid.indexWidget(grid.currentIndex());
        ASSERT_NE(editor, nullptr);
        const QRect cell = grid.visualRect(grid.currentIndex());
        EXPECT_EQ(editor->x(), cell.x()) << "it starts at its cell";
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // The closed box shows any of its items whole.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.frame = combo->hasFrame();
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i)
                EXPECT_GE(field.width(), combo->fontMetrics().horizontalAdvance(combo->itemText(i))) << i;
            continue;
        }
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (auto* picker = qobject_cast<QDateEdit*>(editor)) {
            EXPECT_EQ(picker->date(), QDate(2004, 10, 30));
            line = picker->findChild<QLineEdit*>();
        }
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), QLatin1String(c.keys));
        EXPECT_TRUE(ShowsAllText(*line)) << "the editor is " << editor->width() << " wide";
    }
}
