// A projection's graphs are its own: they overlay its start year on
// themselves only (a statistics graph made afterwards shows no overlay its
// own options do not hold), whatever overlay the user chose for graphs, and
// they are of its station and titled so whatever the working set names now.

#include "forecast_fixture.h"

#include "climatology/StatsGraphHandOff.h"
#include "climatology/ui/CForcastGraphsDialog.h"
#include "climatology/ui/CForecastDialog.h"
#include "output/ui/CPeriodDoc.h"
#include "platform/ui/MessageBox.h"
#include "shell/CVantrelApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <functional>

namespace {

constexpr int kOverlayErcVarID = 13;

// The program's overlay lines, put back as they were.
struct SavedOverlayLines
{
    SavedOverlayLines()
    {
        for (int i = 0; i < 3; ++i) {
            year[size_t(i)] = theApp.m_nOverlayYear[i];
            colour[size_t(i)] = theApp.m_nOverlayColor[i];
            width[size_t(i)] = theApp.m_nOverlayWidth[i];
            style[size_t(i)] = theApp.m_nOverlayStyle[i];
            theApp.m_nOverlayYear[i] = 0;
        }
    }
    ~SavedOverlayLines()
    {
        for (int i = 0; i < 3; ++i) {
            theApp.m_nOverlayYear[i] = year[size_t(i)];
            theApp.m_nOverlayColor[i] = colour[size_t(i)];
            theApp.m_nOverlayWidth[i] = width[size_t(i)];
            theApp.m_nOverlayStyle[i] = style[size_t(i)];
        }
    }
    std::array<int, 3> year{}, colour{}, width{}, style{};
};

class ForecastOverlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProjectFolder(p.db(), p.Folder());
        SetStatsGraphWindowHook([this](CPeriodDoc* existing, CClimAnalysis* engine, StatsGraphSetup& setup) {
            titles.push_back(setup.frameTitle);
            if (onWindow)
                onWindow();
            if (existing)
                return existing;
            docs.push_back(std::make_unique<CPeriodDoc>());
            docs.back()->TakeAnalysis(std::unique_ptr<CClimAnalysis>(engine));
            return docs.back().get();
        });
        m_previousBox = SetMessageBoxHook([this](const QString& text, MsgButtons, MsgIcon) {
            boxes.push_back(text);
            return 1;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(m_previousBox);
        SetStatsGraphWindowHook({});
        SetProjectFolder(p.db(), QString());
    }

    climtest::ForecastProject p;
    const SavedOverlayLines saved;
    // Projections of ST1 with three calculated days; Reports & Graphs of
    // the first output chosen, no report.
    void GraphProjection(const std::vector<int>& outputVarIDs)
    {
        QPointer<CForecastDialog> dlg = new CForecastDialog(nullptr, p.ws.get(), p.Compile(QStringLiteral("ST1")));
        dlg->m_options.m_outputVarIDs = outputVarIDs;
        dlg->ShowOutputColumns();
        for (int i = 0; i < 3; ++i)
            dlg->m_pAddDay->click();
        dlg->m_pCalculate->click();
        if (before)
            before();
        QTimer::singleShot(0, [] {
            if (auto* choose = qobject_cast<CForcastGraphsDialog*>(QApplication::activeModalWidget())) {
                choose->OnSelectAll();
                choose->m_pReport->setChecked(false);
                choose->accept();
            }
        });
        dlg->m_pReports->click();
        delete dlg.data();
    }

    std::vector<std::unique_ptr<CPeriodDoc>> docs;
    std::vector<QString> titles;
    std::vector<QString> boxes;
    std::function<void()> before; // runs just before Reports & Graphs
    std::function<void()> onWindow; // runs as each graph window opens

private:
    MessageBoxHook m_previousBox;
};

} // namespace

TEST_F(ForecastOverlay, ALaterStatisticsGraphShowsNoOverlayOfTheProjection)
{
    GraphProjection({kOverlayErcVarID});
    // The projection's own graph overlays its start year.
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->GetAnalysis()->m_pdOptions.m_nOverlayYear[0], 2002);

    // Climatology Options > Run, ERC, afterwards.
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 30, "7");
    auto later = std::make_unique<CClimAnalysis>(p.db());
    later->m_bCompileFireDays = 0;
    ASSERT_EQ(later->CompileWithProgress({kOverlayErcVarID - 1}, p.ws.get()), 1);
    CClimAnalysis* engine = later.get();
    ASSERT_NE(engine->ShowStatsGraph(nullptr, kOverlayErcVarID - 1, 1, 0), nullptr);
    (void)later.release(); // its window's document has it
    ASSERT_EQ(docs.size(), 2u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(engine->m_pdOptions.m_nOverlayYear[i], 0) << i;
    EXPECT_TRUE(boxes.empty());
}

// An overlay year the user chose for graphs does not take the place of the
// projection's start year.
TEST_F(ForecastOverlay, TheProjectionsGraphsOverlayItsStartYearOverTheUsersOverlay)
{
    p.Insert("vtlOverlays", {{"runID", 0}, {"Year", 2001}, {"Color", 255}, {"Width", 2}, {"Style", 1}});
    GraphProjection({kOverlayErcVarID});
    ASSERT_EQ(docs.size(), 1u);
    const CPDOptions& o = docs[0]->GetAnalysis()->m_pdOptions;
    EXPECT_EQ(o.m_nOverlayYear[0], 2002);
    EXPECT_EQ(o.m_nOverlayColor[0], 0xFF00FF);
    EXPECT_TRUE(boxes.empty());
}

// The working set now names another station: the projection's graphs are
// still of its own, and say so.
TEST_F(ForecastOverlay, TheProjectionsGraphsAreOfItsStationAfterTheWorkingSetChanged)
{
    constexpr int kBiVarID = 14;
    before = [this] { p.WorkingSet(QStringLiteral("ST2"), 2001, 2002, "June", 1, "June", 30, "7"); };
    GraphProjection({kBiVarID});
    ASSERT_EQ(docs.size(), 1u);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_TRUE(titles[0].startsWith(QStringLiteral("ST1 - Burning Index"))) << titles[0].toStdString();
    const CClimAnalysis* graphed = docs[0]->GetAnalysis();
    EXPECT_EQ(graphed->m_strStationName.trimmed(), QStringLiteral("Pine Ridge"));
    EXPECT_TRUE(graphed->m_pdOptions.m_strTitle.startsWith(QStringLiteral("ST1"))) << graphed->m_pdOptions.m_strTitle.toStdString();
    EXPECT_EQ(p.ws->m_SIGStation, QStringLiteral("ST2")); // the working set as the user left it
    EXPECT_TRUE(boxes.empty());
}

// The main view writes its station into the working set whenever it is
// brought back, as it may be while the graph windows open: every graph of
// the projection is still titled with its own station, as its plot is.
TEST_F(ForecastOverlay, EachGraphIsTitledWithTheProjectionsStationWhileTheWorkingSetIsWritten)
{
    constexpr int kBiVarID = 14;
    before = [this] { p.WorkingSet(QStringLiteral("ST2"), 2001, 2002, "June", 1, "June", 30, "7"); };
    onWindow = [this] { p.ws->m_SIGStation = QStringLiteral("ST2"); };
    GraphProjection({kOverlayErcVarID, kBiVarID});
    ASSERT_EQ(docs.size(), 1u);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_TRUE(titles[0].startsWith(QStringLiteral("ST1 - Energy Release Component"))) << titles[0].toStdString();
    EXPECT_TRUE(titles[1].startsWith(QStringLiteral("ST1 - Burning Index"))) << titles[1].toStdString();
    const CClimAnalysis* graphed = docs[0]->GetAnalysis();
    EXPECT_TRUE(graphed->m_pdOptions.m_strTitle.startsWith(QStringLiteral("ST1"))) << graphed->m_pdOptions.m_strTitle.toStdString();
    EXPECT_EQ(graphed->m_pWorkingSet->m_SIGStation, QStringLiteral("ST1"));
    EXPECT_EQ(p.ws->m_SIGStation, QStringLiteral("ST2"));
    EXPECT_TRUE(boxes.empty());
}
