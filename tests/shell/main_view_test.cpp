/*
 * These tests drive the main project view through its widgets, grid and command handlers and check
 * what it shows, what it writes to the project database and which message boxes appear. SetUp
 * builds a small project on disk, Open loads it through the application and hands back its view,
 * and Choose switches the station or SIG as a user would. Results are read back from the widgets,
 * from the database with Query, or from m_boxes, the messages raised so far. The hooks from
 * GetMainViewHooks are shared by the whole program, so a test that installs one relies on TearDown
 * to remove it.
 */
#include "ShellFixture.h"

#include "database/CSIGSet.h"
#include "platform/ui/Document.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CVantrelView.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/ui/ReportWindows.h"

#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStatusBar>

namespace {

// A project with two stations with weather, the second NFDRS 2016, and a
// SIG of both; the working set is the first station.
class MainViewTest : public ShellTest
{
protected:
    void SetUp() override
    {
        // The base fixture and the application must be up before a project is made. All rows go in
        // here, before a view exists, because the view reads them when the project opens.
        ShellTest::SetUp();
        Start();
        m_path = MakeProject(QStringLiteral("p.vtdb"));
        Database db;
        db.Open(m_path);
        // SCM_V and SCM_W differ within each station (108 and 62, 90 and 55), so the number in a
        // grid cell tells which fuel model's column it came from.
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls, Elevation, "
            "SCM_V, SCM_W, MX_Humid_W) VALUES ('1234', 'Pine', 'G', 2, 3, 1500, 108, 62, 1), "
            "('222222', 'Meadow', 'V', 1, 2, 800, 90, 55, 0)"));
        // One observation on 1 July for both stations in each year from 1990 to 2000, which is 11
        // years and 22 rows. This range is what the data years title and the start year check are
        // measured against.
        for (int y = 1990; y <= 2000; ++y)
            db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, DailyObs) VALUES "
                                         "('1234', '%1-07-01 13:00:00', 1), ('222222', "
                                         "'%1-07-01 13:00:00', 1)")
                              .arg(y));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGS (SIG, DESCRIPTION, WEIGHTED) VALUES "
                                     "('Both', '', 0)"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGCatalog (SIG, StationID) VALUES "
                                     "('Both', '1234'), ('Both', '222222')"));
        // An UPDATE changes nothing in an empty table, so this counts on MakeProject having put a
        // row there. The years 1992 to 1998 lie inside the observed ones but differ from them at
        // both ends, so the two ranges can't be mistaken for each other.
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = '1234', "
                                     "StartYear = 1992, EndYear = 1998"));
    }

    void TearDown() override
    {
        // Hooks set by a test capture its local variables by reference, and those are gone once
        // the test body ends. Putting back a default set keeps a later test from calling into
        // them.
        GetMainViewHooks() = MainViewHooks();
        ShellTest::TearDown();
    }

    // Returns null if the document or its view is of another type. A fatal ASSERT can't be used in
    // a function that returns a value, so callers check the pointer themselves before using it.
    CVantrelView* Open()
    {
        auto* doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path));
        EXPECT_NE(doc, nullptr);
        Flush();
        return doc ? qobject_cast<CVantrelView*>(doc->GetFirstView()) : nullptr;
    }

    static void Choose(CVantrelView* view, const QString& text)
    {
        // A text that isn't in the list gives index -1, which clears the selection instead of
        // failing here. The text must therefore match the entry exactly, including a station name
        // changed earlier in the test.
        view->m_pSIGStation->setCurrentIndex(view->m_pSIGStation->findText(text));
        view->OnSelchangeSIGStation();
    }

    QString m_path;
};

} // namespace

TEST_F(MainViewTest, OpensOnTheWorkingSetsStationWithItsDataYears)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_pSIGStation->currentText(), "1234 - Pine");
    // Two stations with weather and the SIG make three entries.
    EXPECT_EQ(view->m_pSIGStation->count(), 3);
    EXPECT_EQ(view->m_stationGrid.GetNumberRows(), 1);
    EXPECT_EQ(view->m_stationGrid.QuickGetText(0, 0), "1234");
    EXPECT_EQ(view->m_pDataYears->title(), "Data Years (1990 - 2000)");
    EXPECT_EQ(view->m_pStartYear->text(), "1992");
    EXPECT_EQ(view->m_pEndYear->text(), "1998");
    EXPECT_TRUE(view->GetDocument()->GetTitle().endsWith(QLatin1String(" - Working Set")));
    EXPECT_FALSE(view->m_bWorkingSetChanged);
    // The older layout for a G station.
    EXPECT_GT(view->m_stationGrid.GetColWidth(16), 0);
    // A width of 0 means the column is hidden. Column 16 belongs to the older layout and column 21
    // to the NFDRS 2016 one, so the pair shows which layout is in use.
    EXPECT_EQ(view->m_stationGrid.GetColWidth(21), 0);
    EXPECT_FALSE(view->m_pForceRecompute->isEnabled());
}

TEST_F(MainViewTest, ANewChoiceStoresTheOldGridUnlessSkipped)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    // Grid calls take the column first, then the row. The apostrophe checks that the name gets
    // through the SQL that stores it.
    view->m_stationGrid.QuickSetText(1, 0, QStringLiteral("Pine O'Neil"));
    Choose(view, QStringLiteral("SIG - Both"));
    EXPECT_EQ(Query(m_path, QStringLiteral("SELECT Name FROM WxStation WHERE StationID = '1234'"))
                  .toString(),
              "Pine O'Neil");
    EXPECT_EQ(view->m_stationGrid.GetNumberRows(), 2);

    view->m_stationGrid.QuickSetText(1, 1, QStringLiteral("Lost"));
    // The flag works for one change of selection: the view clears it while handling the choice, so
    // the edit \"Lost\" is dropped and the next change would store again.
    view->m_bSkipGridStore = true;
    // Finding this entry depends on the list already carrying the name stored by the first choice.
    Choose(view, QStringLiteral("1234 - Pine O'Neil"));
    EXPECT_FALSE(view->m_bSkipGridStore);
    EXPECT_EQ(Query(m_path, QStringLiteral("SELECT Name FROM WxStation WHERE StationID = '222222'"))
                  .toString(),
              "Meadow");
}

TEST_F(MainViewTest, SwitchesAndColumnsFollowTheFuelModels)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    Choose(view, QStringLiteral("222222 - Meadow"));
    EXPECT_TRUE(view->m_pForceRecompute->isEnabled());
    EXPECT_EQ(view->m_stationGrid.GetColWidth(16), 0);
    EXPECT_GT(view->m_stationGrid.GetColWidth(21), 0);
    EXPECT_EQ(view->m_stationGrid.QuickGetText(2, 0).left(4), "V - ");
    GridCell sc;
    view->m_stationGrid.GetCell(21, 0, sc);
    EXPECT_DOUBLE_EQ(sc.GetNumber(), 90);

    // V to W through the drop list: the V value is kept, W's are shown.
    view->m_stationGrid.QuickSetNumber(21, 0, 91);
    ASSERT_TRUE(view->m_stationGrid.StartEdit(2, 0));
    auto* combo = view->m_stationGrid.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    const int w = combo->findText(QStringLiteral("W - "), Qt::MatchStartsWith);
    combo->setCurrentIndex(w);
    // Setting the index from code doesn't emit activated, which Qt keeps for a user's choice, so
    // the test emits it to make the grid act on the new model.
    emit combo->activated(w);
    EXPECT_EQ(Query(m_path, QStringLiteral("SELECT SCM_V FROM WxStation WHERE StationID = "
                                           "'222222'")).toString(),
              "91");
    view->m_stationGrid.GetCell(21, 0, sc);
    // The same cell held 91 under V. With W chosen it shows 55, the station's SCM_W, while 91 has
    // gone to SCM_V.
    EXPECT_DOUBLE_EQ(sc.GetNumber(), 55);

    // A G row among them: the older columns and disabled switches.
    Choose(view, QStringLiteral("SIG - Both"));
    EXPECT_FALSE(view->m_pForceRecompute->isEnabled());
    EXPECT_GT(view->m_stationGrid.GetColWidth(16), 0);
}

TEST_F(MainViewTest, GreyModelSwitchesSayWhichStationsHoldThemBack)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::string older =
        "Every station of the selection needs an NFDRS 2016 fuel model (V to Z): 1234 uses G.";
    struct Case
    {
        const char* entry;
        std::string reason; // empty: the switches are offered
    };
    // The middle case needs an empty reason, so it proves the tips are cleared when the switches
    // come back. The last case turns them grey again and leaves 1234 selected, which the status
    // bar check below depends on.
    const Case cases[] = {{"SIG - Both", older}, {"222222 - Meadow", ""}, {"1234 - Pine", older}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Choose(view, QString::fromLatin1(c.entry));
        for (QCheckBox* box : {view->m_pForceRecompute, view->m_pUseDailyExtremes}) {
            EXPECT_EQ(box->isEnabled(), c.reason.empty()) << box->text().toStdString();
            EXPECT_EQ(box->toolTip().toStdString(), c.reason) << box->text().toStdString();
            EXPECT_EQ(box->statusTip().toStdString(), c.reason) << box->text().toStdString();
        }
    }
    // Pointing at a grey switch puts the reason in the status bar.
    Main()->statusBar()->clearMessage();
    // Qt answers an Enter event by sending the widget's status tip up to the main window. The bar
    // was cleared first, so a message found there comes from this event.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(view->m_pUseDailyExtremes, &enter);
    EXPECT_EQ(Main()->statusBar()->currentMessage().toStdString(), older);
}

TEST_F(MainViewTest, SaveStoresTheFormAndItSurvivesReopening)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    view->m_pDescription->setText(QStringLiteral("Dry 'years'"));
    view->m_pStartDay->setText(QStringLiteral("31"));
    // Day 31 doesn't exist in February, and after saving and reopening the form shows 28.
    view->m_pStartMonth->setCurrentIndex(1); // February
    view->m_stationGrid.QuickSetNumber(16, 0, 12345);
    EXPECT_TRUE(view->OnFileSave());
    // The flag is false after opening and true after a successful save, so it doesn't mean that
    // edits are still unsaved.
    EXPECT_TRUE(view->m_bWorkingSetChanged);
    // Closing the documents ends the first view, so the pointer is taken anew from Open. The
    // values checked next can then only come from the database.
    m_app->CloseAllDocuments();
    Flush();
    view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_pDescription->text(), "Dry 'years'");
    EXPECT_EQ(view->m_pStartDay->text(), "28");
    EXPECT_EQ(view->m_pStartMonth->currentText(), "February");
    GridCell elevation;
    view->m_stationGrid.GetCell(16, 0, elevation);
    EXPECT_DOUBLE_EQ(elevation.GetNumber(), 12345);

    // A year that isn't a number makes the save fail with a message, and the stored 1998 stays as
    // it was.
    view->m_pEndYear->setText(QStringLiteral("19x8"));
    EXPECT_FALSE(view->OnFileSave());
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(Query(m_path, QStringLiteral("SELECT EndYear FROM vtlDescription")).toString(), "1998");
}

TEST_F(MainViewTest, CheckShowsOneMessageFromTheForm)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->ValidateWorkingSet());
    EXPECT_TRUE(m_boxes.empty());
    // 1985 lies before the first observed year, 1990. The check reads the edited form, as nothing
    // has been saved at this point.
    view->m_pStartYear->setText(QStringLiteral("1985"));
    EXPECT_FALSE(view->ValidateWorkingSet());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "ERROR: Start year must be from 1990 - 2000\n\n");
}

TEST_F(MainViewTest, CommandsWithoutTheirWindowsAreDisabledAndTheSIGDialogReloads)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    // With no runSIGDialog hook set, this command is disabled. Setting the hook below enables it
    // without reopening the view.
    EXPECT_FALSE(Main()->QueryCommand(32772).m_bEnabled);
    // The import dialog, the climatology window and the calculator are there.
    EXPECT_TRUE(Main()->QueryCommand(32771).m_bEnabled);
    EXPECT_TRUE(Main()->QueryCommand(32773).m_bEnabled);
    EXPECT_TRUE(Main()->QueryCommand(32854).m_bEnabled);

    int runs = 0;
    // The hook stands in for the dialog: it gets a set that is already open and adds a SIG. The
    // view must then reload its list and still keep the station that was selected.
    GetMainViewHooks().runSIGDialog = [&](QWidget*, CSIGSet* sigs, CVantrelSet* ws) {
        ++runs;
        EXPECT_TRUE(sigs->IsOpen());
        EXPECT_NE(ws, nullptr);
        sigs->AddNew();
        sigs->m_SIG = QStringLiteral("Added");
        sigs->Update();
    };
    EXPECT_TRUE(Main()->QueryCommand(32772).m_bEnabled);
    EXPECT_TRUE(Main()->SendCommand(32772));
    EXPECT_EQ(runs, 1);
    EXPECT_GE(view->m_pSIGStation->findText(QStringLiteral("SIG - Added")), 0);
    EXPECT_EQ(view->m_pSIGStation->currentText(), "1234 - Pine");
}

TEST_F(MainViewTest, CalculatorThatCannotStartSaysSo)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    theApp.m_strProgramDir = Path(QStringLiteral("nowhere"));
    view->OnWeatherKetrion();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Error launching the Ketrion.");
}

TEST_F(MainViewTest, ActivatingAProjectMakesItsFolderTheDataFolder)
{
    CVantrelView* first = Open();
    ASSERT_NE(first, nullptr);
    // QFile::copy doesn't create folders, so the target folder has to exist first.
    QDir().mkpath(Path(QStringLiteral("other")));
    const QString other = Path(QStringLiteral("other/q.vtdb"));
    ASSERT_TRUE(QFile::copy(m_path, other));
    auto* doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(other));
    ASSERT_NE(doc, nullptr);
    auto* second = qobject_cast<CVantrelView*>(doc->GetFirstView());
    // Whatever order the two hear of it in.
    second->OnActivateView(true, second, first);
    // The view losing activation hears of it last here. It must not put its own folder back over
    // the one the newly active view has set.
    first->OnActivateView(false, second, first);
    EXPECT_EQ(QDir(theApp.m_strDataDir), QDir(Path(QStringLiteral("other"))));
}

TEST_F(MainViewTest, ClimatologyRaisesOnlyThisProjectsWindow)
{
    CVantrelView* first = Open();
    ASSERT_NE(first, nullptr);
    const QString otherPath = Path(QStringLiteral("q.vtdb"));
    ASSERT_TRUE(QFile::copy(m_path, otherPath));
    auto* otherDoc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(otherPath));
    ASSERT_NE(otherDoc, nullptr);
    auto* second = qobject_cast<CVantrelView*>(otherDoc->GetFirstView());
    int made = 0;
    // The hook runs only when a new climatology document is needed, so the count tells a newly
    // made window from one that was merely raised.
    GetMainViewHooks().makeClimatologyDoc = [&](CVantrelSet*) {
        ++made;
        return std::make_unique<Document>();
    };
    first->OnWeatherClimatology();
    EXPECT_EQ(made, 1);
    second->OnWeatherClimatology(); // the other project gets its own
    EXPECT_EQ(made, 2);
    first->OnWeatherClimatology(); // its own comes to the top
    EXPECT_EQ(made, 2);
    EXPECT_EQ(Main()->MDIGetActive()->GetDocTemplate()->GetDocName(), "ClimSet");

    // A check that fails raises and opens nothing.
    m_boxes.clear();
    // An empty start day fails the check that runs before the window is looked up or made, so the
    // count stays at 2 and one message appears.
    first->m_pStartDay->clear();
    first->OnWeatherClimatology();
    EXPECT_EQ(made, 2);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "ERROR: Start day can not be zero or blank.\n\n");
}

TEST_F(MainViewTest, ShownObjectBelongsToItsWindowAndDisabledWindowComesBack)
{
    Open();
    struct Report
    {
        explicit Report(bool* gone) : m_gone(gone) {}
        // The destructor reports through a flag owned by the test, which outlives the object, so
        // the moment of deletion can be seen from outside.
        ~Report() { *m_gone = true; }
        bool* m_gone;
    };
    bool gone = false;
    Document* doc = ShowInTemplate(QStringLiteral("PocketCard"), std::make_unique<Report>(&gone),
                                   QStringLiteral("Pocket Card"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Pocket Card");
    EXPECT_FALSE(gone);
    doc->OnCloseDocument();
    Flush();
    EXPECT_TRUE(gone);

    bool unshown = false;
    // An unknown template gives null, and the object passed in is still destroyed, so the caller
    // has nothing left to free.
    EXPECT_EQ(ShowInTemplate(QStringLiteral("NoSuchWindow"), std::make_unique<Report>(&unshown),
                             QString()),
              nullptr);
    EXPECT_TRUE(unshown);

    try {
        WindowDisabler off(Main());
        EXPECT_FALSE(Main()->isEnabled());
        // The exception leaves the scope early, and the disabler's destructor enables the window
        // again during unwinding.
        throw std::runtime_error("compile");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(Main()->isEnabled());
}

TEST_F(MainViewTest, AProjectWithoutWorkingSetRowOpensAndStoresNothing)
{
    // Both deletions come before Open, so the view starts with no working set row and no
    // observations. Without weather the two stations drop out of the list, which goes from three
    // entries to one.
    Execute(m_path, QStringLiteral("DELETE FROM vtlDescription"));
    Execute(m_path, QStringLiteral("DELETE FROM WXObs"));
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_pSIGStation->currentIndex(), -1);
    EXPECT_EQ(view->m_pSIGStation->count(), 1); // the SIG
    // With no row to write to, saving returns false without a message, while the check below does
    // report the missing selection.
    EXPECT_FALSE(view->OnFileSave());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(view->ValidateWorkingSet());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "ERROR: No SIG or Station selected for Active Working Set.\n\n");
}

TEST_F(MainViewTest, GridFillsTheViewButNeverShrinksBelowItsFirstSize)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    // The view keeps the grid's first size in these two members, and it is the lower limit for
    // later resizing.
    const QSize first(view->m_nGridWidth, view->m_nGridHeight);
    ASSERT_GT(first.width(), 0);
    view->resize(view->width() + 200, view->height() + 100);
    EXPECT_EQ(view->m_stationGrid.width(), view->width() - 14);
    // QRect::bottom is top plus height minus 1, so 1 is added to get the true lower edge, which
    // lies 7 pixels above the view's.
    EXPECT_EQ(view->m_stationGrid.geometry().bottom() + 1, view->height() - 7);
    const int wide = view->m_stationGrid.width();
    view->resize(100, 100);
    EXPECT_GE(view->m_stationGrid.width(), first.width());
    EXPECT_GE(view->m_stationGrid.height(), first.height());
    // The grid did shrink from its widened size, so the limit is the first size and not the
    // largest one reached.
    EXPECT_LT(view->m_stationGrid.width(), wide);
}
