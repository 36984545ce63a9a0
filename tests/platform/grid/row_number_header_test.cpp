/*
 * Checks that FitRowNumberHeader keeps a table's row number column just wide enough for its
 * largest number, and that frozen columns stay beside it as rows come and go. Events are processed
 * after each change and before measuring, so that pending layout work is done.
 */
#include "platform/grid/RecordsetTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Room the header needs beyond its text: its margins and grid line.
constexpr int kSlack = 24;

// Measured in the header's own font, so the limits hold whatever font the machine uses.
int TextWidth(const QTableView& view, int number)
{
    return view.verticalHeader()->fontMetrics().horizontalAdvance(QString::number(number));
}

} // namespace

TEST(RowNumberHeader, IsAsWideAsItsLargestNumberWhateverTheGridsWidth)
{
    for (const int rows : {0, 1, 9, 10, 366, 3653, 100000}) {
        for (const int width : {400, 1600}) {
            QStandardItemModel model(rows, 3);
            QTableView view;
            view.setModel(&model);
            view.resize(width, 300);
            FitRowNumberHeader(&view);
            view.show();
            QApplication::processEvents();
            // An empty grid is measured as if it had one row.
            const int text = TextWidth(view, std::max(rows, 1));
            const int header = view.verticalHeader()->width();
            EXPECT_GE(header, text) << rows << " rows, grid " << width;
            EXPECT_LE(header, text + kSlack) << rows << " rows, grid " << width;
        }
    }
}

TEST(RowNumberHeader, FollowsRowsAddedAndRemovedAndKeepsFrozenColumnsBesideIt)
{
    QStandardItemModel model(9, 4);
    QTableView view;
    view.setModel(&model);
    view.resize(600, 300);
    QTableView* frozen = FreezeLeadingColumns(&view, 1);
    FitRowNumberHeader(&view);
    FitRowNumberHeader(&view); // twice: still one refit per change
    view.show();
    QApplication::processEvents();
    const int narrow = view.verticalHeader()->width();

    // 9 + 99991 makes 100000 rows, from one digit to six.
    model.insertRows(9, 99991);
    QApplication::processEvents();
    const int wide = view.verticalHeader()->width();
    EXPECT_GE(wide, TextWidth(view, 100000));
    EXPECT_LE(wide, TextWidth(view, 100000) + kSlack);
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(frozen->x(), wide + view.frameWidth());

    // Leaves 5 rows. That is one digit again, as with the first 9, so the width must return
    // exactly to where it began.
    model.removeRows(5, 99995);
    QApplication::processEvents();
    EXPECT_EQ(view.verticalHeader()->width(), narrow);
    EXPECT_EQ(frozen->x(), narrow + view.frameWidth());
}
