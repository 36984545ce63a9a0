/*
 * Drives the user variable browser on a small table of daily values and checks its headings, cell
 * texts, editing, sorting, deleting and opening through the main view hooks. BrowseProject builds
 * the tables and opens one recordset, which the dialog then works on. Edits and deletes are
 * checked by separate SQL queries, so they must have reached the database and not just the grid.
 * Most tests call OnInitDialog by hand, since the dialog is not run modally there; the model and
 * the grid are used only after that call.
 */
#include "../climatology/clim_fixture.h"

#include "database/schema/UserVariableTables.h"
#include "platform/db/CODBCRecordset.h"
#include "platform/grid/RecordsetTableModel.h"
#include "shell/ui/MainViewHooks.h"
#include "stations/ui/CUserBrowseDialog.h"
#include "stations/ui/InstallStationWindows.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTableView>

using climtest::Project;

namespace {

// Two defined variables (one name padded), a third value column without a
// definition, and five days of one station.
struct BrowseProject : Project
{
    BrowseProject()
    {
        const auto has = [this](const char* t) {
            return Value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(t)))
                       .toInt() > 0;
        };
        // The table is created only when sqlite_master does not list it, so the setup works
        // whether or not the project already has it.
        if (!has("vtlUserVars")) {
            EXPECT_TRUE(CreateUserVarsTable(*db()));
        }
        if (!has("vtlUserVals")) {
            EXPECT_TRUE(CreateUserValsTable(*db()));
        }
        Exec("DELETE FROM vtlUserVars");
        Exec("INSERT INTO vtlUserVars (VarID, UserVarID, [Variable Name], Abbrev, Decimals) "
             "VALUES (46, 1, '  Soil Moisture  ', 'SM', 2), (47, 2, 'Fuel Temp', 'FT', 1)");
        // The value columns are named by number, matching UserVarID 1 and 2 of the definitions
        // above; 3 and Note have no definition.
        for (const char* col : {"[1]", "[2]", "[3]", "[Note]"})
            Exec(QStringLiteral("ALTER TABLE vtlUserVals ADD COLUMN %1 REAL").arg(QLatin1String(col)));
        const char* rows[] = {"('012345', '2020-01-13 00:00:00', 10.5, 3, NULL, NULL)",
                              "('012345', '2020-01-14 00:00:00', 12.5, 1, 7, NULL)",
                              "('012345', '2020-01-15 00:00:00', 11, 5, NULL, NULL)",
                              "('012345', '2020-01-16 00:00:00', 9.25, 2, NULL, NULL)",
                              "('012345', '2020-01-17 00:00:00', 8, 4, NULL, NULL)"};
        // No column names are given, so the six values go by position: station, date, then the
        // four columns added above in that order.
        for (const char* row : rows)
            Exec(QStringLiteral("INSERT INTO vtlUserVals VALUES %1").arg(QLatin1String(row)));
        values = std::make_unique<CODBCRecordset>(db());
        // Set before Open so that the first read is already in date order; the tests count on row
        // 0 being January 13.
        values->m_strSort = "[ObsDate]";
        values->Open(QStringLiteral("SELECT * FROM vtlUserVals WHERE [StationID] = '012345'"));
    }
    // The recordset works on the database held by the base class, so it has to go first.
    ~BrowseProject() { values.reset(); }

    void Exec(const QString& sql) { db()->ExecuteSQL(sql); }
    QVariant Value(const QString& sql) { return db()->QueryValue(sql, {}); }

    std::unique_ptr<CODBCRecordset> values;
};

QString Cell(const RecordsetTableModel* m, int row, int col)
{
    return m->data(m->index(row, col), Qt::DisplayRole).toString();
}

QStringList Column(const RecordsetTableModel* m, int col)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << Cell(m, r, col);
    return out;
}

} // namespace

TEST(UserBrowseDialog, ShowsHeadingsRowNumbersAndCellsByTheirRules)
{
    BrowseProject p;
    CUserBrowseDialog dlg(nullptr, p.values.get());
    dlg.OnInitDialog();
    const RecordsetTableModel* m = dlg.Model();
    ASSERT_TRUE(m);
    QStringList headings;
    for (int c = 0; c < m->columnCount(); ++c)
        headings << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // A defined variable shows its name with the padding trimmed, while a column without a
    // definition keeps its own name.
    EXPECT_EQ(headings, QStringList({"StationID", "Date", "Soil Moisture", "Fuel Temp", "3", "Note"}));
    ASSERT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "1");
    EXPECT_EQ(Cell(m, 2, 0), "012345");
    EXPECT_EQ(Cell(m, 2, 1), "01/15/20 00:00:00");
    // The stored 11 gets the two decimals that its definition asks for.
    EXPECT_EQ(Cell(m, 2, 2), "11.00");
    // Column 3 has no definition to give its decimals and is shown with two.
    EXPECT_EQ(Cell(m, 1, 4), "7.00");
    EXPECT_EQ(Cell(m, 0, 4), "");
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(dlg.m_pSave->isEnabled());
    EXPECT_FALSE(dlg.m_pPrint->isVisible());
}

TEST(UserBrowseDialog, AnEditedValueIsStoredAtOnceAndAnEmptiedOneAsNull)
{
    BrowseProject p;
    CUserBrowseDialog dlg(nullptr, p.values.get());
    dlg.OnInitDialog();
    RecordsetTableModel* m = dlg.Model();
    // Row 3 is January 16 in date order, the day the query below asks for.
    EXPECT_TRUE(m->setData(m->index(3, 2), "6.75", Qt::EditRole));
    EXPECT_DOUBLE_EQ(p.Value("SELECT [1] FROM vtlUserVals WHERE ObsDate = '2020-01-16 00:00:00'").toDouble(), 6.75);
    EXPECT_TRUE(m->setData(m->index(3, 3), "", Qt::EditRole));
    EXPECT_TRUE(p.Value("SELECT [2] FROM vtlUserVals WHERE ObsDate = '2020-01-16 00:00:00'").isNull());
    // Letters are no number: the stored value stays.
    m->setData(m->index(0, 2), "abc", Qt::EditRole);
    EXPECT_DOUBLE_EQ(p.Value("SELECT [1] FROM vtlUserVals WHERE ObsDate = '2020-01-13 00:00:00'").toDouble(), 10.5);
    // The grid must also go back to the stored value rather than keep the letters.
    EXPECT_EQ(Cell(m, 0, 2), "10.50");
}

TEST(UserBrowseDialog, SortsByTheClickedColumnThenDateAndStation)
{
    BrowseProject p;
    CUserBrowseDialog dlg(nullptr, p.values.get());
    dlg.OnInitDialog();
    // The variable columns are quoted because a bare 1 in ORDER BY would mean the first result
    // column, not the column named 1. Sorting by date or station leaves that column out of the
    // tie-breakers. For column 3 descending, the values 5, 4, 3, 2, 1 belong to days 15, 17, 13,
    // 16, 14.
    const struct
    {
        int col;
        bool ascending;
        const char* sort;
        QStringList firstColumn; // the dates, day of month
    } cases[] = {
        {3, false, "\"2\" DESC,[ObsDate],[StationID]", {"15", "17", "13", "16", "14"}},
        {2, true, "\"1\",[ObsDate],[StationID]", {"17", "16", "13", "15", "14"}},
        {1, false, "[ObsDate] DESC,[StationID]", {"17", "16", "15", "14", "13"}},
        {0, true, "[StationID],[ObsDate]", {"13", "14", "15", "16", "17"}},
    };
    for (const auto& c : cases) {
        dlg.SortColumn(c.col, c.ascending);
        EXPECT_EQ(p.values->m_strSort, c.sort);
        QStringList days;
        // The date is shown as 01/15/20, so two characters from position 3 are the day.
        for (const QString& date : Column(dlg.Model(), 1))
            days << date.mid(3, 2);
        EXPECT_EQ(days, c.firstColumn) << c.sort;
        EXPECT_EQ(dlg.Grid()->currentIndex().row(), 0);
    }
}

TEST(UserBrowseDialog, DeletingRangesRecountsAndTheLastDeleteClosesTheDialog)
{
    BrowseProject p;
    CUserBrowseDialog dlg(nullptr, p.values.get());
    dlg.OnInitDialog();
    // Shown first, because the later check that the dialog is no longer visible would otherwise
    // hold from the start.
    dlg.show();
    // Records count from 1 and both ends are included, so this removes January 14 and 15 and
    // leaves three.
    dlg.DeleteRecords(2, 3);
    EXPECT_EQ(dlg.m_nRecordsLeft, 3);
    EXPECT_EQ(dlg.Model()->rowCount(), 3);
    EXPECT_EQ(Column(dlg.Model(), 1).join(",").count("/13/"), 1);
    EXPECT_EQ(p.Value("SELECT COUNT(*) FROM vtlUserVals").toInt(), 3);
    EXPECT_TRUE(p.prompt.m_shown.empty());

    // The end may lie past the last record: only three are left, and all of them go.
    dlg.DeleteRecords(1, 9);
    EXPECT_EQ(p.Value("SELECT COUNT(*) FROM vtlUserVals").toInt(), 0);
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text, "All of the records have been deleted.\nData editor will close");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(UserBrowseDialog, ViewObservationsOpensItOnTheWorkingSetRecordset)
{
    BrowseProject p;
    const MainViewHooks saved = GetMainViewHooks();
    InstallStationWindows();
    int rows = -1;
    QString title;
    // Queued before the browser opens, since that call blocks in the dialog's own event loop. The
    // timer fires inside that loop, reads the dialog and rejects it, which lets the call return.
    // If no such dialog is active, rows stays -1 and the check fails.
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<CUserBrowseDialog*>(QApplication::activeModalWidget())) {
            rows = dlg->Model() ? dlg->Model()->rowCount() : -1;
            title = dlg->windowTitle();
            dlg->reject();
        }
    });
    GetMainViewHooks().runUserVarBrowser(nullptr, p.values.get());
    // The hooks are shared, so the saved copy is put back for the tests that follow.
    GetMainViewHooks() = saved;
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(title, "User Variables");
}
