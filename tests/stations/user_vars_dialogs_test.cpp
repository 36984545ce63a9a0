/*
 * Drives the user variable and user import dialogs by calling their handlers directly, with no
 * window shown, against a test project's database. A test that works with saved variables sets
 * m_pDatabase before OnInitDialog, which fills the grid or lists from it. Messages collect in
 * prompt.m_shown, and an answer to a question must be queued before the handler that asks it.
 */
#include "../climatology/clim_fixture.h"

#include "database/schema/UserVariableTables.h"
#include "stations/ui/CUserImportDialog.h"
#include "stations/ui/CUserVarsDialog.h"

#include <QListWidget>

using climtest::Project;

namespace {

struct DialogProject : Project
{
    DialogProject()
    {
        auto has = [this](const char* t) {
            return db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"),
                                    {QLatin1String(t)})
                       .toInt() > 0;
        };
        if (!has("vtlUserVars")) {
            EXPECT_TRUE(CreateUserVarsTable(*db()));
        }
        if (!has("vtlUserVals")) {
            EXPECT_TRUE(CreateUserValsTable(*db()));
        }
    }
};

// Lists the texts from top to bottom, so comparing the result checks the order as well as the
// content.
QStringList Texts(QListWidget* list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

} // namespace

TEST(UserVarsDialog, NewDeleteAndOk)
{
    DialogProject p;
    {
        CUserVarsDialog dlg;
        dlg.m_pDatabase = p.db();
        dlg.OnInitDialog();
        for (int i = 0; i < 3; ++i)
            dlg.OnNew();
        UserVarsCUG* g = dlg.Grid();
        ASSERT_EQ(g->GetNumberRows(), 3);
        // Columns 5 and 4 hold UserVarID and VarID. They start at 1 and 46, so the third new row
        // has 3 and 48.
        EXPECT_EQ(g->QuickGetText(5, 2), QStringLiteral("3"));
        EXPECT_EQ(g->QuickGetText(4, 2), QStringLiteral("48"));
        // Only the names are set here. The abbreviations of rows 0 and 2 stay as OnNew left them
        // and must pass the check on OK.
        for (long r = 0; r < 3; ++r)
            g->QuickSetText(0, r, QStringLiteral("Var%1").arg(r));
        // Same names are allowed; an invalid one keeps the dialog open.
        g->QuickSetText(1, 1, QStringLiteral("a b"));
        dlg.OnOK();
        ASSERT_EQ(p.prompt.m_shown.size(), 1u);
        EXPECT_TRUE(p.prompt.m_shown[0].text.startsWith(QStringLiteral("Error: Record 1 Variable Abbreviation")));
        // Zero is a dialog's result before it is accepted, so the refused OK did not close it.
        EXPECT_EQ(dlg.result(), 0);
        g->QuickSetText(1, 1, QStringLiteral("ab"));
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM vtlUserVars"), {}).toInt(), 3);

    CUserVarsDialog dlg;
    dlg.m_pDatabase = p.db();
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.Grid()->GetNumberRows(), 3);
    // The arguments are column, then row, so this selects Var1, the row OnDelete will ask about.
    dlg.Grid()->GotoCell(0, 1);
    p.prompt.Answer(IDNO);
    dlg.OnDelete();
    EXPECT_EQ(dlg.Grid()->GetNumberRows(), 3);
    p.prompt.Answer(IDYES);
    dlg.OnDelete();
    EXPECT_EQ(p.prompt.m_shown.back().text,
              QStringLiteral("Permanently delete variable \"Var1\"?\nWARNING: This will also remove any "
                             "data values\nfor \"Var1\" from the database."));
    EXPECT_EQ(dlg.Grid()->GetNumberRows(), 2);
    // OnDelete has already changed the database, so rejecting the dialog does not bring the
    // variable back.
    dlg.reject(); // the deletion stands
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM vtlUserVars"), {}).toInt(), 2);
}

TEST(UserVarsDialog, FiftySixthIsRefused)
{
    DialogProject p;
    CUserVarsDialog dlg;
    dlg.OnInitDialog();
    // The first 55 calls must pass silently. Only the last gives a message and adds no row.
    for (int i = 0; i < 56; ++i)
        dlg.OnNew();
    EXPECT_EQ(dlg.Grid()->GetNumberRows(), 55);
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text, UserVarLimitMessage());
}

TEST(UserImportDialog, ListMoves)
{
    DialogProject p;
    // The UserVarIDs run 1, 4, 2, out of step with the list order, so the field names checked at
    // the end can only come from UserVarID and not from a list position.
    p.Insert("vtlUserVars", {{"VarID", 46}, {"UserVarID", 1}, {"Variable Name", QStringLiteral("Temp")}});
    p.Insert("vtlUserVars", {{"VarID", 47}, {"UserVarID", 4}, {"Variable Name", QStringLiteral("Rain")}});
    p.Insert("vtlUserVars", {{"VarID", 48}, {"UserVarID", 2}, {"Variable Name", QStringLiteral("Wind")}});
    CUserImportDialog dlg;
    dlg.m_pDatabase = p.db();
    dlg.OnInitDialog();
    EXPECT_EQ(Texts(dlg.Available()), (QStringList{"Temp", "Rain", "Wind"}));
    EXPECT_EQ(Texts(dlg.Selected()), (QStringList{"StationID", "Date"}));

    dlg.OnAddField(); // nothing selected
    EXPECT_EQ(dlg.Selected()->count(), 2);
    // Row 1 is Rain. It is added first, and OnSelectAll then appends what is left, Temp and Wind,
    // in list order.
    dlg.Available()->setCurrentRow(1);
    dlg.OnAddField();
    dlg.OnSelectAll();
    EXPECT_EQ(Texts(dlg.Selected()), (QStringList{"StationID", "Date", "Rain", "Temp", "Wind"}));
    // Row 4 is Wind. The selection follows it to the top, so the move down acts on Wind again and
    // puts it just below StationID.
    dlg.Selected()->setCurrentRow(4);
    dlg.OnMoveTop();
    dlg.OnMoveDown();
    EXPECT_EQ(Texts(dlg.Selected()), (QStringList{"StationID", "Wind", "Date", "Rain", "Temp"}));
    // StationID cannot be removed but stays selected, so OnMoveBottom sends it to the end. Row 3
    // is then Temp, which goes back to the available list.
    dlg.Selected()->setCurrentRow(0);
    dlg.OnRemoveField(); // StationID stays
    dlg.OnMoveBottom();
    dlg.Selected()->setCurrentRow(3);
    dlg.OnRemoveField();
    EXPECT_EQ(Texts(dlg.Selected()), (QStringList{"Wind", "Date", "Rain", "StationID"}));
    EXPECT_EQ(Texts(dlg.Available()), (QStringList{"Temp"}));
    // Choosing a single station and then going back must leave StationID among the fields.
    dlg.OnSingleStation();
    dlg.OnReadWithEachRecord();
    const UserImportOptions o = dlg.Options();
    EXPECT_EQ(o.fields, (QStringList{"2", "ObsDate", "4", "StationID"}));
}
