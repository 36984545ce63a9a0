// A value a grid refuses is said once the edit is over, in a real message
// box, whichever way the edit ends; the cell shows the value it kept.
#include "platform/feedback/Prompt.h"
#include "platform/grid/EditRefusal.h"
#include "platform/grid/GridCtrl.h"
#include "platform/grid/edit_endings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Two rows: a whole count, a number with two decimals.
class CountGrid : public GridCtrl
{
public:
    using GridCtrl::GridCtrl;
    enum { kCount, kAmount };

    void OnSetup() override
    {
        SetNumberCols(2);
        QuickSetText(kCount, -1, QStringLiteral(" Count "));
        QuickSetText(kAmount, -1, QStringLiteral("Amount"));
        AppendRow();
        AppendRow();
        QuickSetNumber(kCount, 0, 7);
        QuickSetNumber(kAmount, 0, 2.5);
    }
    bool OnEditStart(int col, long, GridNumericEdit*& editor) override
    {
        m_numeric.SetMaxDecimalPlaces(col == kCount ? 0 : 2);
        editor = &m_numeric;
        return true;
    }
    GridNumericEdit m_numeric;
};

// Number columns edited in the plain editor: one shown with two decimals,
// one marked as holding numbers.
class PlainNumberGrid : public GridCtrl
{
public:
    using GridCtrl::GridCtrl;
    enum { kMin, kValue };

    void OnSetup() override
    {
        SetNumberCols(2);
        QuickSetText(kMin, -1, QStringLiteral("Min"));
        QuickSetText(kValue, -1, QStringLiteral("Value"));
        GridCell cell;
        GetColDefault(kMin, cell);
        cell.decimals = 2;
        SetColDefault(kMin, cell);
        GetColDefault(kValue, cell);
        cell.numeric = true;
        SetColDefault(kValue, cell);
        AppendRow();
    }
    // Types text over the cell's own and ends the edit with Enter.
    void Type(int col, const QString& text)
    {
        ASSERT_TRUE(StartEdit(col, 0));
        auto* editor = qobject_cast<QLineEdit*>(indexWidget(currentIndex()));
        ASSERT_TRUE(editor);
        editor->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
    }
};

} // namespace

// A number column reads what is typed as a number or refuses it in words,
// by its column: a cell holding a number and an emptied one alike.
TEST(GridRefusal, ANumberColumnTakesANumberWhateverItsCellHolds)
{
    const struct
    {
        const char* locale;
        bool emptied; // the cell emptied first, else holding 4
        const char* typed;
        double number; // -1: refused
        const char* words;
    } cases[] = {
        {"C", true, "abc", -1, "\"abc\" is not a number."},
        {"C", false, "abc", -1, "\"abc\" is not a number."},
        {"C", true, "0,5", 0.5, ""},
        {"C", true, "1,500", -1, "\"1,500\" may be 1500 or 1.500"},
        {"en_US", true, "1,500", -1, "\"1,500\" may be 1500 or 1.500"},
        {"en_US", true, "12,25", 12.25, ""},
        {"en_US", false, "1,5", 1.5, ""},
        {"de_DE", true, "1.000", -1, "\"1.000\" may be 1000 or 1,000"},
        {"de_DE", true, "1,5", 1.5, ""},
        {"de_DE", true, "x1", -1, "\"x1\" is not a number."},
    };
    ScriptedPrompt prompt;
    const ScopedPrompt scoped(&prompt);
    const QLocale before;
    for (const auto& c : cases) {
        for (const int col : {PlainNumberGrid::kMin, PlainNumberGrid::kValue}) {
            SCOPED_TRACE(std::string(c.locale) + " " + c.typed + (c.emptied ? " emptied" : " holding 4") +
                         " column " + std::to_string(col));
            QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
            PlainNumberGrid grid;
            grid.Setup();
            grid.show();
            grid.QuickSetNumber(col, 0, 4);
            if (c.emptied)
                grid.Type(col, QString());
            prompt.m_shown.clear();
            grid.Type(col, QLatin1String(c.typed));
            GridCell cell;
            grid.GetCell(col, 0, cell);
            if (c.number >= 0) {
                EXPECT_TRUE(prompt.m_shown.empty());
                EXPECT_TRUE(cell.hasNumber);
                EXPECT_EQ(cell.number, c.number);
                continue;
            }
            // Refused: the cell keeps what it held, and the column is named.
            EXPECT_EQ(cell.hasNumber, !c.emptied);
            EXPECT_EQ(cell.text, QString());
            if (!c.emptied) {
                EXPECT_EQ(cell.number, 4);
            }
            ASSERT_EQ(prompt.m_shown.size(), 1u);
            const QString heading = grid.QuickGetText(col, -1);
            EXPECT_TRUE(prompt.m_shown[0].text.startsWith(QStringLiteral("ERROR: %1: %2").arg(heading, QLatin1String(c.words))))
                << prompt.m_shown[0].text.toStdString();
        }
    }
    QLocale::setDefault(before);
}

TEST(GridRefusal, ARefusedValueIsSaidOnceAfterTheEditAndTheCellKeepsItsValue)
{
    const TypedCell cases[] = {
        {0, CountGrid::kCount, "-", "Count: \"-\""},
        {0, CountGrid::kAmount, ".", "Amount: \".\""},
    };
    for (const TypedCell& typed : cases) {
        EndEachWay(
            [&] {
                EditWindow w;
                w.widget = std::make_unique<QWidget>();
                auto* grid = new CountGrid(w.widget.get());
                (new QVBoxLayout(w.widget.get()))->addWidget(grid);
                grid->Setup();
                w.grid = grid;
                w.shown = [grid, typed] { return grid->model()->index(typed.row, typed.col).data().toString(); };
                w.stored = [grid, typed] {
                    GridCell cell;
                    grid->GetCell(typed.col, typed.row, cell);
                    return QString::number(cell.GetNumber());
                };
                return w;
            },
            typed);
    }
}

// The same words waiting are said once; words said with a context that has
// gone go to the prompt.
TEST(GridRefusal, WordsWaitForTheEventLoopAndAreSaidOnce)
{
    ScriptedPrompt prompt;
    const ScopedPrompt scoped(&prompt);
    QStringList heard;
    auto context = std::make_unique<QObject>();
    SayAfterEdit(QStringLiteral("a"), context.get(), [&](const QString& t) { heard << t; });
    SayAfterEdit(QStringLiteral("a"), context.get(), [&](const QString& t) { heard << t; });
    SayAfterEdit(QStringLiteral("b"), context.get(), [&](const QString& t) { heard << t; });
    EXPECT_TRUE(heard.isEmpty());
    context.reset();
    QApplication::processEvents();
    EXPECT_TRUE(heard.isEmpty());
    ASSERT_EQ(prompt.m_shown.size(), 2u);
    EXPECT_EQ(prompt.m_shown[0].text, "a");
    EXPECT_EQ(prompt.m_shown[1].text, "b");
}
