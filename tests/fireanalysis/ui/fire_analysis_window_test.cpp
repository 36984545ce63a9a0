/*
 * Runs fire analyses through the shell on a small project whose weather and fires are known. The
 * fixture writes the project database, the shell opens it, and a callback queued before the menu
 * command fills in the modal options dialog and presses OK. The resulting windows are found
 * through their document templates, while stored options, candidates and saved runs are read back
 * from the project file by SQL. Expected counts follow from the fixture's rows, so changing a
 * weather or fire row shifts numbers in several tests.
 */
#include "shell/ShellFixture.h"

#include "database/CFireOptionsSet.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/ui/CFireAnalysisDialog.h"
#include "fireanalysis/ui/CFireStatFrame.h"
#include "database/CCandidateSet.h"
#include "fireanalysis/ui/CRichFireDoc.h"
#include "fireanalysis/ui/CandidatesWindows.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "fireanalysis/ui/InstallNelsonWindows.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "platform/db/Database.h"
#include "output/ui/CCumulativeFrame.h"
#include "output/ui/CRichEditDoc.h"
#include "output/ui/CRichView.h"
#include "platform/ui/DocTemplate.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CVantrelView.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"

#include <QCheckBox>
#include <QImageReader>
#include <QRegularExpression>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// Queues fn to run on the next modal dialog, so it must be called before the code that opens it. A
// modal dialog blocks its caller but runs its own event loop, and that loop fires the zero-delay
// timer. If the active modal widget is not a T, the check fails and fn is not called. What fn
// captures by reference must live until the timer has fired.
template <class T, class Fn> void OnNextModal(Fn fn)
{
    QTimer::singleShot(0, [fn] {
        auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        fn(*dlg);
    });
}

// Station ST1, June 2001 and 2002, the temperature 50 + day of month; June
// 15 to 22 of 2002 without weather. Fires of agency 1 (acres):
//   2001-06-10: 5, 20        fire, large, multiple
//   2001-06-20: 15           fire, large
//   2001-06-25: 1, 12, 30    fire, large (two large), multiple
//   2002-06-05: 2            fire
//   2002-06-18: 4            no weather: discarded
//   2002-06-28: 50, 60       fire, large (two large), multiple
// So 52 analysis days, 5 fire days, 4 large-fire days, 3 multiple-fire days
// (two fires make one), one discarded fire, and two days each with one and
// with two large fires.
class FireAnalysisWindowTest : public ShellTest
{
protected:
    // Fills the project before any test opens it. The base set-up and Start come first, then the
    // fire analysis windows, then the rows: the station, its weather, the fires, and the link and
    // working set that tie them together.
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        InstallFireAnalysisWindows();
        SetProgressRunner({});
        m_path = MakeProject(QStringLiteral("fires.vtdb"));
        Database db;
        db.Open(m_path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, ClimateCls, SlopeCls, "
                                     "HerbAnnual, Deciduous, LatDegrees, GreenJulian, FreezeJulian) VALUES "
                                     "('ST1', 'Ridge', 'G', 0, 2, 1, 0, 0, 45, '2000-04-15 00:00:00', "
                                     "'2000-10-15 00:00:00')"));
        // Temperature rises by one degree a day, so a value names its day: June 10 has Temp 60,
        // TmpMax 68 and TmpMin 45. The tests rely on this to tell which days were counted.
        for (int year : {2001, 2002})
            for (int day = 1; day <= 30; ++day) {
                // Leaves out 8 of the 60 days, among them June 18, whose fire then has no weather
                // to be matched with.
                if (year == 2002 && day >= 15 && day <= 22)
                    continue;
                db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, Temp, RH, "
                                             "WS, WDir, TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR, SOW, WetFlag, "
                                             "SnowFlag) VALUES ('ST1', ?, 'O', 13, 1, ?, 30, 5, 180, ?, ?, 60, 25, "
                                             "0, 0, 0, 0, 0)"),
                              {QString::asprintf("%04d-06-%02d 13:00:00", year, day), 50 + day, 58 + day, 35 + day});
            }
        // Causes are mixed within days on purpose. June 10, 25 and 28 each have fires of causes 1
        // and 5, June 5 only cause 5, and June 20 only cause 1. A run on cause 5 alone therefore
        // loses June 20 and keeps the other four fire days.
        const struct
        {
            const char* date;
            double acres;
            int cause;
        } fires[] = {{"2001-06-10", 5, 1},  {"2001-06-10", 20, 5}, {"2001-06-20", 15, 1}, {"2001-06-25", 1, 5},
                     {"2001-06-25", 12, 5}, {"2001-06-25", 30, 1}, {"2002-06-05", 2, 5},  {"2002-06-18", 4, 1},
                     {"2002-06-28", 50, 5}, {"2002-06-28", 60, 1}};
        // Numbers the ten fires 1 to 10; a test that adds a fire of its own must go on from 11.
        int n = 0;
        for (const auto& f : fires)
            db.ExecuteSQL(QStringLiteral("INSERT INTO Fires (FireNumber, Discovery, TotalAcres, StatisticalCause, "
                                         "AgencyID, RegionID, UnitID, SubunitID) VALUES (?, ?, ?, ?, 1, 1, 1, 1)"),
                          {QString::number(++n), QString::fromLatin1(f.date) + QStringLiteral(" 14:00:00"), f.acres,
                           f.cause});
        // Links the station to agency 1, the AgencyID of the fires above. Without this row a run
        // finds no fires, which the refusal test uses.
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlFireAssociations ([SIG/Station], AgencyID) VALUES ('ST1', 1)"));
        // Sets the working set to the station, both years and June 1 to 30, the same span the
        // weather rows cover.
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = 'ST1', StartYear = 2001, "
                                     "EndYear = 2002, StartMonth = 'June', StartDay = 1, EndMonth = 'June', EndDay = 30"));
    }

    // Closes the windows while the shell still exists, then sets the main view hooks back to a
    // fresh value, so that nothing put there during one test reaches the next.
    void TearDown() override
    {
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            w->close();
        Flush();
        GetMainViewHooks() = MainViewHooks();
        ShellTest::TearDown();
    }

    // Opens the project and returns its main view, or null when the project did not open or its
    // first view is of another type. Messages shown while opening are dropped, so a test that
    // counts m_boxes sees its own messages only.
    CVantrelView* Open()
    {
        auto* doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path));
        EXPECT_NE(doc, nullptr);
        Flush();
        m_boxes.clear();
        return doc ? qobject_cast<CVantrelView*>(doc->GetFirstView()) : nullptr;
    }

    // The first open document of a template. It is null when the template is not registered, has
    // no open document, or its first document is of another type, so tests also use it to show
    // that a window was not opened.
    template <class Doc> Doc* FindDoc(const char* templateName)
    {
        DocTemplate* t = WinApp::Get()->FindTemplate(QLatin1String(templateName));
        if (!t || t->GetDocuments().isEmpty())
            return nullptr;
        return qobject_cast<Doc*>(t->GetDocuments().first());
    }

    // The main view's Fires > Fire Analysis with the dialog set up by setUp,
    // then OK; true when the dialog closed.
    bool RunCommand(const std::function<void(CFireAnalysisDialog&)>& setUp)
    {
        bool closed = false;
        // Queued before the command is sent, because OnCmdMsg does not come back until the dialog
        // has closed. That is also why holding setUp and closed by reference works here.
        OnNextModal<CFireAnalysisDialog>([&](CFireAnalysisDialog& dlg) {
            setUp(dlg);
            dlg.OnOK();
            // A refused OK leaves the dialog on the screen, so its visibility tells whether the
            // run was accepted.
            closed = !dlg.isVisible();
            // A dialog still open has to be rejected, or its modal loop would go on and OnCmdMsg
            // would not return.
            if (!closed)
                dlg.reject();
        });
        Main()->OnCmdMsg(Cmd::FireAnalysis, nullptr);
        Flush();
        return closed;
    }

    // The thresholds behind the fixture's expected counts. With 2 fires, June 10 (2 fires), June
    // 25 (3) and June 28 (2) are multiple-fire days; the dialog's default of 5 would leave none,
    // as no day has more than 3.
    static void TwoFiresNotConditional(CFireAnalysisDialog& dlg)
    {
        dlg.m_pMFDFires->setValue(2);
        dlg.m_pLFAcres->setValue(10);
        dlg.m_pConditional->setChecked(false);
    }

    // The project file. The shell opens it through Open, and Query and Execute reach the same file
    // directly to prepare or check what is stored.
    QString m_path;
};

} // namespace

// One plain run, followed through the windows and files it makes: statistics first, then the
// report text, the cumulative window, candidates, the saved graph, the text windows, and last the
// files that go or stay when the report window closes. Later steps need the windows of earlier
// ones, so the order matters.
TEST_F(FireAnalysisWindowTest, PlainRunOpensReportGraphAndCumulativeWindows)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(RunCommand(&TwoFiresNotConditional));

    auto* doc = FindDoc<CRichFireDoc>("FireStats");
    ASSERT_NE(doc, nullptr);
    // Titles name the variable, so runs of two variables stay apart.
    EXPECT_EQ(doc->GetTitle(), "ST1 Temp Fires Probability Analysis");
    // The statistics are dereferenced from here on, so a missing object has to stop the test.
    ASSERT_NE(doc->m_pStats, nullptr);
    const CFireStats& s = *doc->m_pStats;
    EXPECT_EQ(s.m_nAllDays, 52);
    EXPECT_EQ(s.m_nFireDays, 5);
    EXPECT_EQ(s.m_nLargeFireDays, 4);
    EXPECT_EQ(s.m_nMultiFireDays, 3);
    EXPECT_EQ(s.m_nDiscardedFires, 1);
    // Temperatures of the fire days in rising order, not by date: 55 is June 5 of 2002, and 60 is
    // June 10 of 2001. June 10 appears once although it had two fires.
    EXPECT_EQ(s.m_pFireDays, (std::vector<double>{55, 60, 70, 75, 78}));
    EXPECT_EQ(s.m_pLargeFireDays, (std::vector<double>{60, 70, 75, 78}));
    EXPECT_EQ(s.m_pMultiFireDays, (std::vector<double>{60, 75, 78}));
    // Element 0 counts days with one large fire and element 1 days with two. June 10 (20 acres)
    // and June 20 (15) have one; June 25 (12 and 30) and June 28 (50 and 60) have two, hence {2,
    // 2}.
    EXPECT_EQ(doc->m_pLargeFireDayCounts, (std::vector<int>{2, 2}));
    EXPECT_EQ(s.m_strSite, "ST1-Ridge");

    auto* frame = qobject_cast<CFireStatFrame*>(doc->GetFrames().value(0));
    ASSERT_NE(frame, nullptr);
    // The graph has to draw the very object the document holds, so pointers are compared and not
    // values.
    EXPECT_EQ(frame->GetGraphView()->m_graph.m_pStats, doc->m_pStats);
    const QString report = frame->GetReportView()->GetText();
    EXPECT_TRUE(report.startsWith("Vantrel Fires Analysis\nST1-Ridge\nVariable: Temp\n")) << qPrintable(report);
    EXPECT_TRUE(report.contains("      Number of Weather-Days: 52\n      Number of Fire-Days: 5\n"));
    EXPECT_TRUE(report.contains("      Number of Weather-Days: 52\n      Number of Large-Fire-Days: 4\n"));
    EXPECT_TRUE(report.contains("      Number of Weather-Days: 52\n      Number of Multiple-Fire-Days: 3\n"));
    // The fire of June 18, 2002, which falls in the gap in the weather.
    EXPECT_TRUE(report.contains("1 fires discarded due to no/missing weather. \n"));
    // The fire-day class table covers every day and every fire day.
    EXPECT_TRUE(report.contains(QString::asprintf("                            %6ld %3.0f %6ld ", 52L, 5.0 / 52 * 100, 5L)))
        << qPrintable(report);

    auto* cumulative = FindDoc<CFireStatDoc>("Cumulative");
    ASSERT_NE(cumulative, nullptr);
    EXPECT_EQ(cumulative->GetTitle(), "ST1 Temp Cumulative Fires Analysis");
    ASSERT_NE(cumulative->GetStats(), nullptr);
    EXPECT_EQ(cumulative->GetStats()->m_strSite, "ST1-Ridge");
    EXPECT_EQ(cumulative->GetStats()->m_nClasses[0], 0);

    // The main toolbar's Add to Candidates works on the active FireStats
    // window: twice gives two rows.
    Main()->GetMdiArea()->setActiveSubWindow(frame);
    Main()->OnCmdMsg(Cmd::AddToCandidates, nullptr);
    Main()->OnCmdMsg(Cmd::AddToCandidates, nullptr);
    // The WHERE clause checks what was written as well as how often: a row with another threshold,
    // variable or green-up date would not be counted.
    EXPECT_EQ(Query(m_path, "SELECT COUNT(*) FROM vtlCandidates WHERE SIG_Station = 'ST1' AND FD_Type = 'All' "
                            "AND LFD_Acres = '10' AND MFD_NumFires = '2' AND VarName = 'Temp' "
                            "AND GreenJulian = '2000-04-15 00:00:00'")
                  .toInt(),
              2);

    // Save Graph writes 640 x 480 whatever the window's size.
    frame->resize(500, 300);
    // The answer to the file prompt is queued before the save that asks for it.
    m_fileAnswers.push_back(Path("graph.png"));
    frame->OnFileSaveGraph();
    EXPECT_EQ(QImageReader(Path("graph.png")).size(), QSize(640, 480));

    // Header info: the same text from both windows; discarded fires in a
    // window that leaves the file to the report document.
    DocTemplate* textFile = WinApp::Get()->FindTemplate(QStringLiteral("TextFile"));
    ASSERT_NE(textFile, nullptr);
    // Each of these four calls opens a text window, and the title list below expects them in this
    // order. Swapping two calls means swapping the expected titles and the indexes into texts.
    frame->OnViewHeaderInfo();
    cumulative->OnViewHeaderInfo();
    frame->OnViewDiscardedFires();
    cumulative->OnFileExportPercentiles();
    Flush();
    QStringList titles;
    QStringList texts;
    for (Document* d : textFile->GetDocuments()) {
        titles << d->GetTitle();
        if (auto* rich = qobject_cast<CRichEditDoc*>(d); rich && rich->GetRichView())
            texts << rich->GetRichView()->GetText();
    }
    EXPECT_EQ(titles, (QStringList{"Vantrel Header Information...", "Vantrel Header Information...",
                                   "Discarded Fires", "ST1-Ridge - Fire-Day Percentiles - Temp"}));
    // The comparisons below index texts up to 3. A window without a rich text view would have
    // added no entry, so the size is checked apart from the titles.
    ASSERT_EQ(texts.size(), 4);
    // Cuts the print time out, from "printed on: " to the end of its line. The two header texts
    // are made one after the other and might otherwise differ by the clock alone.
    const auto withoutClock = [](QString t) { return t.remove(QRegularExpression("printed on: [^\n]*")); };
    EXPECT_EQ(withoutClock(texts[0]), withoutClock(texts[1]));
    EXPECT_TRUE(texts[0].startsWith("Vantrel - Fire Analysis Header Info...\n"));
    EXPECT_TRUE(texts[3].startsWith("Vantrel Fire-Day Percentiles Report\n"));
    // Closes the discarded fires window while the report window is still open. The existence check
    // on the listing further down then shows that closing this viewer did not delete the file.
    for (Document* d : textFile->GetDocuments())
        if (d->GetTitle() == "Discarded Fires")
            d->OnCloseDocument();
    Flush();

    // Closing the FireStats window deletes its report and discards files;
    // "discards.dat", written for readers outside the program, stays.
    const QString reportFile = doc->m_strTempFile;
    // Both paths are copied out while the document is open, because they are needed after its
    // window has closed and doc may no longer be used.
    const QString discards = doc->m_discards.Path();
    ASSERT_FALSE(discards.isEmpty());
    EXPECT_TRUE(QFile::exists(reportFile));
    EXPECT_TRUE(QFile::exists(discards));
    // The shared copy in the data folder is a separate file with the same bytes, so removing the
    // document's own listing leaves it in place.
    const QString shared = QDir(theApp.m_strDataDir).filePath("discards.dat");
    EXPECT_EQ(Bytes(shared), Bytes(discards));
    frame->close();
    Flush();
    EXPECT_FALSE(QFile::exists(reportFile));
    EXPECT_FALSE(QFile::exists(discards));
    EXPECT_TRUE(QFile::exists(shared));
}

// Another file put at the listing's report name meanwhile is neither shown
// as the run's discarded fires nor removed when the report window closes.
TEST_F(FireAnalysisWindowTest, ADiscardsListingReplacedMeanwhileIsNeitherShownNorRemoved)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(RunCommand(&TwoFiresNotConditional));
    auto* doc = FindDoc<CRichFireDoc>("FireStats");
    ASSERT_NE(doc, nullptr);
    auto* frame = qobject_cast<CFireStatFrame*>(doc->GetFrames().value(0));
    ASSERT_NE(frame, nullptr);
    // The path of the run's own listing, kept because the replacement has to land on exactly this
    // name.
    const QString listing = doc->m_discards.Path();
    ASSERT_FALSE(listing.isEmpty());
    // The other file is written under its own name and then moved into place. The path then leads
    // to a different file, not to the run's listing with new contents.
    const QString theirs = listing + QStringLiteral(".theirs");
    WriteFile(theirs, "Discards for Station: OTHER PROGRAM'S STATION\n");
    // QFile::rename does not overwrite an existing file, so the run's listing has to be removed
    // first.
    ASSERT_TRUE(QFile::remove(listing));
    ASSERT_TRUE(QFile::rename(theirs, listing));

    frame->OnViewDiscardedFires();
    Flush();
    DocTemplate* textFile = WinApp::Get()->FindTemplate(QStringLiteral("TextFile"));
    ASSERT_NE(textFile, nullptr);
    // Nothing may open: the replaced listing is treated like a missing one, with the message
    // checked below.
    EXPECT_TRUE(textFile->GetDocuments().isEmpty());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "No discarded fires file available");

    frame->close();
    Flush();
    // Read after the report window has closed: the bytes are still those written by the test, so
    // the file was neither deleted nor rewritten.
    EXPECT_EQ(Bytes(listing), "Discards for Station: OTHER PROGRAM'S STATION\n");
}

// Adds a run while the candidates list is already open and follows it into the list: the record
// count goes from 0 to 1, the grid's first row shows the run, and the list window becomes the
// active one.
TEST_F(FireAnalysisWindowTest, AddingACandidateShowsInTheOpenCandidatesList)
{
    InstallCandidatesWindows();
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(RunCommand(&TwoFiresNotConditional));
    auto* doc = FindDoc<CRichFireDoc>("FireStats");
    ASSERT_NE(doc, nullptr);

    view->OnFireBusinessCandidates();
    Flush();
    auto* list = FindDoc<CCandidatesDoc>("CandidatesView");
    ASSERT_NE(list, nullptr);
    // An empty list to begin with, so that the single record found later must be the one added
    // here.
    EXPECT_EQ(list->m_pSet->GetRecordCount(), 0);
    // Puts the report window in front before adding. The last check, that the list is the active
    // window, would otherwise hold without the add having raised it.
    Main()->GetMdiArea()->setActiveSubWindow(doc->GetFrames().value(0));

    doc->OnAddToCandidates();
    Flush();
    EXPECT_EQ(list->m_pSet->GetRecordCount(), 1);
    // The list shows the run's row: station, years, annual filter, variable,
    // season dates, fire-day type and the two thresholds.
    auto* listView = qobject_cast<CCandidatesView*>(list->GetFirstView());
    ASSERT_NE(listView, nullptr);
    // Column numbers of the grid with the text each must show in row 0. The season dates are the
    // station's green-up and freeze dates without their year: '2000-04-15' shows as 4/15 and
    // '2000-10-15' as 10/15.
    const struct
    {
        int col;
        const char* text;
    } cells[] = {{0, "ST1"}, {1, "2001 - 2002"}, {2, "6/1 - 6/30"}, {3, "Temp"}, {5, "4/15"},
                 {6, "10/15"}, {7, "All"}, {12, "10"}, {17, "2"}, {22, ""}};
    for (const auto& c : cells) {
        GridCell cell;
        listView->m_grid->GetCell(c.col, 0, cell);
        EXPECT_EQ(cell.DisplayText().toStdString(), c.text) << "column " << c.col;
    }
    // The fit statistics of the three models are there too.
    for (int col : {8, 9, 10, 11, 13, 18}) {
        // Checked only for being filled in, as the fitted values themselves are not this test's
        // concern.
        GridCell cell;
        listView->m_grid->GetCell(col, 0, cell);
        EXPECT_FALSE(cell.DisplayText().isEmpty()) << "column " << col;
    }
    // The list comes to the front.
    ASSERT_FALSE(list->GetFrames().isEmpty());
    EXPECT_EQ(Main()->GetMdiArea()->activeSubWindow(), list->GetFrames().first());
}

// Without an open list, adding a candidate still stores the row, and the status bar message is the
// sign of it. The second half checks that bringing another window to the front clears such a
// message, whether it came from the command or from a hover tip.
TEST_F(FireAnalysisWindowTest, AddingACandidateWithTheListClosedSaysSoInTheStatusBar)
{
    InstallCandidatesWindows();
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(RunCommand(&TwoFiresNotConditional));
    auto* doc = FindDoc<CRichFireDoc>("FireStats");
    auto* cumulative = FindDoc<CFireStatDoc>("Cumulative");
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(cumulative, nullptr);
    QStatusBar* status = Main()->statusBar();

    // The command goes to the active window, so the report window has to be in front before it is
    // sent.
    Main()->GetMdiArea()->setActiveSubWindow(doc->GetFrames().value(0));
    EXPECT_TRUE(Main()->SendCommand(Cmd::AddToCandidates));
    Flush();
    EXPECT_EQ(Query(m_path, "SELECT COUNT(*) FROM vtlCandidates WHERE SIG_Station = 'ST1' AND VarName = 'Temp'").toInt(),
              1);
    EXPECT_EQ(FindDoc<CCandidatesDoc>("CandidatesView"), nullptr); // no list is opened
    EXPECT_EQ(status->currentMessage().toStdString(), "Added to the Fire Business Candidates list.");

    // Another window to the front: the pane is back at its idle text.
    Main()->GetMdiArea()->setActiveSubWindow(cumulative->GetFrames().value(0));
    EXPECT_EQ(status->currentMessage().toStdString(), "");
    // The idle text sits in a pane of its own, apart from the temporary message, so the two are
    // checked separately.
    EXPECT_EQ(Main()->GetMessagePane()->text(), QStringLiteral("Ready"));

    // A hover tip whose leave never came goes the same way.
    QStatusTipEvent tip(QStringLiteral("Data Import"));
    // Sending the tip event straight to the toolbar imitates a hover without the leave event that
    // would normally clear it.
    QApplication::sendEvent(Main()->GetToolBar(), &tip);
    EXPECT_EQ(status->currentMessage().toStdString(), "Data Import");
    // Goes back to the report window, because the cumulative window is already active and choosing
    // it again would change nothing.
    Main()->GetMdiArea()->setActiveSubWindow(doc->GetFrames().value(0));
    EXPECT_EQ(status->currentMessage().toStdString(), "");
}

// With m_pCumulative checked the run opens the cumulative window and no FireStats window, yet the
// shared discards.dat has to be there all the same.
TEST_F(FireAnalysisWindowTest, CumulativeOnlyKeepsTheDiscardsFile)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(RunCommand([](CFireAnalysisDialog& dlg) {
        TwoFiresNotConditional(dlg);
        dlg.m_pCumulative->setChecked(true);
    }));
    EXPECT_EQ(FindDoc<CRichFireDoc>("FireStats"), nullptr);
    EXPECT_NE(FindDoc<CFireStatDoc>("Cumulative"), nullptr);
    EXPECT_TRUE(QFile::exists(QDir(theApp.m_strDataDir).filePath("discards.dat")));
}

// Two refusals in turn, each leaving the dialog open, which RunCommand reports as false. The first
// has no fires to analyse, the second no variable; each must show exactly one message.
TEST_F(FireAnalysisWindowTest, RefusalsKeepTheDialogOpenWithTheOptionsStored)
{
    // Removes the station's link to agency 1 before the project opens, so that none of the
    // fixture's fires belong to the station.
    Execute(m_path, "DELETE FROM vtlFireAssociations");
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(RunCommand([](CFireAnalysisDialog& dlg) {
        TwoFiresNotConditional(dlg);
        // Overrides the 10 acres just set. As 77 differs from the default of 10, the stored value
        // read further down shows whether the cancelled choice was put back.
        dlg.m_pLFAcres->setValue(77);
    }));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "No fires found.\nSet fire associations, adjust working set dates,\nor import fires.");
    EXPECT_EQ(FindDoc<CRichFireDoc>("FireStats"), nullptr);
    // Stored for the refused run; the Cancel that closed the dialog put back what it found.
    EXPECT_EQ(Query(m_path, "SELECT LFAcres FROM vtlFireOptions WHERE [SIG/Station] = 'ST1'").toInt(), 10);

    // Forgets the first refusal's message so that the second can be counted from zero.
    m_boxes.clear();
    // Index -1 selects nothing in a combo box. The fire associations are still missing, so the
    // message also shows that the absent variable is reported and not the absent fires.
    EXPECT_FALSE(RunCommand([](CFireAnalysisDialog& dlg) { dlg.m_pVariable->setCurrentIndex(-1); }));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "ERROR: No analysis variable selected.\n");
}

// Three runs on the same project: Human with cause 5, All, then Human again. The stored cause mask
// has to last through the All run without narrowing it. Cause n is bit n - 1 of the mask, so cause
// 5 is 1 << 4.
TEST_F(FireAnalysisWindowTest, AllCountsEveryCauseAndHumanKeepsItsStoredChoice)
{
    // A fire day of human cause 9 alone: All counts it whatever human
    // causes are stored, Human with cause 5 stored does not.
    {
        // Kept in a block of its own, so this connection ends before the shell opens the project.
        Database db;
        db.Open(m_path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO Fires (FireNumber, Discovery, TotalAcres, StatisticalCause, "
                                     "AgencyID, RegionID, UnitID, SubunitID) VALUES ('11', '2001-06-03 14:00:00', "
                                     "1, 9, 1, 1, 1, 1)"));
    }
    ASSERT_NE(Open(), nullptr);
    // The fire days of the run's probability window; its windows are closed
    // so the project window takes the next command.
    const auto fireDays = [this] {
        // The count is read before the windows are closed, since the document goes with them. -1
        // stands for no statistics and cannot be mistaken for a run with 0 fire days.
        auto* doc = FindDoc<CRichFireDoc>("FireStats");
        const long days = doc && doc->m_pStats ? long(doc->m_pStats->m_nFireDays) : -1L;
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            if (qobject_cast<CFireStatFrame*>(w) || qobject_cast<CCumulativeFrame*>(w))
                w->close();
        Flush();
        return days;
    };
    // Cause 5 only: June 10 and 25 of 2001, June 5 and 28 of 2002.
    ASSERT_TRUE(RunCommand([](CFireAnalysisDialog& dlg) {
        TwoFiresNotConditional(dlg);
        dlg.m_pHuman->click();
        dlg.m_nCauseMask = 1 << 4;
    }));
    EXPECT_EQ(fireDays(), 4);

    // All counts the lightning days and the cause 9 day too, whatever human
    // causes are stored.
    ASSERT_TRUE(RunCommand([](CFireAnalysisDialog& dlg) {
        // A new dialog starts from the mask the previous run stored.
        EXPECT_EQ(dlg.m_nCauseMask, 1 << 4);
        dlg.m_pAll->click();
    }));
    // The five fire days of the fixture and June 3, the day of the added cause 9 fire.
    EXPECT_EQ(fireDays(), 6);
    // All has not overwritten the stored mask; it still holds the bit for cause 5.
    EXPECT_EQ(Query(m_path, "SELECT CauseFlag FROM vtlFireOptions WHERE [SIG/Station] = 'ST1'").toInt(), 1 << 4);

    // The next Human run takes the stored choice again.
    ASSERT_TRUE(RunCommand([](CFireAnalysisDialog& dlg) { dlg.m_pHuman->click(); }));
    // June 20 (cause 1) and June 3 (cause 9) drop out again, leaving 6 - 2 = 4.
    EXPECT_EQ(fireDays(), 4);
    EXPECT_TRUE(m_boxes.empty());
}

// No box ticked stores flags of 0, which choose every human cause; the cause
// dialog says beside its boxes which fires count only then.
TEST_F(FireAnalysisWindowTest, HumanWithNoCauseTickedCountsEveryHumanCause)
{
    ASSERT_NE(Open(), nullptr);
    QString note;
    ASSERT_TRUE(RunCommand([&](CFireAnalysisDialog& dlg) {
        TwoFiresNotConditional(dlg);
        dlg.m_pHuman->click();
        // Queued from inside the first dialog's callback and before OnMore, because OnMore opens
        // the second modal dialog and waits for it.
        OnNextModal<CFireCauseFilterDialog>([&](CFireCauseFilterDialog& causes) {
            // A hidden note is recorded as an empty string, so the text check below also fails
            // when the words exist but are not shown.
            note = causes.m_pOtherCauses->isVisible() ? causes.m_pOtherCauses->text() : QString();
            // Clearing the boxes and accepting, not cancelling, is what hands flags of 0 back to
            // the options dialog.
            causes.OnClearAll();
            causes.accept();
        });
        dlg.OnMore();
    }));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(note.startsWith("Fires without a cause, and of codes past 10")) << note.toStdString();
    auto* doc = FindDoc<CRichFireDoc>("FireStats");
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->m_pStats, nullptr);
    // Cause 5: June 10 and 25 of 2001, June 5 and 28 of 2002.
    EXPECT_EQ(doc->m_pStats->m_nFireDays, 4);
    // The cause text names Human alone, without listing single causes, when the flags are 0.
    EXPECT_EQ(doc->m_pStats->CauseText(), "Cause = Human");
    // CauseFlag 0 together with Human 1 on the next line is the stored form of this choice. The 0
    // by itself does not mean that human causes were left out.
    EXPECT_EQ(Query(m_path, "SELECT CauseFlag FROM vtlFireOptions WHERE [SIG/Station] = 'ST1'").toInt(), 0);
    EXPECT_EQ(Query(m_path, "SELECT Human FROM vtlFireOptions WHERE [SIG/Station] = 'ST1'").toInt(), 1);
}

// Works on dialogs built directly on the project's record set, not opened through the menu, and
// clicks their controls. It covers the defaults, the cause mask with its second dialog, the sort
// order button, and the shorter variable list of a Nelson run.
TEST_F(FireAnalysisWindowTest, OptionsDialogDefaultsCausesAndSortOrder)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    CVantrelSet* ws = view->OnGetRecordset();
    {
        // Lives in its own block, so it is gone before the stored row is counted. OK is never
        // pressed, yet one options row for the station exists afterwards.
        CFireAnalysisDialog dlg(nullptr, ws, 0, 0);
        EXPECT_TRUE(dlg.m_pAll->isChecked());
        EXPECT_TRUE(dlg.m_pBoth->isChecked());
        EXPECT_FALSE(dlg.m_pMore->isEnabled());
        EXPECT_EQ(dlg.m_pLFAcres->value(), 10);
        EXPECT_EQ(dlg.m_pMFDFires->value(), 5);
        EXPECT_TRUE(dlg.m_pConditional->isChecked());
        EXPECT_EQ(dlg.m_pVariable->currentData().toInt(), 1);
        // 1022 is 1024 - 2, that is bits 1 to 9, which are causes 2 to 10. Bit 0, for cause 1, is
        // not set, as that cause has no box in the cause dialog.
        EXPECT_EQ(dlg.m_nCauseMask, 1022);
    }
    EXPECT_EQ(Query(m_path, "SELECT COUNT(*) FROM vtlFireOptions WHERE [SIG/Station] = 'ST1'").toInt(), 1);

    // Human enables More; More with all boxes cleared stores a mask of 0.
    {
        CFireAnalysisDialog dlg(nullptr, ws, 0, 0);
        // click() acts like the user's press and runs the connected handler, which is what enables
        // More.
        dlg.m_pHuman->click();
        EXPECT_TRUE(dlg.m_pMore->isEnabled());
        OnNextModal<CFireCauseFilterDialog>([](CFireCauseFilterDialog& causes) {
            EXPECT_TRUE(causes.m_pCause[0]->isChecked());
            causes.OnClearAll();
            // Box i stands for cause i + 2 and so for bit i + 1: box 1 is cause 3, giving the mask
            // 1 << 2 = 4 expected below.
            causes.m_pCause[1]->setChecked(true); // 3 - Smoking
            causes.accept();
        });
        dlg.OnMore();
        EXPECT_EQ(dlg.m_nCauseMask, 1 << 2);
        dlg.m_pLightning->click();
        EXPECT_FALSE(dlg.m_pMore->isEnabled());
        // Back to Human, because choosing Lightning has just disabled More.
        dlg.m_pHuman->click();
        OnNextModal<CFireCauseFilterDialog>([](CFireCauseFilterDialog& causes) {
            causes.OnClearAll();
            causes.accept();
        });
        dlg.OnMore();
        EXPECT_EQ(dlg.m_nCauseMask, 0);
        OnNextModal<CFireCauseFilterDialog>([](CFireCauseFilterDialog& causes) {
            // Ticks all boxes and then cancels. The mask must stay at the 0 accepted before, so
            // the cause dialog may hand over its boxes on accept only.
            causes.OnSelectAll();
            causes.reject();
        });
        dlg.OnMore();
        EXPECT_EQ(dlg.m_nCauseMask, 0);
    }

    // Three presses of "Analysis Variable" come back to the first order,
    // each stored in the program options.
    CFireAnalysisDialog dlg(nullptr, ws, 0, 0);
    // The starting order is whatever the program options hold, so the expected orders are counted
    // from it modulo 3: a start of 1 goes 2, 0, 1.
    const int start = theApp.m_nVarSortOrder;
    QStringList first;
    for (int i = 0; i < dlg.m_pVariable->count(); ++i)
        first << dlg.m_pVariable->itemText(i);
    for (int press = 1; press <= 3; ++press) {
        dlg.m_pSortOrder->click();
        EXPECT_EQ(theApp.m_nVarSortOrder, (start + press) % 3);
        EXPECT_EQ(Query(m_path, "SELECT VarSortOrder FROM vtlOpts").toInt(), (start + press) % 3);
        // The items move with each new order, but the selected variable stays the same; it is
        // compared by its ID because its index may change.
        EXPECT_EQ(dlg.m_pVariable->currentData().toInt(), 1);
    }
    QStringList again;
    for (int i = 0; i < dlg.m_pVariable->count(); ++i)
        again << dlg.m_pVariable->itemText(i);
    // Comparing the whole list of names shows that the third press restores the order of the items
    // and not just the order number.
    EXPECT_EQ(again, first);

    // A Nelson run lists only indexes up to VarID 20, without 15.
    CFireAnalysisDialog nelson(nullptr, ws, 1, 0);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GT(nelson.m_pVariable->count(), 0);
    for (int i = 0; i < nelson.m_pVariable->count(); ++i) {
        const int varId = nelson.m_pVariable->itemData(i).toInt();
        // The lower bound of 12 keeps out variables such as VarID 1, the dialog's default in a
        // plain run.
        EXPECT_TRUE(varId <= 20 && varId != 15 && varId >= 12) << varId;
    }
}

// The project has daily weather only and the test does not install the Nelson windows, so both
// Nelson commands are disabled while the plain analysis is enabled.
TEST_F(FireAnalysisWindowTest, NelsonCommandsWaitForTheNelsonSeries)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Main()->QueryCommand(Cmd::FireAnalysis).m_bEnabled);
    EXPECT_FALSE(Main()->QueryCommand(Cmd::FireAnalysisFullNelson).m_bEnabled);
    EXPECT_FALSE(Main()->QueryCommand(Cmd::FireAnalysisHalfNelson).m_bEnabled);

}

// Adds hourly weather to the fixture's days, then makes a full Nelson run on the first listed
// variable. The fire days must be the same five as in a plain run, because the fires and the days
// with weather have not changed.
TEST_F(FireAnalysisWindowTest, NelsonRunCountsTheFireDaysOfItsHourlyMoistures)
{
    {
        Database db;
        db.Open(m_path);
        // Hourly weather beside the daily rows, over the same days.
        Transaction tx(db);
        // Fills 52 days of 24 hours: 23 new rows a day and one update of the row already there.
        // All of it is one transaction, so nothing is stored until the commit.
        for (int year : {2001, 2002})
            for (int day = 1; day <= 30; ++day)
                for (int hour = 0; hour < 24; ++hour) {
                    // The same gap as in the daily rows, so the fire of June 18, 2002 still has no
                    // weather.
                    if (year == 2002 && day >= 15 && day <= 22)
                        continue;
                    // The fixture already wrote a row for 13:00, so that row gets the two hourly
                    // fields it lacks. Inserting here would make a second row for the same hour.
                    if (hour == 13) { // the daily observation is this hour's
                        db.ExecuteSQL(QStringLiteral("UPDATE WXObs SET SolarRadiation = 600, HourlyPrecip = 0 "
                                                     "WHERE StationID = 'ST1' AND ObsDate = ?"),
                                      {QString::asprintf("%04d-06-%02d 13:00:00", year, day)});
                        continue;
                    }
                    // The values follow from the hour. At 14:00 Hour is 1400, Temp 55 + 2 = 57, RH
                    // 60 - 14 = 46 and solar radiation 600; at midnight they are 0, 55, 60 and 0.
                    // Radiation is set for the hours 7 to 18.
                    db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, "
                                                 "Temp, RH, WS, WDir, PPTAMT, PPTDUR, SOW, WetFlag, SnowFlag, SolarRadiation, HourlyPrecip) "
                                                 "VALUES ('ST1', ?, 'R', ?, 0, ?, ?, 5, 180, 0, 0, 0, 0, 0, ?, 0)"),
                                  {QString::asprintf("%04d-06-%02d %02d:00:00", year, day, hour), hour * 100,
                                   55 + hour % 12, 60 - hour, hour > 6 && hour < 19 ? 600 : 0});
                }
        // Has to come before the block ends and the shell opens the project, or the hourly rows
        // would not be there for the run.
        tx.Commit();
    }
    InstallNelsonWindows();
    ASSERT_NE(Open(), nullptr);
    // Enabled now the Nelson series is there and the station has hourly weather.
    EXPECT_TRUE(Main()->QueryCommand(Cmd::FireAnalysisFullNelson).m_bEnabled);
    EXPECT_TRUE(Main()->QueryCommand(Cmd::FireAnalysisHalfNelson).m_bEnabled);
    // RunCommand always sends the plain Fire Analysis command, so its steps are repeated here for
    // the full Nelson one.
    bool closed = false;
    OnNextModal<CFireAnalysisDialog>([&](CFireAnalysisDialog& dlg) {
        TwoFiresNotConditional(dlg);
        dlg.m_pVariable->setCurrentIndex(0); // a dead fuel moisture
        dlg.OnOK();
        closed = !dlg.isVisible();
        if (!closed)
            dlg.reject();
    });
    Main()->OnCmdMsg(Cmd::FireAnalysisFullNelson, nullptr);
    Flush();
    // The series factory outlives the test, so it is emptied before the ASSERT below, which may
    // leave the test early. Left in place, it could enable the Nelson commands in a test that
    // expects them disabled.
    SetNelsonSeriesFactory({});
    // On failure, prints the first message box, which usually says why the dialog refused the run.
    ASSERT_TRUE(closed) << (m_boxes.empty() ? std::string() : m_boxes.front().text.toStdString());

    auto* doc = FindDoc<CRichFireDoc>("FireStats");
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->m_pStats, nullptr);
    const CFireStats& s = *doc->m_pStats;
    // The same fire days as the plain run; the values are moistures.
    EXPECT_GT(s.m_nAllDays, 0);
    EXPECT_EQ(s.m_nFireDays, 5);
    EXPECT_EQ(s.m_pFireDays.size(), 5u);
    // The exact moistures are not checked, only that each lies between 0 and 100.
    for (double v : s.m_pFireDays)
        EXPECT_TRUE(v > 0 && v < 100) << v;
}

// With run saving switched on, a run also writes itself to the run tables. The newest run ID ties
// the rows together: two report options, the fire options and the climate options.
TEST_F(FireAnalysisWindowTest, RunSavingStoresTheRunAndItsTwoOptions)
{
    // Switched on in the file before the project opens.
    Execute(m_path, "UPDATE vtlOpts SET RunSaveOn = 1");
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(RunCommand(&TwoFiresNotConditional));
    // MAX over an empty table is null and reads as an empty string. The assertion then stops the
    // test before the ID is joined into the queries below.
    const QString run = Query(m_path, "SELECT MAX(runID) FROM vtlRuns").toString();
    ASSERT_FALSE(run.isEmpty());
    EXPECT_EQ(Query(m_path, "SELECT Value FROM vtlRunOptions WHERE reportID = 16 AND Variable = 'varID' AND runID = " +
                                run)
                  .toString(),
              "1");
    // The stored text has a leading space, " 0", and is compared exactly as it stands.
    EXPECT_EQ(Query(m_path, "SELECT Value FROM vtlRunOptions WHERE reportID = 16 AND Variable = 'check_conditional' "
                            "AND runID = " +
                                run)
                  .toString(),
              " 0");
    EXPECT_EQ(Query(m_path, "SELECT LFAcres FROM vtlRunFireOptions WHERE SIG_Station = 'ST1' AND runID = " + run)
                  .toInt(),
              10);
    EXPECT_GT(Query(m_path, "SELECT COUNT(*) FROM vtlRunClimateOptions WHERE runID = " + run).toInt(), 0);
}

// A run from the dialog stores the user's choice (variable, causes, counts,
// the check box) and analyses that variable.
TEST_F(FireAnalysisWindowTest, ARunFromTheDialogStoresTheChoiceAndAnalysesIt)
{
    ASSERT_NE(Open(), nullptr);
    int chosen = 0;
    QString name;
    ASSERT_TRUE(RunCommand([&](CFireAnalysisDialog& dlg) {
        TwoFiresNotConditional(dlg);
        dlg.m_pLightning->click();
        // Replaces the 10 acres set by the helper, so a stored 20 can only come from this choice.
        dlg.m_pLFAcres->setValue(20);
        // Takes the next variable in the list and wraps at its end: with ten items, index 9 goes
        // to 0. The choice thus differs from the preselected one as long as the list has more than
        // one item.
        const int other = (dlg.m_pVariable->currentIndex() + 1) % dlg.m_pVariable->count();
        dlg.m_pVariable->setCurrentIndex(other);
        // Read inside the callback, as the dialog is gone once RunCommand returns.
        chosen = dlg.m_pVariable->currentData().toInt();
    }));
    // Still 0 if the callback did not run or the item carried no variable ID.
    ASSERT_GT(chosen, 0);
    // Joins the whole choice into one string, so a single comparison shows which field is off.
    // With variable 12 it reads "12 1 0 0 20 2 0": Lightning on, Human and All off, 20 acres, 2
    // fires, not conditional.
    EXPECT_EQ(Query(m_path, "SELECT printf('%d %d %d %d %d %d %d', VarID, Lightning, Human, [All], LFAcres, "
                            "MFDFires, Conditional) FROM vtlFireOptions WHERE [SIG/Station] = 'ST1'")
                  .toString(),
              QStringLiteral("%1 1 0 0 20 2 0").arg(chosen));
    auto* doc = FindDoc<CRichFireDoc>("FireStats");
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->m_pStats, nullptr);
    // The statistics must carry the same choice as the stored row, which shows that the run used
    // it and did not merely save it.
    EXPECT_EQ(doc->m_pStats->m_nVarID, chosen);
    EXPECT_EQ(doc->m_pStats->m_nLFAcres, 20);
    EXPECT_EQ(doc->m_pStats->m_nCauseType, 1);
}
