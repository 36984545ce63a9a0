// A projection's graphs overlay its start year on themselves only: a
// statistics graph made afterwards shows no overlay its own options do not
// hold.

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
        SetStatsGraphWindowHook([this](CPeriodDoc* existing, CClimAnalysis* engine, StatsGraphSetup&) {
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
    std::vector<std::unique_ptr<CPeriodDoc>> docs;
    std::vector<QString> boxes;

private:
    MessageBoxHook m_previousBox;
};

} // namespace

TEST_F(ForecastOverlay, ALaterStatisticsGraphShowsNoOverlayOfTheProjection)
{
    {
        QPointer<CForecastDialog> dlg = new CForecastDialog(nullptr, p.ws.get(), p.Compile(QStringLiteral("ST1")));
        dlg->m_options.m_outputVarIDs = {kOverlayErcVarID};
        dlg->ShowOutputColumns();
        for (int i = 0; i < 3; ++i)
            dlg->m_pAddDay->click();
        dlg->m_pCalculate->click();
        QTimer::singleShot(0, [] {
            if (auto* choose = qobject_cast<CForcastGraphsDialog*>(QApplication::activeModalWidget())) {
                choose->m_pAvailable->setCurrentRow(0);
                choose->OnMoveRight();
                choose->m_pReport->setChecked(false);
                choose->accept();
            }
        });
        dlg->m_pReports->click();
        delete dlg.data();
    }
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
