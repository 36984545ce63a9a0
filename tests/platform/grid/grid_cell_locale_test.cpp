// A number the program put in a grid cell is shown in the user's locale, as
// the cell's editor shows it and the one reader reads it back.
#include "platform/grid/GridCtrl.h"
#include "platform/text/TypedNumber.h"

#include <QLocale>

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
