// Every dialog and every report window declares the help page that explains
// it; a report's page follows its kind, not the words of its title.
#include "HelpFixture.h"

#include "batch/ui/CBatchManageDialog.h"
#include "batch/ui/CBatchPropSheet.h"
#include "batch/ui/CBatchSavedRunMaintDialog.h"
#include "batch/ui/CQuickBatchDialogs.h"
#include "batch/ui/CRunRestoreDialog.h"
#include "batch/ui/CRunSavePromptDialog.h"
#include "climatology/CClimAnalysis.h"
#include "database/CFiresSet.h"
#include "database/CSIGSet.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "exchange/ui/CFW21ExportDlg.h"
#include "exchange/ui/CFW21ImportDlg.h"
#include "exchange/ui/CFireFilterDialog.h"
#include "exchange/ui/CFireShapeFileExportDialog.h"
#include "exchange/ui/CGenericWxImportDialog.h"
#include "exchange/ui/CImportWRCCDialog.h"
#include "exchange/ui/CStationExportDialog.h"
#include "exchange/ui/CTarnwickDialog.h"
#include "exchange/ui/CWxExportDialog.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/ui/CFireAnalysisDialog.h"
#include "fireanalysis/ui/CLogitDialog.h"
#include "output/ui/CCumulativeFrame.h"
#include "output/ui/CGraphSaveDialog.h"
#include "output/ui/CMergeDialog.h"
#include "output/ui/CReportPropSheet.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/WindowListDialog.h"
#include "season/ui/CPAnalysisDialog.h"
#include "season/ui/CPProbDialog.h"
#include "season/ui/CPocketCardDialog.h"
#include "season/ui/CQuorraVarDialog.h"
#include "season/ui/CTermProbabilitiesDialog.h"
#include "shell/ListingOptions.h"
#include "shell/ui/CAboutDlg.h"
#include "shell/ui/CCompactDialog.h"
#include "shell/ui/CDelRecsDialog.h"
#include "shell/ui/CHelpWindow.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CRichDialog.h"
#include "shell/ui/CTextDialog.h"
#include "shell/ui/CVantrelView.h"
#include "stations/ui/CAgencyDialog.h"
#include "stations/ui/CDailyObsDialog.h"
#include "stations/ui/CFillSnowflagDlg.h"
#include "stations/ui/CImportDoneDialog.h"
#include "stations/ui/CLFIPropertySheet.h"
#include "stations/ui/CSIGSDialog.h"
#include "stations/ui/CSelStationDialogs.h"
#include "stations/ui/CSnowFlagDlg.h"
#include "stations/ui/CStationdialog.h"
#include "stations/ui/CUserImportDialog.h"
#include "stations/ui/CUserVarsDialog.h"
#include "stations/ui/CWthrPrintDialog.h"

#include <QDialog>
#include <QFile>
#include <QList>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>

#include <functional>
#include <memory>

namespace help_pages {

// A title as a page names it: without the dots of a title that asks.
QString Named(QString title)
{
    // Dots come off one at a time, so "Export..." becomes "Export"; a title without a dot at its
    // end skips the loop, and an empty one stays empty.
    while (title.endsWith(QLatin1Char('.')))
        title.chop(1);
    // Trims both ends and turns each inner run of whitespace into one space, so a blank left
    // before the removed dots does not spoil the search in the page's text.
    return title.simplified();
}

// Adds to the shared help fixture the step the looping tests need between cases: the help of one
// case is closed before the next presses F1.
class HelpPagesTest : public help_test::HelpTest
{
protected:
    // Asks the application for the help window each time instead of keeping a pointer, so it can
    // be called when no help is open; it then just flushes.
    void CloseHelp()
    {
        if (CHelpWindow* help = m_app->GetHelpWindow())
            help->close();
        Flush();
    }
};

} // namespace help_pages

using help_pages::HelpPagesTest;

// A report of a SIG whose name holds another report's words ("Frequency")
// opens its own page, declared where the report is made: the title begins
// with the user's own name and says nothing of the report's kind.
TEST_F(HelpPagesTest, AReportOpensThePageOfItsKindWhateverItsTitle)
{
    // The rows below are written to the project file before OpenProject reads it, so the view
    // starts with the SIG already selected.
    const QString path = MakeStationProject(QStringLiteral("ridge.vtdb"));
    // The SIG's name is the key the next two statements repeat: the catalog row and the selection
    // must spell it the same way.
    Execute(path, QStringLiteral("INSERT INTO vtlSIGS (SIG, DESCRIPTION, WEIGHTED) VALUES ('Frequency Ridge', '', 0)"));
    // Gives the SIG one station, 100101, with weight 1, so there is a member whose weather can be
    // compiled.
    Execute(path, QStringLiteral("INSERT INTO vtlSIGCatalog (SIG, StationID, WeightFactor) VALUES ('Frequency Ridge', '100101', 1)"));
    // Selects the SIG for the project. The same text, "SIG - Frequency Ridge", is what each report
    // title is later required to begin with.
    Execute(path, QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = 'SIG - Frequency Ridge'"));
    // The CASE sets the flag to 1 for variable 1 and to 0 for the others, so the daily listing has
    // exactly one variable chosen whatever the new project held.
    Execute(path, QStringLiteral("UPDATE vtlClimateOptions SET [Daily List] = CASE WHEN [VarID] = 1 THEN 1 ELSE 0 END"));
    CVantrelView* view = OpenProject(path);
    ASSERT_TRUE(view && view->m_pSet);
    CVantrelSet* ws = view->m_pSet;
    CClimAnalysis engine(ws->m_pDatabase);
    // The reports below draw on this compiled engine, so the test stops here unless the result is
    // 1. The braces make a vector of one element, 0, not an empty one. The message falls back to
    // an empty string because front() on an empty list of boxes is undefined.
    ASSERT_EQ(engine.CompileWithProgress(std::vector<int>{0}, ws), 1)
        << (m_boxes.empty() ? std::string() : m_boxes.front().text.toStdString());

    // Each row makes one report from the engine above. The lambdas hold it by reference, so they
    // must run while it is in scope, as the loop below does.
    const struct
    {
        // Used three times: as the trace label, as words the window title must contain, and as
        // words the help page's text must contain.
        const char* report;
        std::function<void()> make;
        const char* page;
    } cases[] = {
        {"Daily Listing", [&] { engine.DailyListingReport(ListingOptions{}, 1, 0); }, "listings.html#daily"},
        {"Data Count", [&] { engine.DataCountReport(0, 1); }, "climatology.html#data-count"},
        {"Statistics Table", [&] { engine.SummaryStatsMeansReport(0, 1, 0.9); }, "climatology.html#stats-table"},
        {"Frequency Distribution", [&] { engine.FrequencyReport(0, 1); }, "climatology.html#daily-freqs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // Remembered so that a report that opens no window is noticed: the active child would then
        // still be this one. Reports are not closed between cases, so from the second case on this
        // is the report before.
        const ChildFrame* before = Main()->MDIGetActive();
        c.make();
        Flush();
        ChildFrame* report = Main()->MDIGetActive();
        ASSERT_NE(report, before) << "no report window";
        // Proves the trap is set: each of the four titles holds the word "Frequency" from the
        // SIG's name, yet just the last case expects the daily-freqs place. A page picked by
        // searching the title for that word would fail the other three.
        ASSERT_TRUE(report->windowTitle().startsWith(QStringLiteral("SIG - Frequency Ridge")))
            << report->windowTitle().toStdString();
        ASSERT_TRUE(report->windowTitle().contains(QLatin1String(c.report))) << report->windowTitle().toStdString();
        // Goes the user's way, through F1 in the report window, and reads back the page and place
        // the help then shows.
        const QString page = PageShown(PressF1(report));
        EXPECT_EQ(page, QLatin1String(c.page));
        // A matching address is not enough, since both sides could name a place that no page has;
        // this looks the place up, and the next line checks that its text speaks of the report.
        EXPECT_TRUE(help_test::PlaceIsThere(page)) << page.toStdString();
        EXPECT_TRUE(help_test::TextOf(page).contains(QLatin1String(c.report))) << page.toStdString();
        CloseHelp();
    }
    // The streamed part runs only when the check fails, that is when there is at least one box, so
    // front() is not called on an empty list.
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
}

// F1 in the batch options sheet, in Image Dimensions and in the print
// dialog opens a place of its own that names it, not the page of the
// window behind.
TEST_F(HelpPagesTest, F1InTheBatchOptionsImageAndPrintDialogsOpensTheirOwnPlace)
{
    CVantrelView* view = OpenProject(MakeStationProject(QStringLiteral("sheets.vtdb")));
    ASSERT_TRUE(view && view->m_pSet);
    Database* db = view->m_pSet->m_pDatabase;
    // The dialogs are built by functions, not stored in the table, so each one is created in its
    // own turn of the loop and is gone before the next is made.
    const struct
    {
        // Words the page's text must hold. The first two rows build the same sheet with 0 and 1 as
        // last argument and expect the same place, so that one place has to name both.
        const char* names;
        std::function<std::unique_ptr<QDialog>()> make;
        const char* page;
    } cases[] = {
        {"Batch / Run Options", [&] { return std::make_unique<CBatchPropSheet>(view, db, 0); },
         "menu-batch.html#options"},
        {"Batch AutoSave", [&] { return std::make_unique<CBatchPropSheet>(view, db, 1); },
         "menu-batch.html#options"},
        {"Image Dimensions", [&] { return std::make_unique<CGraphSaveDialog>(view); },
         "result-windows.html#save-image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        std::unique_ptr<QDialog> dialog = c.make();
        // The dialog has to be up before F1 is pressed in it. The place expected is its own,
        // although its parent is the project view, which has a page too.
        RunModal(dialog.get());
        const QString page = PageShown(PressF1(dialog.get()));
        EXPECT_EQ(page, QLatin1String(c.page));
        EXPECT_TRUE(help_test::PlaceIsThere(page)) << page.toStdString();
        EXPECT_TRUE(help_test::TextOf(page).contains(QLatin1String(c.names))) << page.toStdString();
        // Hidden first, so that the modal state ends before the dialog is destroyed. Destroying a
        // Qt widget also deletes its children, which is why CloseHelp afterwards looks the help
        // window up again and accepts that there is none.
        dialog->hide();
        dialog.reset();
        CloseHelp();
    }

    // Print: the dialog the print job shows (the printer's, or the PDF
    // file's when no printer is installed), F1 pressed while it runs.
    const QString page = PageOfF1InTheDialogOf([&] {
        QPrinter printer;
        // The callback draws nothing and returns 0: the test is about the dialog that comes before
        // the printing. The printer is local to the lambda and so outlives the job that uses it.
        RunPrintJob(printer, view, Path(QString()), [](QPagedPaintDevice&) { return 0; });
    });
    EXPECT_EQ(page, QStringLiteral("result-windows.html#print"));
    EXPECT_TRUE(help_test::PlaceIsThere(page)) << page.toStdString();
    EXPECT_TRUE(help_test::TextOf(page).contains(QStringLiteral("Print to PDF File")));
    CloseHelp();
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
}

// Each dialog declares the place that explains it: there in the built-in
// pages, naming the dialog, and not the page of the window it opened from.
TEST_F(HelpPagesTest, EveryDialogDeclaresAPlaceThatNamesIt)
{
    CVantrelView* view = OpenProject(MakeStationProject(QStringLiteral("dialogs.vtdb")));
    ASSERT_TRUE(view && view->m_pSet);
    CVantrelSet* ws = view->m_pSet;
    Database* db = ws->m_pDatabase;
    auto* doc = dynamic_cast<CProjectDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    // This record set and the four after it are opened once and lent by address to the dialogs.
    // They are declared before the table and the loop, so they outlive each dialog that points to
    // them.
    CSIGStationSet stations(db);
    stations.Open();
    CWxSet wx(db);
    wx.Open();
    CFiresSet fires(db);
    fires.Open();
    CStationInSIGSet members(db);
    members.Open();
    CSIGSet sigs(db);
    sigs.Open();
    // The page of the project view, the parent given to the dialogs below. A dialog that merely
    // passed on its parent's page would give this same value.
    const QString behind = CHelpWindow::PageForWidget(view);

    using Make = std::function<std::unique_ptr<QDialog>()>;
    // No name column here: the loop takes the name from the dialog's own title, so a changed title
    // must also be found in the page's text.
    const struct
    {
        Make make;
        const char* page;
    } cases[] = {
        // The project's data.
        {[&] { return std::make_unique<CImportDoneDialog>(view); }, "import.html#complete"},
        {[&] { return std::make_unique<CRichDialog>(view); }, "import.html#complete"},
        {[&] { return std::make_unique<CGenericWxImportDialog>(view, db); }, "import.html#generic-weather"},
        {[&] { return std::make_unique<CSelStationDialog>(view, &stations); }, "import.html#generic-weather"},
        {[&] { return std::make_unique<CFW21ImportDlg>(view, &doc->Project()); }, "import.html#fw21"},
        {[&] {
             return std::make_unique<CImportWRCCDialog>(QStringLiteral("100101"), QStringLiteral("100101"),
                                                        QStringLiteral("452701"), view);
         },
         "import.html#wrcc"},
        {[&] { return std::make_unique<CFireFilterDialog>(view); }, "fire-imports.html#wfmi"},
        {[&] { return std::make_unique<CNewAgencyDialog>(view, db, true, 0); }, "agencies.html#agencies"},
        {[&] { return std::make_unique<CStationExportDialog>(view, &stations); }, "stations.html#export"},
        {[&] { return std::make_unique<CWxExportDialog>(view, &wx); }, "records.html#export"},
        {[&] { return std::make_unique<CFW21ExportDlg>(view, &wx); }, "records.html#export"},
        {[&] { return std::make_unique<CFireShapeFileExportDialog>(view, &fires, ws); }, "records.html#export"},
        {[&] { return std::make_unique<CWthrPrintDialog>(view, &wx, nullptr); }, "records.html#print"},
        {[&] { return std::make_unique<CDelRecsDialog>(view, &wx, 5, 0, 0); }, "records.html#delete"},
        {[&] { return std::make_unique<CUserVarsDialog>(view); }, "menu-data.html#user-variables"},
        {[&] { return std::make_unique<CUserImportDialog>(view); }, "menu-data.html#user-import"},
        {[&] { return std::make_unique<CCompactDialog>(view); }, "menu-data.html#compact"},
        {[&] { return std::make_unique<CWeightsDialog>(view, &members); }, "menu-data.html#sigs"},
        {[&] { return std::make_unique<CSIGSDialog>(view, &sigs, ws); }, "menu-data.html#sigs"},
        {[&] { return std::make_unique<CSIGEditDialog>(&sigs, view, true); }, "menu-data.html#sigs"},
        {[&] { return std::make_unique<CStationdialog>(view, &stations, ws); }, "stations.html#list"},
        {[&] { return std::make_unique<CLFIPropertySheet>(QStringLiteral("GSI Options"), view, db, QStringLiteral("100101")); },
         "menu-options.html#gsi"},
        {[&] { return std::make_unique<CSnowFlagDlg>(view, db); }, "menu-options.html#snow-flag"},
        {[&] { return std::make_unique<CFillSnowflagDlg>(view, db); }, "menu-options.html#snow-hourly"},
        {[&] { return std::make_unique<CDailyObsDialog>(view, db); }, "menu-options.html#daily-obs"},
        {[&] { return std::make_unique<CTarnwickDialog>(view, ws, db); }, "menu-weather.html#wxs"},
        {[&] { return std::make_unique<CTextDialog>(view); }, "fire-selection.html#associations"},
        // Reports and graphs.
        {[&] { return std::make_unique<CReportPropSheet>(view, db); }, "result-windows.html#report-options"},
        {[&] { return std::make_unique<CMergeDialog>(view); }, "graphs.html#merged"},
        {[&] { return std::make_unique<CSelSIGStationDialog>(view, &stations); }, "term-analysis.html#list"},
        {[&] { return std::make_unique<CTermProbabilitiesDialog>(view, db, 0); }, "term-analysis.html#dates"},
        {[&] { return std::make_unique<CPAnalysisDialog>(view, ws); }, "season-reports.html#probability"},
        {[&] { return std::make_unique<CPProbDialog>(view, ws); }, "season-reports.html#persistence"},
        {[&] { return std::make_unique<CQuorraVarDialog>(view); }, "percentile-weather.html"},
        {[&] { return std::make_unique<CPcBgDiaolg>(view, 10, 20, 30); }, "pocket-card.html#options"},
        {[&] { return std::make_unique<CFireSelDialog>(view, &fires); }, "pocket-card.html#options"},
        {[&] { return std::make_unique<CFireCauseFilterDialog>(view); }, "fire-analysis.html#options"},
        {[&] { return std::make_unique<CLogitDialog>(view); }, "fire-analysis.html#options"},
        // Batches and saved runs.
        {[&] { return std::make_unique<CBatchSavedRunMaintDialog>(view, db, 0); }, "menu-batch.html#maintenance"},
        {[&] { return std::make_unique<CRunMaintenanceManual>(view, db); }, "menu-batch.html#maintenance"},
        {[&] { return std::make_unique<CBatchDeleteConfirmDialog>(view, ws, QStringLiteral("Summer"), 1); },
         "menu-batch.html#manage"},
        {[&] { return std::make_unique<CRunLoadDialog>(view, 1, ws); }, "menu-batch.html#restore"},
        {[&] { return std::make_unique<CRunSavePromptDialog>(view, QStringLiteral("A run")); },
         "menu-batch.html#run-saving"},
        {[&] { return std::make_unique<CQuickBatchGraphSheet>(view, db); }, "batch.html#output"},
        // The program.
        {[&] { return std::make_unique<CAboutDlg>(view); }, "menu-help.html#about"},
        {[&] { return std::make_unique<WindowListDialog>(QList<QMdiSubWindow*>{}, nullptr, view); },
         "menu-window.html#windows"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QDialog> dialog = c.make();
        // Must come before the trace line, which already reads the title through the pointer.
        ASSERT_NE(dialog, nullptr);
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        // Asks for the declared page directly. The dialogs are built but neither shown nor sent a
        // key, so the long table needs no modal loop and no help window to close.
        const QString page = CHelpWindow::PageForWidget(dialog.get());
        EXPECT_EQ(page, QLatin1String(c.page));
        EXPECT_NE(page, behind);
        EXPECT_TRUE(help_test::PlaceIsThere(page)) << page.toStdString();
        // The title is searched for without its closing dots and without regard to case, since a
        // page may write the name differently within a sentence.
        EXPECT_TRUE(help_test::TextOf(page).contains(help_pages::Named(dialog->windowTitle()), Qt::CaseInsensitive))
            << page.toStdString();
    }
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
}

// File > Export Percentiles of a fire-day percentiles window: F1 in the
// report it opens gives the report's own place.
TEST_F(HelpPagesTest, TheFireDayPercentilesReportOpensItsPlace)
{
    CVantrelView* view = OpenProject(MakeStationProject(QStringLiteral("percentiles.vtdb")));
    ASSERT_TRUE(view && view->m_pSet);
    DocTemplate* t = m_app->FindTemplate(QStringLiteral("Cumulative"));
    ASSERT_NE(t, nullptr);
    // Gives null when the template makes another kind of document, and the next line then stops
    // the test before the pointer is used.
    auto* doc = qobject_cast<CFireStatDoc*>(t->CreateNewDocument());
    ASSERT_NE(doc, nullptr);
    // The 5, 2 and 1 agree with the lengths of the three lists filled in below: all days, fire
    // days and large-fire days. Keep them in step when a value is added.
    auto* stats = new CFireStats(QStringLiteral("ERC"), 5, 2, 1, 0, false, 9);
    // The lists are nested and ascending: 1.0 is a large-fire day, a fire day and a day, 0.4 is a
    // fire day and a day, and the other three are days without fire.
    stats->m_pAllDays = {0.1, 0.2, 0.4, 0.8, 1.0};
    stats->m_pFireDays = {0.4, 1.0};
    stats->m_pLargeFireDays = {1.0};
    stats->m_dBinSize = 0.25;
    stats->m_pDatabase = view->m_pSet->m_pDatabase;
    stats->m_strSite = QStringLiteral("100101");
    // The statistics go to the document before a frame is made for it, so they are in place when
    // InitialUpdateFrame runs.
    doc->SetStatsToViews(stats);
    ChildFrame* frame = t->CreateNewFrame(doc);
    ASSERT_NE(frame, nullptr);
    t->InitialUpdateFrame(frame, doc);
    // The command below is sent to the main window, not to this frame, so the percentiles window
    // is made the active one first.
    Main()->MDIActivate(frame);
    Flush();

    ASSERT_TRUE(Main()->SendCommand(32870));
    Flush();
    ChildFrame* report = Main()->MDIGetActive();
    // If the command opened nothing, the active child would still be the percentiles window, and
    // F1 would test that window's page instead of the report's.
    ASSERT_NE(report, frame) << "no report window";
    ASSERT_TRUE(report->windowTitle().contains(QStringLiteral("Fire-Day Percentiles")))
        << report->windowTitle().toStdString();
    const QString page = PageShown(PressF1(report));
    EXPECT_EQ(page, QStringLiteral("fire-days.html#percentiles-report"));
    EXPECT_TRUE(help_test::PlaceIsThere(page)) << page.toStdString();
    EXPECT_TRUE(help_test::TextOf(page).contains(QStringLiteral("Fire-Day Percentiles"))) << page.toStdString();
    CloseHelp();
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
}

// The probability analysis's page names the tables the report prints and
// promises no totals it does not print.
TEST(HelpPageTexts, TheProbabilityPageNamesTheReportsTables)
{
    // Reads the text of the place straight from the help pages, with no project, window or F1, so
    // a plain TEST without the fixture is enough.
    const QString text = help_test::TextOf(QStringLiteral("season-reports.html#probability"));
    for (const char* table : {"Conditional Probability Table (%)", "Joint Probability Table (%)"})
        EXPECT_TRUE(text.contains(QLatin1String(table))) << table;
    // Looks for this exact wording; the whole text is printed on failure so the sentence can be
    // found.
    EXPECT_FALSE(text.contains(QStringLiteral("totals of each row and column"))) << text.toStdString();
}
