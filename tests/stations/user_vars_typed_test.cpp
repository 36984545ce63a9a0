// The decimal places and bin size typed into the user variables grid are
// stored as the grid read them, in every locale.
#include "../climatology/clim_fixture.h"

#include "database/schema/UserVariableTables.h"
#include "stations/ui/CUserVarsDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <string>

using climtest::Project;

// Each case pairs a locale with a typed text and the value that saving must leave in the database.
// A comma counts as the decimal sign under C and en_US too, so "0,5" gives 0.5 and "2,25" gives
// 2.25, while "1e1" typed as a number of decimal places gives 10.
TEST(UserVarsTyped, ANumberTypedIsStoredAsTheGridReadIt)
{
    const struct
    {
        const char* locale;
        int col; // 2 decimal places, 3 bin size
        const char* typed;
        const char* sql;
        double stored;
    } cases[] = {
        {"C", 3, "0,5", "SELECT BinSize FROM vtlClimateOptions WHERE OptionType = 4", 0.5},
        {"en_US", 3, "2,25", "SELECT BinSize FROM vtlClimateOptions WHERE OptionType = 4", 2.25},
        {"de_DE", 3, "1,5", "SELECT BinSize FROM vtlClimateOptions WHERE OptionType = 4", 1.5},
        {"en_US", 2, "1e1", "SELECT Decimals FROM vtlUserVars", 10},
        {"de_DE", 2, "3,0", "SELECT Decimals FROM vtlUserVars", 3},
    };
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        // Set before the dialog exists, because widgets take the default locale in force when they
        // are created.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Project p;
        const auto has = [&p](const char* table) {
            return p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"),
                                      {QLatin1String(table)}).toInt() > 0;
        };
        if (!has("vtlUserVars")) {
            ASSERT_TRUE(CreateUserVarsTable(*p.db()));
        }
        if (!has("vtlUserVals")) {
            ASSERT_TRUE(CreateUserValsTable(*p.db()));
        }
        CUserVarsDialog dlg;
        dlg.m_pDatabase = p.db();
        dlg.OnInitDialog();
        dlg.OnNew();
        UserVarsCUG* grid = dlg.Grid();
        // A single row here means the one added by OnNew is row 0, which the calls below fill and
        // edit. The grid calls take the column first, then the row.
        ASSERT_EQ(grid->GetNumberRows(), 1);
        grid->QuickSetText(0, 0, QStringLiteral("FuelStick"));
        grid->QuickSetText(1, 0, QStringLiteral("FS"));
        dlg.show();
        ASSERT_TRUE(grid->StartEdit(c.col, 0));
        // The editor is looked up as the index widget of the current cell, so it can be found only
        // after StartEdit.
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        ASSERT_TRUE(editor);
        editor->setText(QLatin1String(c.typed));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        // Runs whatever the Return key left in the event queue before OnOK saves the grid.
        QApplication::processEvents();
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // The streamed text is evaluated only when the check fails, and then m_shown has a front
        // element.
        EXPECT_TRUE(p.prompt.m_shown.empty()) << p.prompt.m_shown.front().text.toStdString();
        EXPECT_DOUBLE_EQ(p.db()->QueryValue(QLatin1String(c.sql), {}).toDouble(), c.stored);
    }
    QLocale::setDefault(before);
}
