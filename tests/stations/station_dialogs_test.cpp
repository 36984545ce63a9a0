/*
 * Drives the station, SIG, weight, picker and agency dialogs without a user, by filling their
 * widgets and calling handlers such as OnOK and OnDelete directly. A handler's outcome is read in
 * three places: the messages kept in p.prompt.m_shown, the dialog's result, and the tables.
 * Answers to a question are queued with p.prompt.Answer before the handler that asks it. Most
 * tests start from the Stations project, where one station has weather and the other has none,
 * since that difference decides what the lists show. The last test compares two whole projects,
 * one per window, to show that both windows store the same defaults.
 */
#include "climatology/clim_fixture.h"

#include "database/CSIGSet.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "exchange/WxImportStations.h"
#include "platform/controls/CNumSpinCtrl.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/db/SqlText.h"
#include "shell/WorkingSetForm.h"
#include "stations/StationEdits.h"
#include "stations/ui/CAgencyDialog.h"
#include "stations/ui/CEditStationDialog.h"
#include "stations/ui/CSIGSDialog.h"
#include "stations/ui/CSelStationDialogs.h"
#include "stations/ui/CStationdialog.h"
#include "stations/ui/StationGrids.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <sqlite3.h>

#include <functional>
#include <string>

using climtest::Project;

namespace {

// Reads one number through the raw SQLite handle, so a test sees what is stored and not what a
// record set holds in memory. A query that fails to prepare leaves s null; stepping it then
// returns no row and the result is -1, which equals no expected count.
long Count(Database* db, const QString& sql)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db->Handle(), sql.toUtf8().constData(), -1, &s, nullptr);
    long n = -1;
    if (sqlite3_step(s) == SQLITE_ROW)
        n = long(sqlite3_column_int64(s, 0));
    // Finalizing a null statement does nothing, so the failed case needs no branch of its own.
    sqlite3_finalize(s);
    return n;
}

// Two catalogued stations, one with weather, and a SIG with a quote in its
// name holding both.
struct Stations : Project
{
    Stations()
    {
        // Leaves the two stations below as the whole catalogue, so that row counts and list
        // positions can be stated exactly.
        db()->ExecuteSQL(QStringLiteral("DELETE FROM WxStation"));
        Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
        Station(QStringLiteral("100002"), QStringLiteral("Mesa"));
        // This single observation is what puts 100001 in the lists that show stations with
        // weather; 100002 appears there only when all are asked for.
        Daily(QStringLiteral("100001"), 2020, 7, 1, 80, 20);
        Insert("vtlSIGS", {{"SIG", QStringLiteral("O'Hara")}, {"DESCRIPTION", QStringLiteral("Hills")},
                           {"WEIGHTED", 0}});
        // The weights differ from each other and from 1, so a weight that was swapped or reset to
        // 1 shows up in a count.
        Member(QStringLiteral("O'Hara"), QStringLiteral("100001"), 2.0);
        Member(QStringLiteral("O'Hara"), QStringLiteral("100002"), 3.0);
        // Opened after the inserts, so the set starts on the finished catalogue. The sort makes
        // 100001 its first record, which the dialogs that edit or list stations are handed.
        stations = std::make_unique<CSIGStationSet>(db());
        stations->m_strSort = QStringLiteral("[StationID]");
        stations->Open();
    }
    // As a member of the derived struct it is destroyed before the Project base, so the set closes
    // while its database still exists.
    std::unique_ptr<CSIGStationSet> stations;
};

// Gathers the first column from top to bottom, so one comparison covers the rows, their number and
// their order.
QStringList Column0(const ListGrid* grid)
{
    QStringList ids;
    for (long r = 0; r < grid->GetNumberRows(); ++r)
        ids << grid->QuickGetText(0, r);
    return ids;
}

// sendEvent delivers at once and does not take ownership, so the event may live on the stack and
// its effect is in place when this returns.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
}

} // namespace

// Takes the list through its states: stations with weather, all stations, the fallback once no
// weather is left, and an empty catalogue. Delete takes the weather and the SIG membership of the
// current row, after a question.
TEST(StationDialogs, StationListFillsWithAndWithoutShowAll)
{
    Stations p;
    CStationdialog dlg(nullptr, p.stations.get(), p.ws.get());
    EXPECT_EQ(Column0(dlg.Grid()), QStringList{QStringLiteral("100001")});
    EXPECT_EQ(dlg.Grid()->QuickGetText(1, 0), QStringLiteral("Ridge"));
    EXPECT_TRUE(dlg.EditButton()->isEnabled());
    // click() sends the clicked signal as a user's click does; setChecked would send only toggled.
    dlg.ShowAllBox()->click();
    EXPECT_EQ(Column0(dlg.Grid()), (QStringList{QStringLiteral("100001"), QStringLiteral("100002")}));

    // Delete answered No, then Yes: the weather goes, the station stays.
    dlg.ShowAllBox()->click();
    p.prompt.Answer(IDNO);
    dlg.OnDelete();
    EXPECT_EQ(Count(p.db(), QStringLiteral("SELECT COUNT(*) FROM WXObs")), 1);
    p.prompt.Answer(IDYES);
    dlg.OnDelete();
    EXPECT_EQ(Count(p.db(), QStringLiteral("SELECT COUNT(*) FROM WXObs")), 0);
    // The membership in the SIG goes with the weather, though the catalogue row stays.
    EXPECT_EQ(Count(p.db(), QStringLiteral("SELECT COUNT(*) FROM vtlSIGCatalog WHERE StationID = '100001'")), 0);
    ASSERT_EQ(p.prompt.m_shown.size(), 2u);
    // The list of messages keeps both questions, so index 1 is the one answered Yes.
    EXPECT_TRUE(p.prompt.m_shown[1].text.startsWith(QStringLiteral("Delete Station: 100001 - Ridge?\n")));
    // No weather left: the whole catalogue.
    EXPECT_EQ(dlg.Grid()->GetNumberRows(), 2);

    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM WxStation"));
    // The SQL above ran behind the dialog's back, so the list has to be filled again by hand. With
    // no row there is nothing to edit or delete, and both buttons go off.
    dlg.FillStationList();
    EXPECT_EQ(dlg.Grid()->GetNumberRows(), 0);
    EXPECT_FALSE(dlg.EditButton()->isEnabled());
    EXPECT_FALSE(dlg.DeleteButton()->isEnabled());
}

// One dialog is refused twice and then accepted, so a refusal must leave it usable. The five digit
// ID fails on its length, the second because 100001 is already catalogued.
TEST(StationDialogs, NewStationChecksThenWritesModelDefaults)
{
    Stations p;
    CEditStationDialog dlg(nullptr, p.stations.get(), true);
    dlg.m_id->setText(QStringLiteral("10000"));
    dlg.OnOK();
    dlg.m_id->setText(QStringLiteral("100001"));
    dlg.OnOK();
    ASSERT_EQ(p.prompt.m_shown.size(), 2u);
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("ERROR: StationID must contain 6 digits.\n"));
    EXPECT_EQ(p.prompt.m_shown[1].text, QStringLiteral("ERROR: StationID 100001 already exists!\n"));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);

    dlg.m_id->setText(QStringLiteral("100003"));
    dlg.m_name->setText(QStringLiteral(" Flat "));
    // An emptied box has to be stored as NULL and not as 0, which would be a real override.
    dlg.m_mxd->setText(QString());
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The count is 1 only if every column matches at once. Boxes left alone end in different ways:
    // County and TimeZoneOffset are NULL, State is an empty string. The name typed with blanks
    // around it is stored trimmed.
    EXPECT_EQ(Count(p.db(), QStringLiteral("SELECT COUNT(*) FROM WxStation WHERE StationID = '100003' "
                                           "AND Name = 'Flat' AND SCM_V = 108 AND SCM_W = 62 AND "
                                           "SCM_X = 104 AND SCM_Y = 5 AND SCM_Z = 19 AND "
                                           "MXD_Override IS NULL AND County IS NULL AND TimeZoneOffset IS NULL AND "
                                           "State = '' AND StnType = 0 AND ClimateCls = 0 AND "
                                           "RegSchedObs = 13 AND KBDIThreshold = 0")),
              1);
}

// The editor stores its dates as days, with no time of day: OK after OK
// writes the same values, a date picked is stored the same way, and so are
// a new station's dates.
TEST(StationDialogs, TheEditorStoresDatesWithNoTimeOfDay)
{
    Stations p;
    // All three dates start with a time of day, so a time that survives the first OK would show in
    // the stored text.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE WxStation SET GreenJulian = '1999-04-15 03:34:28', "
                                      "FreezeJulian = '1999-10-15 14:00:00', UseDormant = 1, "
                                      "DormantJulian = '2007-09-16 09:00:00' WHERE StationID = '100001'"));
    struct Case
    {
        const char* id;
        std::function<void(CEditStationDialog&)> change;
        const char *green, *freeze, *dormant;
    };
    // The cases build on each other, since they share one project. The first OK drops the times,
    // the second shows that another OK moves nothing, the third changes two dates and leaves the
    // freeze date, and the last adds a station.
    const Case cases[] = {
        {"100001", {}, "1999-04-15 00:00:00", "1999-10-15 00:00:00", "2007-09-16 00:00:00"},
        {"100001", {}, "1999-04-15 00:00:00", "1999-10-15 00:00:00", "2007-09-16 00:00:00"},
        {"100001",
         [](CEditStationDialog& dlg) {
             dlg.m_greenUp->setDate(QDate(1999, 5, 1));
             dlg.m_dormant->setDate(QDate(2007, 9, 1));
         },
         "1999-05-01 00:00:00", "1999-10-15 00:00:00", "2007-09-01 00:00:00"},
        {"100003",
         [](CEditStationDialog& dlg) {
             dlg.m_id->setText(QStringLiteral("100003"));
             dlg.m_name->setText(QStringLiteral("Flat"));
             dlg.m_useDormant->setChecked(true);
             dlg.m_greenUp->setDate(QDate(2010, 4, 1));
             dlg.m_freeze->setDate(QDate(2010, 10, 1));
             dlg.m_dormant->setDate(QDate(2010, 9, 16));
         },
         "2010-04-01 00:00:00", "2010-10-01 00:00:00", "2010-09-16 00:00:00"},
    };
    for (const Case& c : cases) {
        // Going through std::string compares the characters; comparing the two pointers would not.
        const bool isNew = std::string(c.id) != "100001";
        // A new set for each case reads what the case before it stored. The filter stays on 100001
        // even for the new station, so the dialog adds a row beside an existing one.
        CSIGStationSet st(p.db());
        st.m_strFilter = QStringLiteral("[StationID] = '100001'");
        st.Open();
        CEditStationDialog dlg(nullptr, &st, isNew);
        // The {} cases hold an empty std::function, and calling one would throw.
        if (c.change)
            c.change(dlg);
        dlg.OnOK();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << c.id;
        // A column name can't be a bound parameter, so it is put into the text of the query. The
        // value is read as a string to make a leftover time visible.
        const auto stored = [&](const char* column) {
            return p.db()
                ->QueryValue(QStringLiteral("SELECT [%1] FROM WxStation WHERE StationID = '%2'")
                                 .arg(QLatin1String(column), QLatin1String(c.id)),
                             {})
                .toString();
        };
        EXPECT_EQ(stored("GreenJulian"), QLatin1String(c.green)) << c.id;
        EXPECT_EQ(stored("FreezeJulian"), QLatin1String(c.freeze)) << c.id;
        EXPECT_EQ(stored("DormantJulian"), QLatin1String(c.dormant)) << c.id;
    }
}

TEST(StationDialogs, AnOKThatChangesNoBoxKeepsTheStoredDecimals)
{
    Stations p;
    // These values carry more decimals than a rounded display would keep, so storing the text of
    // the boxes would change them.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE WxStation SET LatDegrees = 45.694444, LonDegrees = -117.123456, "
                                      "AvgPrecip = 12.345, Start1000 = 17.777 WHERE StationID = '100001'"));
    const auto stored = [&](const char* column) {
        return p.db()
            ->QueryValue(QStringLiteral("SELECT [%1] FROM WxStation WHERE StationID = '100001'")
                             .arg(QLatin1String(column)),
                         {})
            .toDouble();
    };
    // ASSERT_EQ here leaves only the lambda, which is why it returns void; after a failed OK the
    // test still goes on to its stored values.
    const auto ok = [&](const std::function<void(CEditStationDialog&)>& change) {
        CSIGStationSet st(p.db());
        st.m_strFilter = QStringLiteral("[StationID] = '100001'");
        st.Open();
        CEditStationDialog dlg(nullptr, &st, false);
        if (change)
            change(dlg);
        dlg.OnOK();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    };
    ok({});
    EXPECT_DOUBLE_EQ(stored("LatDegrees"), 45.694444);
    EXPECT_DOUBLE_EQ(stored("LonDegrees"), -117.123456);
    // The tolerance leaves room for a float, whose steps near 17.777 are about 2e-6, but not for
    // rounding: 17.78 would be off by 0.003.
    EXPECT_NEAR(stored("AvgPrecip"), 12.345, 1e-5);
    EXPECT_NEAR(stored("Start1000"), 17.777, 1e-5);
    // A box the user changed stores what it shows; the others keep theirs.
    ok([](CEditStationDialog& dlg) { dlg.m_avgPrecip->SetBuddyValue(14.5); });
    EXPECT_NEAR(stored("AvgPrecip"), 14.5, 1e-5);
    EXPECT_NEAR(stored("Start1000"), 17.777, 1e-5);
}

// The expected order is neither rising nor falling, with -10 before -9 and 10 before -11, so
// sorting the list would break it. The offset is read from the item's data, not from its text.
TEST(StationDialogs, TimeZonesListInTableOrder)
{
    Stations p;
    CEditStationDialog dlg(nullptr, p.stations.get(), true);
    std::vector<int> offsets;
    for (int i = 0; i < dlg.m_timeZone->count(); ++i)
        offsets.push_back(dlg.m_timeZone->itemData(i).toInt());
    EXPECT_EQ(offsets, (std::vector<int>{-5, -6, -7, -8, -10, -9, -4, 10, -11}));
    EXPECT_EQ(dlg.m_timeZone->itemText(0), QStringLiteral("UTC -5 EST-Eastern Standard Time"));
    // A new station starts with no zone chosen. This is what lets the new station test above find
    // a NULL TimeZoneOffset.
    EXPECT_EQ(dlg.m_timeZone->currentIndex(), -1);
}

// Covers a new SIG with its refusals, then an edit of the SIG with a quote in its name.
TEST(StationDialogs, SIGEditorMovesAndMessages)
{
    Stations p;
    CSIGSet sigs(p.db());
    sigs.Open();
    {
        // The block closes this dialog before the set it points to is given another filter. For a
        // new SIG the available list offers the one station that has weather.
        CSIGEditDialog dlg(&sigs, nullptr, true);
        EXPECT_EQ(dlg.m_available->count(), 1);
        dlg.OnOK();
        // The existing name is found in spite of the different case and the trailing blank, and
        // the message shows the name trimmed.
        dlg.m_name->setText(QStringLiteral("o'hara "));
        dlg.OnOK();
        dlg.m_name->setText(QStringLiteral("South"));
        dlg.OnOK();
        ASSERT_EQ(p.prompt.m_shown.size(), 3u);
        EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("ERROR: SIG Name can not be blank.\n"));
        EXPECT_EQ(p.prompt.m_shown[1].text,
                  QStringLiteral("ERROR: SIG o'hara already exists.\nSIG Name must be unique.\n"));
        EXPECT_EQ(p.prompt.m_shown[2].text,
                  QStringLiteral("ERROR: At least one station must be selected.\n"));
        dlg.MoveIn(); // nothing selected: nothing moves
        EXPECT_EQ(dlg.m_included->count(), 0);
        dlg.m_available->setCurrentRow(0);
        dlg.MoveIn();
        EXPECT_EQ(dlg.m_included->item(0)->text(), QStringLiteral("100001 - Ridge"));
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // The quoted SIG: its member without weather is listed and kept.
    sigs.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(QStringLiteral("O'Hara"));
    sigs.Requery();
    CSIGEditDialog edit(&sigs, nullptr, false);
    ASSERT_EQ(edit.m_included->count(), 2);
    EXPECT_EQ(edit.m_included->item(1)->text(), QStringLiteral("100002 - Mesa"));
    // 100001 leaves the SIG and comes back before OK. It must keep its weight of 2, so the move in
    // the lists may not count as a new membership.
    edit.m_included->setCurrentRow(0);
    edit.MoveOut();
    edit.m_available->setCurrentRow(0);
    edit.MoveIn();
    edit.OnOK();
    // Each member is paired with its own weight, so a count of 2 means that neither was lost,
    // reset or exchanged.
    EXPECT_EQ(Count(p.db(), QStringLiteral("SELECT COUNT(*) FROM vtlSIGCatalog WHERE SIG = 'O''Hara' "
                                           "AND ((StationID = '100001' AND WeightFactor = 2) OR "
                                           "(StationID = '100002' AND WeightFactor = 3))")),
              2);
}

// With two rows, Tab goes from row 0 to 1 and back to 0, and Shift+Tab from 0 goes to 1, so both
// ends wrap and the focus stays in the grid.
TEST(StationDialogs, WeightsGridWrapsOnTabAndRefusesZero)
{
    Stations p;
    CStationInSIGSet members(p.db());
    members.m_strFilter = QStringLiteral("[SIG] = 'O''Hara'");
    members.Open();
    CWeightsDialog dlg(nullptr, &members);
    WeightsCUG* grid = dlg.Grid();
    dlg.show();
    ASSERT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    Key(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->GetCurrentRow(), 1);
    Key(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
    Key(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetCurrentRow(), 1);
    EXPECT_EQ(grid->GetCurrentCol(), 1);

    // The column comes first and the row second: this is the weight of 100002.
    grid->QuickSetText(1, 1, QStringLiteral("0"));
    dlg.OnOK();
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("ERROR: All weights must be greater than zero!"));
    // The refused OK stored nothing, so the old weight of 3 is still in the table.
    EXPECT_EQ(Count(p.db(), QStringLiteral("SELECT COUNT(*) FROM vtlSIGCatalog WHERE WeightFactor = 3")), 1);
    grid->QuickSetText(1, 1, QStringLiteral("0.5"));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Count(p.db(), QStringLiteral("SELECT COUNT(*) FROM vtlSIGCatalog WHERE StationID = '100002' "
                                           "AND WeightFactor = 0.5")),
              1);
}

TEST(StationDialogs, PickersReturnTheStationIdOrTheSIG)
{
    Stations p;
    CSelSIGStationDialog both(nullptr, p.stations.get());
    // A SIG shares the grid with the stations and is told apart by the "SIG - " prefix, which is
    // also part of the selection handed back.
    EXPECT_EQ(Column0(both.Grid()), (QStringList{QStringLiteral("100001"), QStringLiteral("SIG - O'Hara")}));
    both.ShowAllBox()->click();
    EXPECT_EQ(both.Grid()->GetNumberRows(), 3);
    // Showing all stations puts 100002 in row 1 and so moves the SIG from row 1 to row 2.
    both.Grid()->GotoCell(0, 2);
    both.OnOK();
    EXPECT_EQ(both.m_strSelection, QStringLiteral("SIG - O'Hara"));

    CSelStationDialog one(nullptr, p.stations.get());
    EXPECT_EQ(one.Grid()->GetNumberRows(), 1);
    // OK without any choice takes the first row.
    one.OnOK();
    EXPECT_EQ(one.m_strSelection, QStringLiteral("100001"));
    EXPECT_EQ(one.result(), QDialog::Accepted);
}

TEST(StationDialogs, AgencyListShowsCustomAgenciesAndNeedsASelection)
{
    Stations p;
    Database* db = p.db();
    const long id = NextUnitId(db, UnitLevel::Agency);
    // SaveAgency answers with an empty string when it has stored the row. The list then shows this
    // agency alone, without the permanent ones.
    ASSERT_EQ(SaveAgency(db, true, id, QStringLiteral("Co-op's")), QString());
    CAgencyDialog dlg(nullptr, db);
    ASSERT_EQ(dlg.List()->count(), 1);
    EXPECT_EQ(dlg.List()->item(0)->text(), QStringLiteral("Co-op's"));
    // The new agency has used up id, so the dialog must offer the number after it.
    EXPECT_EQ(dlg.m_nNextId, id + 1);
    // With no row selected, edit and delete each stop at a message.
    dlg.OnEdit();
    dlg.OnDelete();
    ASSERT_EQ(p.prompt.m_shown.size(), 2u);
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("No agency selected"));

    dlg.List()->setCurrentRow(0);
    p.prompt.Answer(IDYES);
    dlg.OnDelete();
    EXPECT_EQ(p.prompt.m_shown.back().text,
              QStringLiteral("Delete agency 'Co-op's' and all of its regions,\nunits, and subunits?"));
    EXPECT_EQ(dlg.List()->count(), 0);
}

namespace {

// Stands in for the question an import may ask about a station, so that Resolve runs without a
// window.
class NoWrccQuestion : public WrccChooser
{
public:
    Choice Choose(const QString&, const QString&, const QString&) override { return Skip; }
};

// What a new station's rating reads of its stick and dormant settings.
struct StationDefaults
{
    // -1 stands for NULL, which keeps an unset field apart from a stored 0.
    long useStick = -1, useDormant = -1;
    int dormantDay = 0;
    bool operator==(const StationDefaults&) const = default;
};

// Imports one station into a project of its own, lets either the editor or the grid show and store
// it, and then reads the settings back from a newly opened set. What it returns is therefore
// stored data and not what the window held.
StationDefaults ImportAndShow(bool editorFirst)
{
    Project p;
    NullProgressSink sink;
    NoWrccQuestion chooser;
    // The resolver is given the sink and the chooser, so both are declared before it and outlive
    // it.
    WxStationResolver resolver(*p.db(), nullptr, &chooser, sink, false, WxStationResolver::Style::Fw13);
    EXPECT_TRUE(resolver.Resolve(QStringLiteral("452701")).bAdded);
    if (editorFirst) {
        CSIGStationSet st(p.db());
        st.m_strFilter = QStringLiteral("[StationID] = '452701'");
        st.Open();
        CEditStationDialog dlg(nullptr, &st, false);
        EXPECT_TRUE(dlg.m_useStick->isChecked());
        dlg.m_name->setText(QStringLiteral("Saddle Mountain")); // an import leaves it blank
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    } else {
        // The label is the ID, a dash and the name; the import left the name blank, so only spaces
        // follow the dash.
        std::vector<StationGridRow> rows = LoadStationRows(p.db(), QStringLiteral("452701 -  "));
        EXPECT_EQ(rows.size(), 1u);
        // This function returns a value, so it can't use ASSERT. The early return keeps rows[0]
        // from being read when nothing was loaded.
        if (rows.empty())
            return {};
        EXPECT_EQ(rows[0][20].Number(), 1.0) << "the grid shows the sticks used";
        // Loading shows the defaults, but it is this store that puts them in the row.
        StoreStationRows(p.db(), rows);
    }
    CSIGStationSet st(p.db());
    st.m_strFilter = QStringLiteral("[StationID] = '452701'");
    st.Open();
    StationDefaults d;
    // The null state is asked for by the address of the member, before its value is used.
    d.useStick = st.IsFieldNull(&st.m_UseStick) ? -1 : st.m_UseStick;
    d.useDormant = st.IsFieldNull(&st.m_UseDormant) ? -1 : st.m_UseDormant;
    d.dormantDay = st.m_DormantJulian.GetDayOfYear();
    return d;
}

} // namespace

// A station an import adds holds no stick or dormant setting. Whether the
// main view's station grid or the station editor shows it first, in two new
// projects, it ends up using the sticks, without the dormant date, on the
// same dormant day.
TEST(StationDialogs, AnImportedStationGetsTheSameDefaultsWhicheverWindowShowsItFirst)
{
    const StationDefaults viaGrid = ImportAndShow(false);
    const StationDefaults viaEditor = ImportAndShow(true);
    EXPECT_EQ(viaGrid.useStick, 1);
    EXPECT_EQ(viaGrid.useDormant, 0);
    // January through August of a leap year have 244 days, and 244 + 15 is 259.
    EXPECT_EQ(viaGrid.dormantDay, 259); // September 15 of a leap year
    EXPECT_EQ(viaEditor, viaGrid) << viaEditor.useStick << " " << viaEditor.useDormant << " "
                                  << viaEditor.dormantDay;
}
