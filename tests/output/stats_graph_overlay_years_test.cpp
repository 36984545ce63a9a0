#include "climatology/CClimAnalysis.h"
#include "climatology/CFireDay.h"
#include "climatology/CPeriodStats.h"
#include "climatology/StatsGraphPrepare.h"
#include "output/CStatsGraph.h"
#include "output/ui/COverlayDialog.h"
#include "platform/draw/DrawTools.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRainVar = 8;
constexpr int kErcVar = 12;

// One period, June 1 to 10 (rain totals need 8 of its days), over the
// years from first on; days[k] values in year first + k.
CPeriodStats JuneDays(int first, const std::vector<int>& days)
{
    CPeriodStats p(DateTime(first, 6, 1, 13, 0, 0), DateTime(first + int(days.size()) - 1, 6, 10, 0, 0, 0));
    for (size_t k = 0; k < days.size(); ++k) {
        for (int day = 1; day <= days[k]; ++day) {
            p.Add(0.1 * day, DateTime(first + int(k), 6, day, 13, 0, 0));
        }
    }
    p.Compute();
    return p;
}

std::unique_ptr<CClimAnalysis> JuneEngine(int var, CPeriodStats working, const CPeriodStats* compiled = nullptr)
{
    auto engine = std::make_unique<CClimAnalysis>(nullptr);
    engine->m_pStats = std::make_unique<CStatsTable>();
    (*engine->m_pStats)[var].push_back(std::move(working));
    engine->m_nPeriods = 1;
    if (compiled) {
        engine->m_pdOptions.m_pCompiledStats = std::make_unique<CStatsTable>();
        (*engine->m_pdOptions.m_pCompiledStats)[var].push_back(*compiled);
        engine->m_pdOptions.m_nCompiledPeriods = 1;
    }
    return engine;
}

} // namespace

// A rain year counts when its days of data reach the period's minimum, the
// minimum itself included; other variables need one value. The dialog
// offers exactly the years the graph then draws.
TEST(OverlayYearList, OffersTheYearsWhosePeriodsReachTheMinimumDays)
{
    const struct
    {
        const char* name;
        int var;
        int days;
        bool drawn;
    } cases[] = {
        {"rain, every day", kRainVar, 10, true},
        {"rain, exactly the minimum", kRainVar, 8, true},
        {"rain, a day short", kRainVar, 7, false},
        {"ERC, one day", kErcVar, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 2001 has every day; 2002 has the case's days.
        auto engine = JuneEngine(c.var, JuneDays(2001, {10, c.days}));
        OverlayCUG grid;
        grid.m_pAnalysis = engine.get();
        grid.m_nVariable = c.var;
        const std::vector<int> expected = c.drawn ? std::vector<int>{2001, 2002} : std::vector<int>{2001};
        EXPECT_EQ(grid.Years(), expected);

        engine->m_pdOptions.m_nOverlayYear[0] = 2002;
        CStatsGraph graph;
        graph.m_options.m_nVariable = c.var;
        PrepareData(graph, *engine);
        ASSERT_EQ(graph.m_overlays[0].periods.size(), 1u);
        EXPECT_EQ(graph.m_overlays[0].periods[0].has, c.drawn);
    }
}

// Overlays are kept per run, so a graph may be handed years it has nothing
// to draw for its variable: a compiled year without values, or one in
// neither set. Such a year gets no legend row and its fires no markers; the
// years drawn take the rows from the first on.
TEST(OverlayLegend, StoredYearsTheGraphCannotDrawAreNotListed)
{
    // Working set 2020; compiled 2011-2020 with values in 2016 and 2020 only.
    std::vector<int> compiledDays(10, 0);
    compiledDays[2016 - 2011] = 10;
    compiledDays[2020 - 2011] = 10;
    const CPeriodStats compiled = JuneDays(2011, compiledDays);
    auto engine = JuneEngine(kErcVar, JuneDays(2020, {10}), &compiled);
    // 23 fires in June 2012, one in 2016.
    auto fires = std::make_unique<CFireDayTable>(10, std::vector<CFireDay>(1));
    (*fires)[2012 - 2011][0].m_nHumanFires = 23;
    (*fires)[2016 - 2011][0].m_nLightningFires = 1;
    engine->m_pdOptions.m_pCompiledFireDays = std::move(fires);
    const int years[3] = {2012, 2016, 2005};
    for (int k = 0; k < 3; ++k) {
        engine->m_pdOptions.m_nOverlayYear[k] = years[k];
        engine->m_pdOptions.m_nOverlayColor[k] = RGB(255, 0, 255);
        engine->m_pdOptions.m_nOverlayWidth[k] = 1;
    }

    for (int type : {0, 1}) {
        CStatsGraph graph;
        graph.m_options.m_nVariable = kErcVar;
        graph.m_options.m_nGraphType = static_cast<unsigned char>(type);
        graph.m_options.m_bFireDays = true;
        graph.m_options.m_bLargeFireDays = true;
        graph.m_options.m_nLargeFireSize = 100;
        PrepareData(graph, *engine);
        graph.m_projection = {};
        graph.m_projection.firstPeriod = 0;
        graph.m_projection.values = {1.0};
        QImage image(800, 600, QImage::Format_RGB32);
        TextRecorder texts;
        {
            QPainter dc(&image);
            graph.DrawGraph(dc, 0, 0, 800, 600, GraphDrawContext{});
        }
        ASSERT_EQ(graph.m_legend.size(), 2u) << type;
        EXPECT_EQ(graph.m_legend[0].text, "2016 (1/0)") << type;
        EXPECT_EQ(graph.m_legend[0].row, 3) << type;
        // The projection follows the drawn overlays.
        EXPECT_EQ(graph.m_legend[1].text, "Projected") << type;
        EXPECT_EQ(graph.m_legend[1].row, 4) << type;
        for (const LaidText& t : texts.m_texts) {
            EXPECT_FALSE(t.text.startsWith("2012") || t.text.startsWith("2005")) << t.text.toStdString();
        }
        EXPECT_EQ(graph.m_markerCounts[0].fire, 0) << type;
        EXPECT_EQ(graph.m_markerCounts[1].fire, 1) << type;
    }
}
