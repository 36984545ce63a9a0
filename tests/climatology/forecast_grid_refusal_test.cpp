// A number the projection's weather grid cannot read is refused in words
// once the edit is over, in a real message box, whichever way the edit
// ends; the cell keeps its value.
#include "climatology/ui/CForecastGrids.h"
#include "platform/grid/edit_endings.h"

#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(ForecastGridRefusal, ANumberNotReadIsRefusedOnceAndTheCellKeepsItsValue)
{
    const TypedCell typed = {0, 1, "-", "\"-\""};
    EndEachWay(
        [&] {
            EditWindow w;
            w.widget = std::make_unique<QWidget>();
            auto* grid = new FxWxCUG(w.widget.get());
            (new QVBoxLayout(w.widget.get()))->addWidget(grid);
            grid->Setup();
            grid->AppendRow();
            grid->QuickSetNumber(1, 0, 75);
            w.grid = grid;
            w.shown = [grid] { return grid->QuickGetText(1, 0) + grid->model()->index(0, 1).data().toString(); };
            w.stored = [grid] {
                GridCell cell;
                grid->GetCell(1, 0, cell);
                return QString::number(cell.GetNumber());
            };
            return w;
        },
        typed);
}
