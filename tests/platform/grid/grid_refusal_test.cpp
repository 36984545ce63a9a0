// A value a grid refuses is said once the edit is over, in a real message
// box, whichever way the edit ends; the cell shows the value it kept.
#include "platform/feedback/Prompt.h"
#include "platform/grid/EditRefusal.h"
#include "platform/grid/GridCtrl.h"
#include "platform/grid/edit_endings.h"

#include <QApplication>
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

} // namespace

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
