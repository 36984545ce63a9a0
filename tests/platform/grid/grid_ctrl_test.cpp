/*
 * Drives a live grid with key, mouse and context-menu events and checks what its cells store, show
 * and announce. One grid subclass sets up five columns of different kinds and, through the grid's
 * virtual hooks, picks the numeric editor, answers notices and records what it hears for the tests
 * to read. A typical editing test shows the grid, appends a row, starts an edit, acts on the
 * editor widget and commits, then reads the cell back. Events are sent directly, so results can be
 * checked at once; work the grid puts off needs the event loop to run first. The default locale,
 * the colour dialog hook and Qt's message handler are shared by the whole process, so tests that
 * change them put the old ones back.
 */
#include "platform/controls/CExtCheckBox.h"
#include "platform/grid/GridCtrl.h"
#include "platform/grid/GridDateTimeType.h"
#include "platform/ui/ColorDialog.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One call of OnCellTypeNotify, copied so that a test can read it after the call's parameter is
// gone.
struct Notice
{
    long type;
    int col;
    long row;
    long msg;
    QString text;
};

// Columns: 0 read-only text, 1 drop list, 2 number (2 decimals, numeric
// editor of 2 whole and 1 fraction digits), 3 date, 4 check box.
class TestGrid : public GridCtrl
{
public:
    // Setup runs here, in the subclass's own constructor, because a virtual call from the base
    // constructor would not reach the OnSetup below. By then the members are built, so OnSetup may
    // hand out their addresses. The five columns of 80 take 400 of the 600 pixels, which leaves
    // the cells in view for clicks.
    TestGrid()
    {
        resize(600, 200);
        Setup();
    }

    void OnSetup() override
    {
        // The cell types are registered first because the column defaults below store the numbers
        // returned here.
        m_nCheck = AddCellType(&m_check);
        m_nDate = AddCellType(&m_date);
        SetNumberCols(5);
        for (int col = 0; col < 5; ++col) {
            // Row -1 is the heading row, so column 2 is headed "H2".
            QuickSetText(col, -1, QStringLiteral("H%1").arg(col));
            SetColWidth(col, 80);
        }
        // One cell serves all five columns: it is loaded with a column's default, changed and
        // written back, so properties not named here stay as the grid had them.
        GridCell cell;
        GetColDefault(0, cell);
        cell.readOnly = true;
        SetColDefault(0, cell);
        GetColDefault(1, cell);
        cell.cellType = kCellTypeDropList;
        cell.choices = QStringLiteral("A - One\nB - Two\nV - Five");
        SetColDefault(1, cell);
        GetColDefault(2, cell);
        cell.decimals = 2;
        // A mark that OnEditStart looks for: the numeric editor goes to cells with this param, not
        // to a fixed column number.
        cell.param = 1001;
        SetColDefault(2, cell);
        GetColDefault(3, cell);
        cell.cellType = m_nDate;
        SetColDefault(3, cell);
        GetColDefault(4, cell);
        cell.cellType = m_nCheck;
        cell.extStyle = CExtCheckBox::UseAlign;
        SetColDefault(4, cell);
        // Puts column 0 in the separate view over the left edge, which the heading menu test looks
        // for.
        LockColumns(1);
    }

    // Chooses the editor before the base class starts the edit, since the base receives that
    // choice through the reference. The digit limits are set again at each such start because one
    // m_numeric serves all cells with the mark.
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override
    {
        m_starts.push_back(col);
        GridCell cell;
        GetCell(col, row, cell);
        if (cell.param == 1001) {
            m_numeric.SetMaxWholeDigits(2);
            m_numeric.SetMaxDecimalPlaces(1);
            editor = &m_numeric;
        }
        return GridCtrl::OnEditStart(col, row, editor);
    }

    // Answers for the grid's owner. When a date cell asks for its display text, the answer goes
    // back through param, so March 15 becomes "03/15". The notice is stored after that, so its
    // text is the answer and not what came in.
    int OnCellTypeNotify(long type, int col, long row, long msg, GridNotifyParam& param) override
    {
        if (msg == kNotifyDateDisplayText)
            param.text = QString::fromStdString(param.date.Format("%m/%d"));
        m_notices.push_back({type, col, row, msg, param.text});
        return 1;
    }

    void OnHeadingMenuStart(int col, QMenu& menu) override
    {
        // The item's data carries the column, so a menu built for heading 2 reports 102 and a
        // mix-up of columns would show in the recorded command.
        menu.addAction(QStringLiteral("Sort &Ascending"))->setData(100 + col);
    }
    void OnHeadingMenuCommand(int col, int item) override { m_headingCommands.push_back({col, item}); }

    // The widget open in the current cell, or null when there is none. It follows the current
    // cell, so moving that cell changes the answer.
    QWidget* Editor() const { return indexWidget(currentIndex()); }
    bool Editing() const { return state() == EditingState; }
    // Ends an edit without a key. The value is written first, while the editor is still open, and
    // NoHint keeps the view from moving on to edit another cell.
    void Commit(QWidget* editor)
    {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

    CExtCheckBox m_check;
    GridDateTimeType m_date;
    GridNumericEdit m_numeric;
    // Both numbers are -1 until OnSetup has registered the types.
    int m_nCheck = -1;
    int m_nDate = -1;
    std::vector<int> m_starts;
    std::vector<Notice> m_notices;
    std::vector<std::pair<int, int>> m_headingCommands;
};

// Sends one key press straight to the widget, whatever has the focus, and returns once it is
// handled. There is no release. The key code drives commands such as Backspace, while the text is
// what a line editor inserts.
void Type(QWidget* w, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

// Clicks the middle of a cell. The events go to the viewport, because an item view takes its mouse
// input there and visualRect is in its coordinates. The release names no held buttons, as the left
// one is up by then.
void ClickCell(GridCtrl& grid, int col, long row)
{
    const QModelIndex index = grid.model()->index(static_cast<int>(row), col);
    const QPointF p = grid.visualRect(index).center();
    QWidget* vp = grid.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, p, vp->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, vp->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(vp, &release);
}

} // namespace

TEST(GridCtrl, CellsTakeTheirColumnPropertiesAndShowNumbersWithItsDecimals)
{
    TestGrid grid;
    EXPECT_EQ(grid.QuickGetText(2, -1), "H2");
    grid.AppendRow();
    // The column's two decimals cut 3.14159 to "3.14" for display, or "3,14" where the locale
    // writes a comma.
    grid.QuickSetNumber(2, 0, 3.14159);
    GridCell cell;
    ASSERT_TRUE(grid.GetCell(2, 0, cell));
    EXPECT_TRUE(cell.hasNumber);
    // In the user's locale.
    const QString shown = QStringLiteral("3.14").replace(QLatin1Char('.'), QLocale().decimalPoint());
    EXPECT_EQ(cell.DisplayText(), shown);
    EXPECT_EQ(grid.model()->index(0, 2).data().toString(), shown);
    EXPECT_EQ(cell.param, 1001);
    // Text wins over the number; a text reads as its leading number.
    grid.QuickSetText(0, 0, QStringLiteral("12x"));
    ASSERT_TRUE(grid.GetCell(0, 0, cell));
    EXPECT_TRUE(cell.readOnly);
    EXPECT_DOUBLE_EQ(cell.GetNumber(), 12.0);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST(GridCtrl, WidthZeroHidesAColumnAndAWidthShowsItAgain)
{
    TestGrid grid;
    grid.SetColWidth(3, 0);
    EXPECT_EQ(grid.GetColWidth(3), 0);
    EXPECT_TRUE(grid.isColumnHidden(3));
    grid.SetColWidth(3, 55);
    EXPECT_EQ(grid.GetColWidth(3), 55);
    // Hiding and showing a column must leave the count of locked columns alone.
    EXPECT_EQ(grid.GetLockedColumns(), 1);
}

TEST(GridCtrl, ReadOnlyCellStartsNoEditor)
{
    TestGrid grid;
    grid.AppendRow();
    EXPECT_FALSE(grid.StartEdit(0, 0));
    EXPECT_EQ(grid.Editor(), nullptr);
}

TEST(GridCtrl, TypingInADropListOpensItsListOnlyAChoiceChangesItAndIsAnnounced)
{
    TestGrid grid;
    // The list is a popup and its visibility is checked below, so the grid has to be on screen.
    grid.show();
    grid.AppendRow();
    grid.QuickSetText(1, 0, QStringLiteral("A - One"));
    grid.GotoCell(1, 0);
    // Sent to the grid, not to an editor, since none is open yet: the key itself must start the
    // edit.
    Type(&grid, Qt::Key_B, QStringLiteral("B"));
    // The list opens on the item typed; the cell keeps its value till a choice.
    auto* combo = qobject_cast<QComboBox*>(grid.Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(combo->view()->currentIndex().row(), 1);
    EXPECT_EQ(grid.QuickGetText(1, 0), "A - One");
    ASSERT_EQ(grid.m_notices.size(), 1u);
    EXPECT_EQ(grid.m_notices[0].msg, kNotifyDropListStart);
    // Closing the list and committing without a choice must leave the value alone, although "B -
    // Two" was the highlighted item.
    combo->hidePopup();
    grid.Commit(combo);
    EXPECT_EQ(grid.QuickGetText(1, 0), "A - One");
    // Dropped so that the counts below cover the second edit alone.
    grid.m_notices.clear();

    // Chosen as a user does: the list opens, Down twice, Enter.
    ASSERT_TRUE(grid.StartEdit(1, 0));
    combo = qobject_cast<QComboBox*>(grid.Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "A - One");
    // The list opens from the event loop after StartEdit has returned, so the loop must run before
    // the list can take keys.
    QApplication::processEvents();
    // The editor and its list go once the choice is taken.
    const QPointer<QAbstractItemView> list = combo->view();
    ASSERT_TRUE(list->isVisible());
    // The list starts on row 0, "A - One"; two steps down reach row 2, "V - Five". The cell must
    // not follow the highlight before Enter.
    Type(list, Qt::Key_Down, QString());
    Type(list, Qt::Key_Down, QString());
    EXPECT_EQ(grid.QuickGetText(1, 0), "A - One");
    Type(list, Qt::Key_Return, QString());
    QApplication::processEvents();
    // The list may already be deleted along with its editor, in which case the guarded pointer is
    // null; a hidden list is accepted too.
    EXPECT_TRUE(!list || !list->isVisible());
    EXPECT_EQ(grid.QuickGetText(1, 0), "V - Five");
    ASSERT_EQ(grid.m_notices.size(), 2u);
    EXPECT_EQ(grid.m_notices[0].msg, kNotifyDropListStart);
    EXPECT_EQ(grid.m_notices[1].msg, kNotifyDropListSelect);
    EXPECT_EQ(grid.m_notices[1].text, "V - Five");
    EXPECT_EQ(grid.m_notices[1].col, 1);
}

TEST(GridCtrl, NumericEditorKeepsToItsDigitLimits)
{
    struct Case
    {
        int whole, fraction;
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {3, 0, "999", true},  {3, 0, "1000", false}, {3, 0, "1.5", false},
        {2, 2, "12.34", true}, {2, 2, "12.345", false}, {2, 2, "123", false},
        {5, 0, "12345", true}, {5, 0, "123456", false}, {3, 2, "-40.5", true},
    };
    for (const Case& c : cases) {
        GridNumericEdit edit;
        edit.SetMaxWholeDigits(c.whole);
        edit.SetMaxDecimalPlaces(c.fraction);
        // Any of them may be typed; the cell's reading refuses in words.
        EXPECT_TRUE(edit.Accepts(QString::fromLatin1(c.text))) << c.text;
        // Typing and reading are judged apart: with limits 2 and 2, "12.345" may be typed, but
        // reading it gives no number and a reason. A reason must be present exactly when the
        // number is refused.
        const TypedNumberReading r = edit.Read(QString::fromLatin1(c.text));
        EXPECT_EQ(r.kind == TypedNumberReading::Number, c.ok) << c.text;
        EXPECT_EQ(r.why.isEmpty(), c.ok) << c.text;
    }

    TestGrid grid;
    grid.show();
    grid.AppendRow();
    ASSERT_TRUE(grid.StartEdit(2, 0));
    auto* line = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_NE(line, nullptr);
    // No key is dropped: "123.45" is not made 12.4 behind the user's back.
    for (const QChar c : QStringLiteral("123.45"))
        Type(line, Qt::Key(c.unicode()), QString(c));
    EXPECT_EQ(line->text(), "123.45");
    // Four Backspaces take "123.45" down to "12"; the point and the 4 then make "12.4", which fits
    // the column's two whole digits and one fraction digit.
    for (int i = 0; i < 4; ++i)
        Type(line, Qt::Key_Backspace, QString());
    EXPECT_EQ(line->text(), "12");
    Type(line, Qt::Key_Period, QStringLiteral("."));
    Type(line, Qt::Key_4, QStringLiteral("4"));
    grid.Commit(line);
    GridCell cell;
    grid.GetCell(2, 0, cell);
    EXPECT_DOUBLE_EQ(cell.GetNumber(), 12.4);
}

// A comma or a point typed is the fraction's mark where the text cannot be
// a grouped number, in any locale, never dropped ("5,5" is never 55); the
// cell keeps the text as typed.
TEST(GridCtrl, NumericEditorReadsEitherFractionMark)
{
    struct Case
    {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* typed;
    };
    const Case cases[] = {
        {QLocale::German, QLocale::Germany, "5,5"},
        {QLocale::German, QLocale::Germany, "5.5"},
        {QLocale::English, QLocale::UnitedStates, "5,5"},
        {QLocale::English, QLocale::UnitedStates, "5.5"},
    };
    // A default-built QLocale copies the current default, which is put back after the loop so that
    // later tests format numbers as before.
    const QLocale before;
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.language, c.territory));
        // Built after the default locale is set, so the grid and its editor work in the case's
        // locale from the start.
        TestGrid grid;
        grid.show();
        grid.AppendRow();
        ASSERT_TRUE(grid.StartEdit(2, 0));
        auto* line = qobject_cast<QLineEdit*>(grid.Editor());
        ASSERT_NE(line, nullptr);
        for (const QChar ch : QString::fromLatin1(c.typed))
            Type(line, Qt::Key(ch.unicode()), QString(ch));
        EXPECT_EQ(line->text(), QString::fromLatin1(c.typed));
        grid.Commit(line);
        GridCell cell;
        grid.GetCell(2, 0, cell);
        EXPECT_DOUBLE_EQ(cell.GetNumber(), 5.5) << c.typed;
        // The number is 5.5 in all four cases, yet a comma typed stays a comma in the cell's text.
        EXPECT_EQ(cell.text, QLatin1String(c.typed));
    }
    QLocale::setDefault(before);
}

TEST(GridCtrl, PickedDateKeepsItsYearAndTimeAndTakesTheOwnersText)
{
    TestGrid grid;
    grid.show();
    grid.AppendRow();
    // The shown text "01/01" holds neither the year nor 13:00, so an edit that rebuilt the date
    // from the text would lose both.
    DateTime stored(2008, 1, 1, 13, 0, 0);
    grid.QuickSetDate(3, 0, stored, QStringLiteral("01/01"));
    GridCell cell;
    grid.GetCell(3, 0, cell);
    EXPECT_EQ(cell.date, stored); // untouched: as stored

    ASSERT_TRUE(grid.StartEdit(3, 0));
    auto* picker = qobject_cast<QDateEdit*>(grid.Editor());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->date(), QDate(2008, 1, 1));
    // Only the day is picked here. The cell must end as 2008-03-15 13:00, with the time taken from
    // the stored date and the text from OnCellTypeNotify.
    picker->setDate(QDate(2008, 3, 15));
    grid.Commit(picker);
    grid.GetCell(3, 0, cell);
    EXPECT_EQ(cell.text, "03/15");
    EXPECT_EQ(cell.date, DateTime(2008, 3, 15, 13, 0, 0));
    ASSERT_FALSE(grid.m_notices.empty());
    EXPECT_EQ(grid.m_notices.back().msg, kNotifyDateDisplayText);
    EXPECT_EQ(grid.m_notices.back().type, grid.m_nDate);
}

TEST(GridCtrl, CheckBoxToggleStoresANumberAndNotifies)
{
    TestGrid grid;
    grid.show();
    grid.AppendRow();
    // Starts from a known 0, so a single Space must give exactly 1.
    grid.QuickSetNumber(4, 0, 0);
    grid.GotoCell(4, 0);
    Type(&grid, Qt::Key_Space, QStringLiteral(" "));
    GridCell cell;
    grid.GetCell(4, 0, cell);
    EXPECT_DOUBLE_EQ(cell.GetNumber(), 1.0);
    ASSERT_FALSE(grid.m_notices.empty());
    EXPECT_EQ(grid.m_notices.back().type, grid.m_nCheck);
    EXPECT_EQ(grid.m_notices.back().msg, CExtCheckBox::kCheckBoxSet);
}

TEST(GridCtrl, CellsComeFromAnotherDataSource)
{
    // Two rows of text, read-only beyond them.
    class Source : public GridDataSource
    {
    public:
        // The source lives in the test and is declared before the grid, so it outlasts the grid
        // that points to it.
        long GetNumRows() const override { return 2; }
        bool GetCell(int col, long row, GridCell& cell) const override
        {
            // Row comes before column in this text, while the grid's calls take column first:
            // QuickGetText(2, 1) gives "r1c2".
            cell.text = QStringLiteral("r%1c%2").arg(row).arg(col);
            return true;
        }
        bool SetCell(int col, long row, const GridCell& cell) override
        {
            // Records the write and stores nothing, so the test sees what the grid handed over,
            // column first.
            written.push_back(QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(cell.text));
            return true;
        }
        std::vector<QString> written;
    } source;

    TestGrid grid;
    grid.SetDataSource(&source);
    EXPECT_EQ(grid.GetNumberRows(), 2);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.QuickGetText(2, 1), "r1c2");
    grid.QuickSetText(1, 0, QStringLiteral("x"));
    ASSERT_EQ(source.written.size(), 1u);
    EXPECT_EQ(source.written[0], "1,0=x");
    // With no source the grid falls back to its own rows, and none were appended.
    grid.SetDataSource(nullptr);
    EXPECT_EQ(grid.GetNumberRows(), 0);
}

TEST(GridCtrl, ColorButtonClickTakesTheChosenColourOrKeepsItsOwn)
{
    TestGrid grid;
    GridCell cell;
    grid.GetColDefault(2, cell);
    cell.cellType = kCellTypeColorButton;
    grid.SetColDefault(2, cell);
    grid.AppendRow();
    grid.show();

    std::vector<QColor> offered;
    QColor answer;
    // Stands in for the colour dialog. It notes the colour offered, then acts as a cancel while
    // answer is invalid and as a choice otherwise. It refers to locals of this test, so the
    // previous hook must be back before they go.
    const ColorDialogHook previous = SetColorDialogHook([&](QColor& c) {
        offered.push_back(c);
        if (!answer.isValid())
            return false;
        c = answer;
        return true;
    });

    // Cancelled: no colour yet, the window colour was offered, nothing heard.
    ClickCell(grid, 2, 0);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], grid.palette().color(QPalette::Base));
    EXPECT_FALSE(grid.QuickGetBackColor(2, 0).isValid());
    EXPECT_TRUE(grid.m_notices.empty());

    // From here the hook accepts: the same click now stores magenta as the cell's background and
    // sends one notice.
    answer = QColor(255, 0, 255);
    ClickCell(grid, 2, 0);
    EXPECT_EQ(grid.QuickGetBackColor(2, 0), answer);
    EXPECT_EQ(grid.model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), answer);
    ASSERT_EQ(grid.m_notices.size(), 1u);
    EXPECT_EQ(grid.m_notices[0].msg, kNotifyColorChosen);
    EXPECT_EQ(grid.m_notices[0].col, 2);

    // The cell's own colour is offered next; cancelling keeps it.
    answer = QColor();
    ClickCell(grid, 2, 0);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[2], QColor(255, 0, 255));
    EXPECT_EQ(grid.QuickGetBackColor(2, 0), QColor(255, 0, 255));

    // A read-only colour cell opens nothing.
    grid.GetColDefault(2, cell);
    // The row already exists, so this also checks that a change to the column's default reaches
    // its cells; the count of offers stays at three.
    cell.readOnly = true;
    grid.SetColDefault(2, cell);
    ClickCell(grid, 2, 0);
    EXPECT_EQ(offered.size(), 3u);
    SetColorDialogHook(previous);
}

namespace {

// Collects Qt's warnings about editors while it lives.
struct WarningTrap
{
    // The list is static and outlives each trap, so it is emptied before the handler goes in.
    WarningTrap() { s_warnings.clear(); m_old = qInstallMessageHandler(&Handler); }
    ~WarningTrap() { qInstallMessageHandler(m_old); }
    // Qt takes a plain function here, which is why the list is static. Debug and info messages are
    // ignored, and so is text without the word "editor". Nothing is passed on to the former
    // handler while the trap lives.
    static void Handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && text.contains(QLatin1String("editor")))
            s_warnings.push_back(text);
    }
    static inline QStringList s_warnings;
    QtMessageHandler m_old = nullptr;
};

// A key with no text, which acts as a command and inserts nothing.
void Key(QWidget* w, Qt::Key key)
{
    Type(w, key, QString());
}

// Gives -1 for a cell that holds no number, so a value kept merely as text fails the comparison.
// This works because the tests expect positive numbers.
double CellNumber(const GridCtrl& grid, int col, long row)
{
    GridCell cell;
    grid.GetCell(col, row, cell);
    return cell.hasNumber ? cell.number : -1.0;
}

} // namespace

TEST(GridCtrl, ARefusedEditLeavesTheOpenNumericEditorAsItWas)
{
    // Routes that ask for an edit while the cell's editor is open: a second
    // F2, and a second click followed by F4.
    const std::vector<std::vector<int>> routes = {{Qt::Key_F2, Qt::Key_F2}, {0, 0, Qt::Key_F4}};
    // In a route, 0 stands for a click on the cell and any other value is a key code. Each route
    // gets a fresh grid, so no editor is carried over.
    for (const auto& route : routes) {
        TestGrid grid;
        grid.show();
        grid.AppendRow();
        grid.QuickSetNumber(2, 0, 3.0);
        grid.GotoCell(2, 0);
        for (const int step : route) {
            if (step == 0)
                ClickCell(grid, 2, 0);
            else
                Key(&grid, Qt::Key(step));
        }
        auto* line = qobject_cast<QLineEdit*>(grid.Editor());
        ASSERT_NE(line, nullptr) << route.back();
        // The refused request must not clear the grid's record of its numeric editor, or the
        // refill below would lack that editor's settings.
        ASSERT_NE(grid.CurrentNumericEdit(), nullptr);
        EXPECT_TRUE(grid.Editing());
        // The cell changing behind the editor refills it with its settings.
        grid.QuickSetNumber(2, 0, 4.0);
        // With the refilled text selected, the first 5 replaces it and the second makes "55",
        // which just fits the two whole digits.
        line->selectAll();
        Type(line, Qt::Key_5, QStringLiteral("5"));
        Type(line, Qt::Key_5, QStringLiteral("5"));
        EXPECT_EQ(line->text(), "55");
        Key(line, Qt::Key_Return);
        EXPECT_EQ(grid.Editor(), nullptr);
        EXPECT_DOUBLE_EQ(CellNumber(grid, 2, 0), 55.0);
    }
}

TEST(GridCtrl, TheKeyTypedIntoASelectedCellStartsTheEdit)
{
    TestGrid grid;
    grid.show();
    grid.AppendRow();
    grid.QuickSetNumber(2, 0, 7.0);
    grid.GotoCell(2, 0);
    // This 4 must both open the editor and replace the 7. With the 2 that follows, the text is
    // "42", not "742" or "2".
    Type(&grid, Qt::Key_4, QStringLiteral("4"));
    auto* line = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_NE(line, nullptr);
    Type(line, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(line->text(), "42");
    Key(line, Qt::Key_Enter);
    EXPECT_DOUBLE_EQ(CellNumber(grid, 2, 0), 42.0);
}

TEST(GridCtrl, EnterOnAClosedDropListTakesTheChoiceAtOnce)
{
    // Declared before the grid, so it is still listening while the grid is torn down.
    WarningTrap trap;
    TestGrid grid;
    grid.show();
    grid.AppendRow();
    grid.QuickSetText(1, 0, QStringLiteral("A - One"));
    ASSERT_TRUE(grid.StartEdit(1, 0));
    auto* combo = qobject_cast<QComboBox*>(grid.Editor());
    ASSERT_NE(combo, nullptr);
    // Picks "B - Two" while the list is still closed: the event loop has not run since StartEdit,
    // so its delayed opening is pending.
    combo->setCurrentIndex(1);
    Key(combo, Qt::Key_Return);
    // Taken before anything else runs, and the editor is gone.
    EXPECT_EQ(grid.QuickGetText(1, 0), "B - Two");
    EXPECT_EQ(grid.Editor(), nullptr);
    // Runs the delayed opening and anything else queued, then the deferred deletes, which
    // processEvents leaves waiting. A second commit or close of the departed editor would show up
    // here as a warning or a changed cell.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid.QuickGetText(1, 0), "B - Two");
    EXPECT_TRUE(WarningTrap::s_warnings.isEmpty()) << WarningTrap::s_warnings.join('\n').toStdString();
}

TEST(GridCtrl, KeysTypedBeforeTheDropListOpensKeepTheirPick)
{
    TestGrid grid;
    grid.show();
    grid.AppendRow();
    grid.QuickSetText(1, 0, QStringLiteral("A - One"));
    ASSERT_TRUE(grid.StartEdit(1, 0));
    auto* combo = qobject_cast<QComboBox*>(grid.Editor());
    ASSERT_NE(combo, nullptr);
    // Typed before the delayed opening of the list has run.
    Type(combo, Qt::Key_V, QStringLiteral("V"));
    // Now the list opens. It must open on the item V picked, not on the cell's stored "A - One",
    // because Enter takes whatever is current in the list.
    QApplication::processEvents();
    ASSERT_TRUE(combo->view()->isVisible());
    Key(combo->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.QuickGetText(1, 0), "V - Five");
}

TEST(GridCtrl, EveryColumnHeadingOffersTheOwnersMenu)
{
    TestGrid grid;
    grid.show();
    grid.AppendRow();
    // Column 0 is locked: its heading belongs to the view over the left edge.
    QHeaderView* locked = nullptr;
    // The locked columns' view is found as the visible table view among the grid's children.
    for (QTableView* view : grid.findChildren<QTableView*>())
        if (view != &grid && view->isVisible())
            locked = view->horizontalHeader();
    ASSERT_NE(locked, nullptr);
    const std::pair<QHeaderView*, int> clicks[] = {{locked, 0}, {grid.horizontalHeader(), 2}};
    for (const auto& [header, col] : clicks) {
        // Set before the event is sent, because the menu runs its own event loop inside that call;
        // the timer fires there and presses Enter on the first item.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            menu->setActiveAction(menu->actions().value(0));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        });
        // Five pixels into the section and halfway down, in the heading viewport's own
        // coordinates, to which the event is sent.
        const QPoint at(header->sectionViewportPosition(col) + 5, header->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at));
        QApplication::sendEvent(header->viewport(), &event);
    }
    // Both headings report to the same grid with their own column: 0 with 100 from the locked
    // view, 2 with 102 from the main one.
    EXPECT_EQ(grid.m_headingCommands, (std::vector<std::pair<int, int>>{{0, 100}, {2, 102}}));
}
