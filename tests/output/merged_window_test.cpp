/*
 * Tests the windows that OpenMergedWindows makes from a document and a MergeRequest: one frame per
 * requested year, titled from the analysis, with a later merge taking the place of the earlier
 * frames. NewDoc and YearDoc build the statistics in memory and hand the engine to a new document,
 * from which the merge reads. Flush follows opening and closing so that pending window events are
 * done before frames are counted. The last test resizes a window and checks the texts the view
 * shows.
 */
#include "shell/ShellFixture.h"

#include "climatology/CClimAnalysis.h"
#include "output/graph_window_texts.h"
#include "output/ui/CMergedFrame.h"
#include "output/ui/CPeriodDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/WinApp.h"

#include <QMdiArea>
#include <QScrollBar>

#include <algorithm>

namespace {

class MergedWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
    }

    void TearDown() override
    {
        // Closes the windows while the shell still stands; the base class takes that down
        // afterwards. subWindowList returns a list of its own, so closing does not upset the loop.
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) w->close();
        Flush();
        ShellTest::TearDown();
    }

    // A document over an engine with ERC and BI over 2000-2001.
    CPeriodDoc* NewDoc()
    {
        auto engine = std::make_unique<CClimAnalysis>(nullptr);
        engine->m_pStats = std::make_unique<CStatsTable>();
        for (int var : {12, 13}) {
            for (int month : {6, 7}) {
                CPeriodStats& p = (*engine->m_pStats)[var].emplace_back(DateTime(2000, month, 1, 13, 0, 0),
                                                                        DateTime(2001, month, 10, 0, 0, 0));
                // Days alternate between the years, so both have data in both periods: June 2000
                // ERC gets 10, 34 and 58, and 2001 gets 22, 46 and 70.
                for (int i = 0; i < 6; ++i) p.Add(10 + i * var, DateTime(2000 + i % 2, month, 1 + i, 13, 0, 0));
                p.Compute();
            }
        }
        engine->m_strVarNames[12] = "ERC";
        engine->m_strVarNames[13] = "BI";
        engine->m_pdOptions.m_strTitle = "North";
        DocTemplate* t = WinApp::Get()->FindTemplate(QStringLiteral("GraphView"));
        auto* doc = qobject_cast<CPeriodDoc*>(t->CreateNewDocument());
        // The engine moves into the document here; tests reach it afterwards through GetAnalysis.
        doc->TakeAnalysis(std::move(engine));
        return doc;
    }

    // A year of ten-day periods of temperature and ERC over ten years, its
    // model named.
    CPeriodDoc* YearDoc()
    {
        auto engine = std::make_unique<CClimAnalysis>(nullptr);
        engine->m_pStats = std::make_unique<CStatsTable>();
        for (int var : {1, 12}) {
            for (int i = 0; i < 36; ++i) {
                // Three periods a month, from days 1, 11 and 21: i = 33 gives 12/1, the label the
                // last test looks for, and i = 35 gives 12/21.
                const DateTime start(2011, 1 + i / 3, 1 + 10 * (i % 3), 13, 0, 0);
                CPeriodStats& p = (*engine->m_pStats)[var].emplace_back(start, start + DateTimeSpan(9, 0, 0, 0));
                // One observation per year, on the period's first day, with values from 20 to 79
                // that vary by period, year and variable.
                for (int year = 2011; year < 2021; ++year)
                    p.Add(20 + (i * 7 + year * 13 + var) % 60, DateTime(year, start.GetMonth(), start.GetDay(), 13, 0, 0));
                p.Compute();
            }
        }
        engine->m_strVarNames[1] = "Temperature";
        engine->m_strVarNames[12] = "Energy Release Component";
        engine->m_pdOptions.m_strTitle = "452701-Saddle Mountain";
        engine->m_pdOptions.m_strModelCode = "7G1PE1";
        engine->m_pdOptions.m_nPeriodLength = 10;
        engine->m_pdOptions.m_timeCreated = DateTime(2024, 3, 5, 14, 7, 0);
        DocTemplate* t = WinApp::Get()->FindTemplate(QStringLiteral("GraphView"));
        auto* doc = qobject_cast<CPeriodDoc*>(t->CreateNewDocument());
        doc->TakeAnalysis(std::move(engine));
        return doc;
    }

    QList<CMergedFrame*> Frames() const
    {
        QList<CMergedFrame*> out;
        // A destroyed frame can still be in the area's list, so it is filtered out to count live
        // windows only.
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            if (auto* f = qobject_cast<CMergedFrame*>(w); f && !f->IsDestroyed()) out << f;
        return out;
    }
};

} // namespace

TEST_F(MergedWindowTest, AverageAndTwoYearsOpenThreeWindowsAndTheNextMergeReplacesThem)
{
    CPeriodDoc* doc = NewDoc();
    MergeRequest request;
    request.lines[0].variable = 12;
    request.lines[1].variable = 13;
    // Year 0 stands for the average. The frames come back in the order of this list.
    request.years = {0, 2000, 2001};
    const std::vector<CMergedFrame*> opened = OpenMergedWindows(doc, request);
    Flush();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(Frames().size(), 3);
    EXPECT_EQ(opened[0]->windowTitle(), "North - Average - ERC + BI");
    EXPECT_EQ(opened[2]->windowTitle(), "North - 2001 - ERC + BI");
    EXPECT_EQ(doc->GetAnalysis()->m_pdOptions.m_nMergeVar[1], 13);
    auto* view = qobject_cast<CMergedView*>(opened[1]->GetViews().value(0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_graph.m_strYear, "2000");
    EXPECT_EQ(view->m_graph.m_slots[1].values.size(), 2u);
    EXPECT_EQ(view->SaveImage().size(), QSize(800, 600));

    // Variable -1 switches the second line off, and the title then loses "+ BI".
    request.lines[1].variable = -1;
    request.years = {2001};
    // This merge replaces the earlier windows, so the pointers in opened must not be used from
    // here on.
    ASSERT_EQ(OpenMergedWindows(doc, request).size(), 1u);
    Flush();
    const QList<CMergedFrame*> after = Frames();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0]->windowTitle(), "North - 2001 - ERC");
}

// The merged graph at the sizes users give its window, in each face: every
// text whole, apart and reachable; at 800 x 300 it scrolls down to its
// legend's second row rather than leave it out or write the period labels
// over the model line.
TEST_F(MergedWindowTest, EveryTextWholeApartAndReachableAtEverySize)
{
    // Makes the main window large enough to hold the graph window at its bigger sizes.
    Main()->resize(1700, 1100);
    MergeRequest request;
    request.lines[0].variable = 12;
    request.lines[1].variable = 1;
    request.years = {2015};
    const std::vector<CMergedFrame*> opened = OpenMergedWindows(YearDoc(), request);
    ASSERT_EQ(opened.size(), 1u);
    auto* view = qobject_cast<CMergedView*>(opened[0]->GetViews().value(0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GraphWindowFaults(*opened[0], *view), "");

    // Fixes one face for the rest of the test, where a single size is examined closely.
    ScopedDrawingFace scoped(kLayoutFaces[0]);
    ShowWindowAt(*opened[0], *view, QSize(800, 300));
    ASSERT_NE(view->GetScroller(), nullptr);
    EXPECT_TRUE(view->GetScroller()->verticalScrollBar()->isVisible());
    std::vector<LaidText> written;
    EXPECT_EQ(ShownViewFaultsInThisFace(*view, &written), "");
    // The axis name is the same word but sits on a baseline, so the alignment singles out the
    // legend entry.
    const auto legendRow = std::find_if(written.begin(), written.end(), [](const LaidText& t) {
        return t.text == "Temperature" && (t.align & TA_BASELINE) != TA_BASELINE;
    });
    EXPECT_NE(legendRow, written.end());
    for (const char* text : {"12/1", "Model: 7G1PE1"})
        EXPECT_TRUE(std::any_of(written.begin(), written.end(), [&](const LaidText& t) { return t.text == text; }))
            << text;
}
