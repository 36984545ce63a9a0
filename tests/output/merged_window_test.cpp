#include "shell/ShellFixture.h"

#include "climatology/CClimAnalysis.h"
#include "output/ui/CMergedFrame.h"
#include "output/ui/CPeriodDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"

#include <QMdiArea>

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
                for (int i = 0; i < 6; ++i) p.Add(10 + i * var, DateTime(2000 + i % 2, month, 1 + i, 13, 0, 0));
                p.Compute();
            }
        }
        engine->m_strVarNames[12] = "ERC";
        engine->m_strVarNames[13] = "BI";
        engine->m_pdOptions.m_strTitle = "North";
        DocTemplate* t = WinApp::Get()->FindTemplate(QStringLiteral("GraphView"));
        auto* doc = qobject_cast<CPeriodDoc*>(t->CreateNewDocument());
        doc->TakeAnalysis(std::move(engine));
        return doc;
    }

    QList<CMergedFrame*> Frames() const
    {
        QList<CMergedFrame*> out;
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

    request.lines[1].variable = -1;
    request.years = {2001};
    ASSERT_EQ(OpenMergedWindows(doc, request).size(), 1u);
    Flush();
    const QList<CMergedFrame*> after = Frames();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0]->windowTitle(), "North - 2001 - ERC");
}
