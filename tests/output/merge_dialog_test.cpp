/*
 * Drives the dialog that merges graphed variables into one graph, opened from a graph window and
 * from a merged one. The fixture opens a project, keeps two record sets on its database and sets
 * the program's line defaults; OpenGraph then feeds hand-made statistics to an analysis, which
 * gives the document in m_run and a graph window. Each test that builds the dialog sets m_pDoc
 * before OnInitDialog, then fills the grid and the list; three call OnOK directly instead of
 * running the dialog. Where windows open or close, Flush comes before Merged reads which are left.
 */
#include "shell/ShellFixture.h"

#include "climatology/CClimAnalysis.h"
#include "database/CClimateSet.h"
#include "database/CVantrelSet.h"
#include "output/ui/CGraphView.h"
#include "output/ui/CMergeDialog.h"
#include "output/ui/CMergedFrame.h"
#include "output/ui/CPeriodDoc.h"
#include "output/ui/CSplitterFrame.h"
#include "platform/draw/DrawTools.h"
#include "platform/ui/Document.h"
#include "shell/ui/CProjectDoc.h"

#include "grid_typing.h"
#include "monkey.h"

#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QPrinter>

namespace {

class MergeDialogTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        m_doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(MakeProject(QStringLiteral("m.vtdb"))));
        // A failure here makes gtest skip the test body but still run TearDown, where resetting
        // the record sets, still null, does nothing.
        ASSERT_TRUE(m_doc);
        // A padded short name is offered trimmed and found again.
        m_doc->GetDatabase()->ExecuteSQL("UPDATE vtlClimateOptions SET ShortName = 'BI  ' WHERE VarID = 14");
        m_ws = std::make_unique<CVantrelSet>(m_doc->GetDatabase());
        m_ws->Open();
        // This text begins the merged window's title, "SIG - North - 1999 - ...", as the first
        // test expects.
        m_ws->m_SIGStation = "SIG - North";
        m_ws->m_PeriodLength = "10";
        m_climate = std::make_unique<CClimateSet>(m_doc->GetDatabase());
        // Database ids are one above the variable numbers used in code: VarID 13 is ERC, 12 in
        // OpenGraph, and VarID 14 is BI, 13 there.
        m_climate->m_strFilter = "[VarID] = 13";
        m_climate->Open();
        for (int k = 0; k < 4; ++k) {
            // These are globals of the program, and an accepted dialog writes its choices back to
            // them, so every slot is set again for each test. Style 1 is the one the grid shows as
            // "Dash".
            theApp.m_nMergeColor[k] = RGB(0, 0, 255);
            theApp.m_nMergeWidth[k] = 2;
            theApp.m_nMergeStyle[k] = 1;
        }
    }

    void TearDown() override
    {
        // Graph and merged windows close, and Flush runs, before the record sets go, because the
        // analysis behind them was given plain pointers to both sets. The project's own window is
        // left to ShellTest.
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            if (!qobject_cast<ChildFrame*>(w) || qobject_cast<ChildFrame*>(w)->GetRuntimeClassName() != "CChildFrame")
                w->close();
        Flush();
        m_climate.reset();
        m_ws.reset();
        ShellTest::TearDown();
    }

    // A graph window of ERC from a run of ERC and BI over 2000-2001, with
    // statistics compiled over 1998-2001.
    CSplitterFrame* OpenGraph(int vars = 2)
    {
        auto* engine = new CClimAnalysis(m_doc->GetDatabase());
        engine->m_pStats = std::make_unique<CStatsTable>();
        auto compiled = std::make_unique<CStatsTable>();
        // Both variables get statistics whatever vars says; only m_nVars below tells the analysis
        // how many are graphed.
        for (int var : {12, 13}) {
            for (int month : {6, 7}) {
                CPeriodStats& p = (*engine->m_pStats)[var].emplace_back(DateTime(2000, month, 1, 13, 0, 0),
                                                                        DateTime(2001, month, 10, 0, 0, 0));
                CPeriodStats& c = (*compiled)[var].emplace_back(DateTime(1998, month, 1, 13, 0, 0),
                                                               DateTime(2001, month, 10, 0, 0, 0));
                for (int i = 0; i < 8; ++i) {
                    // Eight values on days 1 to 8, the years alternating: for variable 12 in June,
                    // i = 0 adds 10 on 1 June 2000 and i = 7 adds 10 + 7 * 12 = 94 on 8 June 2001.
                    p.Add(10 + i * var, DateTime(2000 + i % 2, month, 1 + i, 13, 0, 0));
                    // The same values spread over four years, so each of 1998 to 2001 gets two a
                    // month: i = 1 and i = 5 both fall in 1999.
                    c.Add(10 + i * var, DateTime(1998 + i % 4, month, 1 + i, 13, 0, 0));
                }
                p.Compute();
                c.Compute();
            }
        }
        engine->m_nPeriods = 2;
        engine->m_nVars = vars;
        engine->m_pWorkingSet = m_ws.get();
        engine->m_pClimateOptions = m_climate.get();
        m_run = engine->ShowStatsGraph(nullptr, 12, 1, 2);
        // Moved in after ShowStatsGraph but before a dialog is built, so the dialog finds the
        // longer span of years.
        engine->m_pdOptions.m_pCompiledStats = std::move(compiled);
        Flush();
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            if (auto* f = qobject_cast<CSplitterFrame*>(w)) {
                Main()->MDIActivate(f);
                return f;
            }
        return nullptr;
    }

    // A closed frame can still be in the area's list, so those already marked destroyed are passed
    // over.
    QList<CMergedFrame*> Merged() const
    {
        QList<CMergedFrame*> out;
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            if (auto* f = qobject_cast<CMergedFrame*>(w); f && !f->IsDestroyed())
                out << f;
        return out;
    }

    // Texts come in list order, not in the order they were chosen, so expected lists put the years
    // first and Average last.
    static QStringList Entries(const QListWidget* list, bool selectedOnly)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (!selectedOnly || list->item(i)->isSelected())
                out << list->item(i)->text();
        return out;
    }

    // Sets every item, so whatever is not in texts is deselected; an empty list clears the
    // selection.
    static void Select(QListWidget* list, const QStringList& texts)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(texts.contains(list->item(i)->text()));
    }

    CProjectDoc* m_doc = nullptr;
    CPeriodDoc* m_run = nullptr;
    // Owned here and only lent to the analysis, so both must outlive the windows OpenGraph makes.
    std::unique_ptr<CVantrelSet> m_ws;
    std::unique_ptr<CClimateSet> m_climate;
};

} // namespace

TEST_F(MergeDialogTest, FromAGraphWindowOffersShortNamesAndYearsAndOpensAWindowPerEntry)
{
    CSplitterFrame* graph = OpenGraph();
    ASSERT_TRUE(graph && m_run);
    CMergeDialog dialog(graph);
    dialog.m_pDoc = m_run;
    dialog.OnInitDialog();
    // The run itself covers only 2000 and 2001; 1998 and 1999 lie in the compiled span alone.
    EXPECT_EQ(Entries(dialog.m_pData, false), QStringList({"1998", "1999", "2000", "2001", "Average"}));
    EXPECT_TRUE(Entries(dialog.m_pData, true).isEmpty());
    EXPECT_EQ(dialog.m_pGrid->m_strVariables, "(none)\nERC\nBI\n");
    // No merge yet: the graph's own variable in row 1, the program's lines.
    EXPECT_EQ(dialog.m_pGrid->QuickGetText(0, 0), "ERC");
    // Grid cells are addressed column first, then row: column 0 is the variable, 1 the colour, 2
    // the width and 3 the line style. Row 1 here is the second slot.
    EXPECT_EQ(dialog.m_pGrid->QuickGetText(0, 1), "(none)");
    EXPECT_EQ(dialog.m_pGrid->QuickGetText(3, 0), "Dash");
    EXPECT_EQ(RGBFromColor(dialog.m_pGrid->QuickGetBackColor(1, 0)), RGB(0, 0, 255));

    dialog.m_pGrid->QuickSetText(0, 1, "BI");
    dialog.m_pGrid->QuickSetText(2, 1, "5");
    dialog.m_pGrid->QuickSetText(3, 1, "DashDotDot");
    Select(dialog.m_pData, {"Average", "1999"});
    dialog.OnOK();
    Flush();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QList<CMergedFrame*> merged = Merged();
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0]->windowTitle(), "SIG - North - 1999 - Energy Release Component + Burning Index");
    EXPECT_EQ(merged[0]->m_nYear, 1999);
    // Year 0 stands for the Average entry.
    EXPECT_EQ(merged[1]->m_nYear, 0);
    auto* view = qobject_cast<CMergedView*>(merged[0]->GetViews().value(0));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->m_graph.m_slots[1].variable, 13);
    EXPECT_EQ(view->m_graph.m_slots[1].width, 5);
    // Styles are kept as numbers: "DashDotDot" is 4, as "Dash" is 1.
    EXPECT_EQ(view->m_graph.m_slots[1].style, 4);
    EXPECT_EQ(m_run->GetAnalysis()->m_pdOptions.m_nMergeVar[1], 13);
    // A row left at "(none)" is stored as -1.
    EXPECT_EQ(m_run->GetAnalysis()->m_pdOptions.m_nMergeVar[2], -1);
    EXPECT_EQ(theApp.m_nMergeWidth[1], 5);
    EXPECT_EQ(theApp.m_nMergeStyle[1], 4);
}

TEST_F(MergeDialogTest, RefusalsKeepTheDialogOpen)
{
    // One graphed variable: Merge says why and opens nothing.
    CSplitterFrame* graph = OpenGraph(1);
    ASSERT_TRUE(graph);
    m_boxes.clear();
    ASSERT_TRUE(Main()->SendCommand(32883));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "More than one statistics graph must be\ngenerated to allow merging of graphs.");

    // Built directly, past the command that has just refused, to reach the dialog's own checks.
    CMergeDialog dialog(graph);
    dialog.m_pDoc = m_run;
    dialog.OnInitDialog();
    const struct
    {
        const char* row0;
        QStringList entries;
        const char* message;
    } cases[] = {{"(none)", {"2000"}, "Error: No variables selected to graph."},
                 {"ERC", {}, "ERROR: Must select a year or averages to graph."}};
    for (const auto& c : cases) {
        m_boxes.clear();
        // Each case leaves one thing wanting: the second puts ERC back in row 0 and clears the
        // 2000 chosen by the first, so only the missing entry can be refused.
        dialog.m_pGrid->QuickSetText(0, 0, QString::fromLatin1(c.row0));
        Select(dialog.m_pData, c.entries);
        dialog.OnOK();
        ASSERT_EQ(m_boxes.size(), 1u) << c.message;
        EXPECT_EQ(m_boxes[0].text, c.message);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(Merged().isEmpty());
}

TEST_F(MergeDialogTest, FromAMergedWindowItsEntriesAreChosenAndOkReplacesThemAll)
{
    CSplitterFrame* graph = OpenGraph();
    ASSERT_TRUE(graph);
    {
        CMergeDialog first(graph);
        first.m_pDoc = m_run;
        first.OnInitDialog();
        first.m_pGrid->QuickSetText(0, 1, "BI");
        Select(first.m_pData, {"Average", "2000", "2001"});
        first.OnOK();
        Flush();
    }
    QList<CMergedFrame*> merged = Merged();
    ASSERT_EQ(merged.size(), 3);
    // One of the three windows is made active, yet the new dialog must show the entries of all
    // three as chosen.
    Main()->MDIActivate(merged[1]);
    Flush();

    CMergeDialog again(merged[1]);
    again.m_pDoc = m_run;
    again.OnInitDialog();
    EXPECT_EQ(Entries(again.m_pData, true), QStringList({"2000", "2001", "Average"}));
    EXPECT_EQ(again.m_pGrid->QuickGetText(0, 1), "BI");
    Select(again.m_pData, {"1998"});
    again.OnOK();
    Flush();
    // The list is read anew, since the frames it held were closed by the merge that replaced them.
    merged = Merged();
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0]->m_nYear, 1998);

    // Print draws the page in the printer's own orientation.
    QPrinter printer;
    // PDF output to a file needs no real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("merged.pdf"));
    printer.setPageOrientation(QPageLayout::Portrait);
    merged[0]->PrintGraph(printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_GT(QFileInfo(Path("merged.pdf")).size(), 0);
}

// Choosing in the merge grid's drop lists row after row prints no warning
// about editors of another view, and each choice lands in its cell.
TEST_F(MergeDialogTest, EditingCellsAndMovingOnWarnsOfNoStrayEditor)
{
    CSplitterFrame* graph = OpenGraph();
    ASSERT_TRUE(graph && m_run);
    CMergeDialog dialog(graph);
    dialog.m_pDoc = m_run;
    dialog.OnInitDialog();
    dialog.show();
    Flush();
    // Made after the dialog is shown, so the check covers the editing and not the opening.
    gridtyping::Warnings warnings;
    MergeCUG* grid = dialog.m_pGrid;
    ASSERT_TRUE(gridtyping::TypeIntoDropList(*grid, 0, 1, "BI"));
    ASSERT_TRUE(gridtyping::TypeIntoDropList(*grid, 2, 1, "7"));
    ASSERT_TRUE(gridtyping::TypeIntoDropList(*grid, 3, 1, "Dot"));
    ASSERT_TRUE(gridtyping::TypeIntoDropList(*grid, 0, 2, "ERC"));
    // Leaves the last edited cell, so that its editor is finished with before the texts are read.
    grid->GotoCell(1, 3);
    Flush();
    EXPECT_EQ(grid->QuickGetText(0, 1), "BI");
    EXPECT_EQ(grid->QuickGetText(2, 1), "7");
    EXPECT_EQ(grid->QuickGetText(3, 1), "Dot");
    EXPECT_EQ(grid->QuickGetText(0, 2), "ERC");
    EXPECT_TRUE(warnings.Seen().isEmpty()) << warnings.Seen().join('\n').toStdString();
    dialog.hide();
}

TEST_F(MergeDialogTest, KeysAndClicksNeverBreakTheDialog)
{
    // Each seed gets a new graph and dialog, and the windows are closed after it, so OpenGraph,
    // which returns the first graph window it finds, cannot return an earlier seed's.
    for (unsigned seed : monkey::Seeds()) {
        monkey::Monkey m(QStringLiteral("merge dialog"), seed);
        CSplitterFrame* graph = OpenGraph();
        ASSERT_TRUE(graph && m_run);
        {
            CMergeDialog dialog(graph);
            dialog.m_pDoc = m_run;
            dialog.OnInitDialog();
            // Drops scripted answers left from before, so none is used up by a message the random
            // input raises.
            m_answers.clear();
            m.RunUntilSpent(&dialog, monkey::Steps());
        }
        // All but the project's window.
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            if (!qobject_cast<ChildFrame*>(w) || qobject_cast<ChildFrame*>(w)->GetRuntimeClassName() != "CChildFrame")
                w->close();
        Flush();
        // Guards against a run that passes only because no key or click was made.
        EXPECT_FALSE(m.Actions().isEmpty()) << m.Replay().toStdString();
    }
}
