/*
 * Exercises the graph options sheet against real graph windows and a project database, and tells
 * apart the places an edit can land: a graph's own live options, the stored row of
 * vtlGraphOptions, the program-wide values and the projection options. The fixture opens a project
 * and seeds the row with known values. A test then usually opens graphs, opens the sheet by its
 * menu command, edits page widgets, and compares the graph's options with what SQL reads back.
 * Order matters: the active window when the sheet opens decides what the pages show and where
 * Apply goes, and a page has to be shown before its widgets are used.
 */
#include "shell/ShellFixture.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CForecastOptions.h"
#include "database/CClimateSet.h"
#include "database/CGraphSet.h"
#include "database/CVantrelSet.h"
#include "output/TextReport.h"
#include "output/ui/CFDProjPage.h"
#include "output/ui/CGraphPropSheet.h"
#include "output/ui/CGraphView.h"
#include "output/ui/CPeriodDoc.h"
#include "output/ui/CSplitterFrame.h"
#include "output/ui/GraphPropPages.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/Document.h"
#include "shell/ui/CColorButton.h"
#include "shell/ui/CProjectDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <string>

namespace {

// Owns the two record sets and lends them as raw pointers to the analysis engine behind each
// graph, so they have to outlive the graph windows. The project document is only borrowed here.
class GraphSheetTest : public ShellTest
{
protected:
    // The document has to be open before anything else, since Db() goes through m_doc. A failed
    // assertion here ends SetUp and makes gtest skip the test body, but TearDown still runs.
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        m_doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(MakeProject(QStringLiteral("g.vtdb"))));
        ASSERT_TRUE(m_doc);
        // Known starting values that the tests compare against. For example Cause = 2 has to tick
        // the third cause button, and Range Tics, Cause, LFDAcres, MinsWidth and AutoSaveWidth
        // read back as "1,2,40000,4,800" when nothing has stored over them.
        Exec("UPDATE vtlGraphOptions SET [Horizontal Lines] = 0, [Horizontal Line Style] = 'Dot', "
             "InitBargraph = 1, Cause = 2, LFDAcres = 40000, MFDFires = 3, [Range Tics] = 1, "
             "AutoSaveWidth = 800, AutoSaveHeight = 600, Mins = 1, MinsWidth = 4");
        m_ws = std::make_unique<CVantrelSet>(Db());
        m_ws->Open();
        m_climate = std::make_unique<CClimateSet>(Db());
        m_climate->m_strFilter = "[VarID] = 13";
        m_climate->Open();
    }

    // Takes things down in reverse order of dependence: the sheet first, then the graph and report
    // windows, then the record sets that the graphs' engines point to, and last the base fixture.
    // Deleting the sheet is harmless where a test closed it or opened none, because deleting a
    // null pointer does nothing.
    void TearDown() override
    {
        delete Main()->m_pGraphSheet.data();
        // Windows of class CChildFrame are left open here; what is closed is the rest, such as
        // graphs and reports.
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            if (qobject_cast<ChildFrame*>(w)->GetRuntimeClassName() != "CChildFrame")
                w->close();
        Flush();
        m_climate.reset();
        m_ws.reset();
        ShellTest::TearDown();
    }

    Database* Db() { return m_doc->GetDatabase(); }
    void Exec(const QString& sql) { Db()->ExecuteSQL(sql); }
    QVariant Value(const QString& sql) { return Db()->QueryValue(sql, {}); }

    // A statistics graph window of ERC over two periods, made active.
    CSplitterFrame* OpenGraph()
    {
        auto* engine = new CClimAnalysis(Db());
        engine->m_pStats = std::make_unique<CStatsTable>();
        // Two periods, June and July, with ten values each, 20 + i * month: June runs 20, 26, up
        // to 74 and July 20, 27, up to 83. The years alternate between 2000 and 2001. Compute
        // comes after the last Add so that it covers all ten.
        for (int month : {6, 7}) {
            CPeriodStats& p = (*engine->m_pStats)[12].emplace_back(DateTime(2000, month, 1, 13, 0, 0),
                                                                   DateTime(2001, month, 10, 0, 0, 0));
            for (int i = 0; i < 10; ++i)
                p.Add(20 + i * month, DateTime(2000 + i % 2, month, 1 + i, 13, 0, 0));
            p.Compute();
        }
        // Has to agree with the number of periods put in above. The index 12 they were stored
        // under is the one handed to ShowStatsGraph.
        engine->m_nPeriods = 2;
        engine->m_pWorkingSet = m_ws.get();
        engine->m_pClimateOptions = m_climate.get();
        engine->ShowStatsGraph(nullptr, 12, 1, 0);
        Flush();
        CSplitterFrame* frame = nullptr;
        // Keeps the last match. The list comes in order of creation by default, so with several
        // graphs open this is the one just made, and a second call returns a different frame from
        // the first. With no graph window the result stays null.
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            if (auto* f = qobject_cast<CSplitterFrame*>(w))
                frame = f;
        Main()->MDIActivate(frame);
        Flush();
        return frame;
    }

    void Activate(QMdiSubWindow* w)
    {
        Main()->MDIActivate(w);
        Flush();
    }

    // Options > Graph Options.
    CGraphPropSheet* OpenSheet()
    {
        // EXPECT rather than ASSERT, because gtest's fatal assertions can't be used in a function
        // that returns a value. The cast gives null when no sheet is there, so callers assert on
        // the result.
        EXPECT_TRUE(Main()->SendCommand(32819));
        Flush();
        return qobject_cast<CGraphPropSheet*>(Main()->m_pGraphSheet.data());
    }

    // Brings a page to the front, which also creates it the first time. Tests need this before
    // they touch the widgets of a page other than General, and it decides which pages Set As
    // Default stores.
    void Show(CGraphPropSheet* sheet, QWidget* page)
    {
        sheet->m_pTabs->setCurrentWidget(page);
        Flush();
    }

    // Returns a reference to the live options inside the view, so each call after an Apply sees
    // the current values without fetching the graph again.
    static const CGraphOptions& Options(CSplitterFrame* f) { return f->GetGraphView()->m_graph.m_options; }

    CProjectDoc* m_doc = nullptr;
    std::unique_ptr<CVantrelSet> m_ws;
    std::unique_ptr<CClimateSet> m_climate;
};

} // namespace

// The graph opened last is the active one, so Apply has to change the second graph and leave the
// first at its seeded values until Apply To All is clicked.
TEST_F(GraphSheetTest, ApplyReachesTheActiveGraphAndApplyToAllEveryGraph)
{
    CSplitterFrame* first = OpenGraph();
    CSplitterFrame* second = OpenGraph();
    // Without the inequality the test could pass on one window seen twice, and the checks that the
    // first graph is untouched would mean nothing.
    ASSERT_TRUE(first && second && first != second);
    CGraphPropSheet* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->m_pApply->isEnabled());
    EXPECT_TRUE(sheet->m_pApplyToAll->isEnabled());
    // The General page shows the active graph's values.
    EXPECT_TRUE(sheet->m_pGeneral->IsCreated());
    EXPECT_EQ(sheet->m_pGeneral->m_pHorizontalStyle->currentText(), "Dot");
    EXPECT_TRUE(sheet->m_pGeneral->m_pBars->isChecked());
    // Pages are made only when first shown, so Fires does not exist yet although its tab does.
    EXPECT_FALSE(sheet->m_pFires->IsCreated());

    Show(sheet, sheet->m_pFires);
    EXPECT_TRUE(sheet->m_pFires->m_pCause[2]->isChecked());
    EXPECT_EQ(sheet->m_pFires->m_pLargeFireSize->value(), 40000);
    // Edits a page that is no longer in front. Apply has to gather the values of both created
    // pages, not just the visible one.
    sheet->m_pGeneral->m_pHorizontal->setChecked(true);
    sheet->m_pGeneral->m_pHorizontalStyle->setCurrentText("DashDot");
    sheet->m_pFires->m_pCause[1]->click();
    sheet->m_pFires->m_pLargeFireSize->setValue(250000);

    sheet->m_pApply->click();
    EXPECT_TRUE(Options(second).m_bHorizontalLines);
    EXPECT_EQ(Options(second).m_strHorizontalLineStyle, "DashDot");
    EXPECT_EQ(Options(second).m_nCause, 1);
    EXPECT_EQ(Options(second).m_nLargeFireSize, 250000);
    EXPECT_FALSE(Options(first).m_bHorizontalLines);
    EXPECT_EQ(Options(first).m_nCause, 2);

    sheet->m_pApplyToAll->click();
    EXPECT_TRUE(Options(first).m_bHorizontalLines);
    EXPECT_EQ(Options(first).m_nLargeFireSize, 250000);
    // Neither stores anything.
    EXPECT_EQ(Value("SELECT [Horizontal Lines] FROM vtlGraphOptions").toInt(), 0);
    EXPECT_EQ(Value("SELECT LFDAcres FROM vtlGraphOptions").toInt(), 40000);
}

TEST_F(GraphSheetTest, ButtonsFollowTheActiveWindowOnActivationFromTheMainWindowOnly)
{
    CSplitterFrame* graph = OpenGraph();
    CGraphPropSheet* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    // A single graph window: Apply only.
    EXPECT_TRUE(sheet->m_pApply->isEnabled());
    EXPECT_FALSE(sheet->m_pApplyToAll->isEnabled());
    EXPECT_TRUE(sheet->m_pGeneral->m_pBars->isChecked());

    // A report window on top, the graph behind it.
    QFile report(Path("VTL00001.txt"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("Report\n");
    report.close();
    ASSERT_TRUE(OpenTextReport(report.fileName(), QStringLiteral("Report"), false));
    Flush();
    ASSERT_EQ(Main()->MDIGetActive()->GetRuntimeClassName(), "CRichFrame");
    // Makes the graph's own type (0, line) differ from the stored default (1, bars), so the ticked
    // button tells which of the two filled the page.
    graph->GetGraphView()->m_graph.m_options.m_nGraphType = 0;
    Exec("UPDATE vtlGraphOptions SET InitBargraph = 1");
    // Coming back from one of the program's own dialogs keeps the pages.
    QWidget other;
    // Asking for the id forces a native window into being. Without it windowHandle() would be
    // null, and null is what this test passes further down to mean another program.
    other.winId();
    sheet->OnActivate(other.windowHandle());
    EXPECT_TRUE(sheet->m_pApply->isEnabled());
    // Only now does the sheet look at the active window again: a report is on top, so Apply goes
    // off, while Apply To All stays on for the graph behind it.
    sheet->OnActivate(Main()->windowHandle());
    EXPECT_FALSE(sheet->m_pApply->isEnabled());
    EXPECT_TRUE(sheet->m_pApplyToAll->isEnabled());
    EXPECT_TRUE(sheet->m_pGeneral->m_pBars->isChecked()); // the stored default
    sheet->m_pApply->click(); // disabled: nothing happens
    // Calls the handler directly, past the disabled button, to show that it too leaves the graph
    // in the background alone.
    sheet->OnApply();
    EXPECT_EQ(Options(graph).m_nGraphType, 0);

    // Another program gave the focus back: the graph's own values again.
    Activate(graph);
    sheet->OnActivate(nullptr);
    EXPECT_TRUE(sheet->m_pGeneral->m_pLine->isChecked());
}

// A colour dialog, closed either way, changes its own colour and nothing
// else: the unapplied ticks stay. Enter applies them and opens no dialog.
TEST_F(GraphSheetTest, ColourDialogsKeepUnappliedEditsAndEnterApplies)
{
    // The fixture seeds only the horizontal lines as off. Both boxes have to start unticked, or
    // the ticks checked later would prove nothing.
    Exec("UPDATE vtlGraphOptions SET [Vertical Lines] = 0");
    CSplitterFrame* graph = OpenGraph();
    CGraphPropSheet* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    sheet->activateWindow();
    Flush();
    CGeneralGraphProp* general = sheet->m_pGeneral;
    ASSERT_FALSE(general->m_pVertical->isChecked());
    ASSERT_FALSE(general->m_pHorizontal->isChecked());
    const QColor chosen(10, 120, 230);
    const struct
    {
        QCheckBox* box;        // ticked before the dialog opens
        CColorButton* swatch;  // clicked with the mouse
        CColorButton* other;   // keeps its colour
        bool ok;
    } cases[] = {{general->m_pVertical, general->m_pCP1Color, general->m_pCP2Color, true},
                 {general->m_pHorizontal, general->m_pCP2Color, general->m_pCP1Color, false}};
    // Both passes use the same sheet, so the vertical tick from the first also has to survive the
    // second dialog, and the graph still has to show no vertical lines after each.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ok ? "OK" : "Cancel");
        c.box->setChecked(true);
        const int before = c.swatch->m_crColor;
        const int other = c.other->m_crColor;
        // Queued before the click, because a modal dialog holds the click until it closes; the
        // timer then fires inside the dialog's own event loop. The values are captured by copy
        // since the lambda runs later.
        QTimer::singleShot(0, [ok = c.ok, chosen] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QColorDialog*>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                // The colour is set in the Cancel case as well, so an unchanged swatch shows that
                // Cancel dropped a real choice.
                dialog->setCurrentColor(chosen);
                if (ok)
                    dialog->accept();
                else
                    dialog->reject();
            }
        });
        QTest::mouseClick(c.swatch, Qt::LeftButton);
        sheet->activateWindow();
        Flush();
        EXPECT_TRUE(general->m_pVertical->isChecked());
        EXPECT_TRUE(c.box->isChecked());
        EXPECT_EQ(c.swatch->m_crColor, c.ok ? CColorButton::FromQColor(chosen) : before);
        EXPECT_EQ(c.other->m_crColor, other);
        EXPECT_FALSE(Options(graph).m_bVerticalLines);
    }

    // Enter where the user ticked: the sheet applies, no colour dialog opens.
    int dialogs = 0;
    // Counts requests for a colour instead of opening a dialog. The hook refers to a local
    // variable, so the previous one is put back before that goes out of scope.
    const ColorDialogHook previous = SetColorDialogHook([&dialogs](QColor&) {
        ++dialogs;
        return false;
    });
    general->m_pHorizontal->setFocus();
    QTest::keyClick(general->m_pHorizontal, Qt::Key_Return);
    SetColorDialogHook(previous);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(Options(graph).m_bVerticalLines);
    EXPECT_TRUE(Options(graph).m_bHorizontalLines);
    // The colour accepted in the first pass reaches the graph only now, together with both ticks.
    EXPECT_EQ(Options(graph).m_nOverallCP1Color, CColorButton::FromQColor(chosen));
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(GraphSheetTest, SetAsDefaultAfterOnlyGeneralStoresOnlyGeneralAndTheProgramValues)
{
    // These values belong to the program and not to the project, so they outlast a single test.
    // Clearing them makes sure that the 1 and 0x00FF00 found below came from this sheet.
    theApp.m_nCP1 = 0;
    theApp.m_nCP2Color = 0;
    CGraphPropSheet* sheet = OpenSheet(); // the project window is active
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->m_pApply->isEnabled());
    CGeneralGraphProp* general = sheet->m_pGeneral;
    EXPECT_FALSE(general->m_pHorizontal->isChecked());
    EXPECT_EQ(general->m_pHorizontalStyle->currentText(), "Dot");
    general->m_pHorizontal->setChecked(true);
    general->m_pVerticalStyle->setCurrentText("Dash");
    general->m_pLine->setChecked(true);
    general->m_pCP1->setChecked(true);
    general->m_pCP2Color->SetColor(0x00FF00);

    ASSERT_TRUE(sheet->OnSetAsDefault());
    EXPECT_EQ(Value("SELECT [Horizontal Lines] FROM vtlGraphOptions").toInt(), 1);
    EXPECT_EQ(Value("SELECT [Vertical Line Style] FROM vtlGraphOptions").toString(), "Dash");
    EXPECT_EQ(Value("SELECT InitBargraph FROM vtlGraphOptions").toInt(), 0);
    EXPECT_EQ(theApp.m_nCP1, 1);
    EXPECT_EQ(theApp.m_nCP2Color, 0x00FF00);
    // The pages never shown keep their columns.
    EXPECT_EQ(Value("SELECT [Range Tics] || ',' || Cause || ',' || LFDAcres || ',' || MinsWidth || ',' || "
                    "AutoSaveWidth FROM vtlGraphOptions")
                  .toString(),
              "1,2,40000,4,800");
    // Storing has to change the existing row, not add another beside it.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM vtlGraphOptions").toInt(), 1);
}

TEST_F(GraphSheetTest, BatchAutoSaveShownStoresAZeroSizeAtOnceAndSetAsDefaultReplacesZero)
{
    Exec("UPDATE vtlGraphOptions SET AutoSaveWidth = 0, AutoSaveHeight = 0, AutoSaveFileType = 1");
    CGraphPropSheet* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    Show(sheet, sheet->m_pAutoSave);
    // The stored width is 0, yet the page shows 640.
    EXPECT_EQ(sheet->m_pAutoSave->m_pWidth->text(), "640");
    EXPECT_EQ(sheet->m_pAutoSave->m_pFileType->currentText(), "GIF");
    // Closes without Set As Default. The 640x480 found afterwards was therefore stored by showing
    // the page.
    sheet->OnClose();
    Flush();
    EXPECT_FALSE(Main()->m_pGraphSheet);
    EXPECT_EQ(Value("SELECT AutoSaveWidth || 'x' || AutoSaveHeight FROM vtlGraphOptions").toString(), "640x480");

    sheet = OpenSheet();
    Show(sheet, sheet->m_pAutoSave);
    sheet->m_pAutoSave->m_pWidth->setText("");
    sheet->m_pAutoSave->m_pHeight->setText("0");
    sheet->m_pAutoSave->m_pFileType->setCurrentIndex(3);
    ASSERT_TRUE(sheet->OnSetAsDefault());
    EXPECT_EQ(Value("SELECT AutoSaveWidth || 'x' || AutoSaveHeight || ',' || AutoSaveFileType FROM vtlGraphOptions")
                  .toString(),
              "640x480,3");
    // The batch sheet's road stores the typed 0.
    sheet->m_pAutoSave->Apply();
    // Set As Default stored 480 in place of the typed 0, but the box still holds the 0, and Apply
    // called alone passes it to the record set unchanged.
    EXPECT_EQ(sheet->m_pSet->m_AutoSaveHeight, 0);
}

// Every key of a typed size stands, so a refusal names what was typed; a
// size that is no whole number from 0 to 9999 is refused and not stored.
TEST_F(GraphSheetTest, AutoSaveSizesKeepEveryKeyTypedAndAreReadByTheOneReader)
{
    // A separator followed by three digits can be read as grouping or as a decimal mark, so
    // "1,024" is refused in en_US and "1.024" in de_DE. "1024,0" has one reading in de_DE, a whole
    // 1024, and is stored as such.
    const struct
    {
        const char* locale;
        const char* typed;
        const char* said; // empty when stored
        const char* stored;
    } cases[] = {
        {"en_US", "1,024", "Width: \"1,024\" may be 1024 or 1.024: type one of them.", "800x600"},
        {"C", "10000", "Width: Please enter an integer between 0 and 9999.", "800x600"},
        {"de_DE", "1.024", "Width: \"1.024\" may be 1024 or 1,024: type one of them.", "800x600"},
        {"de_DE", "1024,0", "", "1024x600"},
    };
    // The default locale is shared by the whole process, so it is kept here and put back after the
    // loop for the tests that follow.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        Exec("UPDATE vtlGraphOptions SET AutoSaveWidth = 800, AutoSaveHeight = 600");
        CGraphPropSheet* sheet = OpenSheet();
        ASSERT_TRUE(sheet);
        Show(sheet, sheet->m_pAutoSave);
        QLineEdit* width = sheet->m_pAutoSave->m_pWidth;
        // Selecting the old text lets the typed keys replace 800 instead of adding to it. Real key
        // clicks pass through any input filter of the field, which setText would bypass, so a
        // swallowed key shows up in the next check.
        width->selectAll();
        QTest::keyClicks(width, QLatin1String(c.typed));
        EXPECT_EQ(width->text().toStdString(), c.typed);
        // Drops earlier message boxes so that the first entry read below belongs to this attempt.
        // The call has to succeed just where the row expects no message.
        m_boxes.clear();
        EXPECT_EQ(sheet->OnSetAsDefault(), *c.said == 0);
        EXPECT_EQ(m_boxes.empty() ? std::string() : m_boxes[0].text.toStdString(), c.said);
        EXPECT_EQ(Value("SELECT AutoSaveWidth || 'x' || AutoSaveHeight FROM vtlGraphOptions").toString().toStdString(),
                  c.stored);
        // Each locale gets a fresh sheet, built after the default locale was changed.
        delete Main()->m_pGraphSheet.data();
        Flush();
    }
    QLocale::setDefault(before);
}

TEST_F(GraphSheetTest, ProjectionLineGoesToTheGraphOnApplyAndIntoTheProjectionOptionsAsDefault)
{
    // Stored before the sheet opens so that the page starts from width 3. The type and the
    // variable list are not edited on the page, and have to come through Set As Default unchanged.
    CForecastOptions stored;
    stored.AddType = 2;
    stored.m_outputVarIDs = {13, 18};
    stored.LineWidth = 3;
    stored.Save(Db());
    CSplitterFrame* graph = OpenGraph();
    CGraphPropSheet* sheet = OpenSheet();
    ASSERT_TRUE(sheet);
    Show(sheet, sheet->m_pProjection);
    CFDProjPage* page = sheet->m_pProjection;
    EXPECT_EQ(page->m_pWidth->value(), 3);
    page->m_pColor->SetColor(0x0000FF);
    page->m_pWidth->setValue(7);
    page->m_pStyle->setCurrentText("DashDotDot");
    sheet->OnApply();
    EXPECT_EQ(Options(graph).m_nProjColor, 0x0000FF);
    EXPECT_EQ(Options(graph).m_nProjWidth, 7);
    EXPECT_EQ(Options(graph).m_nProjStyle, 4);
    // Loads the options anew from the database: Apply gave the graph width 7, but the stored width
    // is still 3.
    CForecastOptions before;
    before.Load(Db());
    EXPECT_EQ(before.LineWidth, 3);

    ASSERT_TRUE(sheet->OnSetAsDefault());
    CForecastOptions after;
    after.Load(Db());
    EXPECT_EQ(after.LineColor, 0x0000FF);
    EXPECT_EQ(after.LineWidth, 7);
    EXPECT_EQ(after.LineStyle, 4);
    EXPECT_EQ(after.AddType, 2);
    EXPECT_EQ(after.m_outputVarIDs, (std::vector<int>{13, 18}));
}

TEST_F(GraphSheetTest, WithoutAProjectTheSheetStillAppliesAndStoresNothing)
{
    CSplitterFrame* graph = OpenGraph();
    // Built directly and given no project, although the fixture's own is open. Being a local, it
    // is gone before TearDown closes the graph.
    CGraphPropSheet sheet(nullptr, nullptr, Main());
    sheet.show();
    Flush();
    EXPECT_FALSE(sheet.m_pSet->IsOpen());
    sheet.m_pGeneral->m_pVertical->setChecked(true);
    // Apply works from the widgets alone and needs no open record set, whereas Set As Default has
    // nowhere to write and has to return false.
    sheet.OnApply();
    EXPECT_TRUE(Options(graph).m_bVerticalLines);
    EXPECT_FALSE(sheet.OnSetAsDefault());
}

// The stored text has to be the beginning of the name, ignoring case, and not the other way round:
// "d" picks Dash as the first name that starts so, while "DashDot" passes over Dash. Text that
// fits no name leaves the selection alone, so "Zigzag" stays on entry 2, Dot.
TEST(GraphStyleList, SelectsTheFirstNameTheStoredTextBegins)
{
    QComboBox* list = MakeStyleList(nullptr, "1069");
    const struct
    {
        const char* stored;
        int before;
        const char* shown;
    } cases[] = {{"DashDot", 0, "DashDot"}, {"dash", 0, "Dash"},  {"", 2, "Solid"},
                 {"Zigzag", 2, "Dot"},      {"d", 0, "Dash"},     {"DashDotDot", 0, "DashDotDot"}};
    for (const auto& c : cases) {
        list->setCurrentIndex(c.before);
        SelectStyleByPrefix(list, QString::fromLatin1(c.stored));
        EXPECT_EQ(list->currentText(), c.shown) << c.stored;
    }
    // Made without a parent, so no other widget would delete it.
    delete list;
}
