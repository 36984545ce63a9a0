/*
 * Checks what the value filter does to the percentile graph and the cumulative bars, by the values
 * they keep, the texts they lay out and the pixels they paint. The first two tests take a project
 * database in two states through the code that prepares each graph, CClimAnalysis with a window
 * hook for one and RunFireAnalysis for the other. The third sets the filter on the graph objects
 * directly, before they take in their values.
 */
#include "climatology/CClimAnalysis.h"
#include "climatology/StatsGraphHandOff.h"
#include "climatology/clim_fixture.h"
#include "database/CClimateSet.h"
#include "database/CFireOptionsSet.h"
#include "database/ValueFilter.h"
#include "fireanalysis/june_fires_fixture.h"
#include "output/CPercentileGraph.h"
#include "output/CumulativeGraphs.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

// A project as shipped, and one made when every row carried -1.
struct ProjectState
{
    const char* name;
    // Null leaves the database as it was made; otherwise this SQL runs before the graph is
    // prepared.
    const char* change;
};
const ProjectState kProjects[] = {
    {"new project", nullptr},
    {"older project", "UPDATE [vtlClimateOptions] SET [FilterValue] = -1"},
};

// The texts of a layout that start with start, joined by " | ".
std::string TextsStarting(const std::vector<LaidText>& texts, const QString& start)
{
    QStringList out;
    for (const LaidText& t : texts) {
        if (t.text.startsWith(start))
            out << t.text;
    }
    // No match gives an empty string and two matches give both texts, so comparing with a single
    // text also fails when that text is laid out twice.
    return out.join(QStringLiteral(" | ")).toStdString();
}

// The percentile graph a statistics graph window of the variable would
// show, its values one June period of 2000.
CPercentileGraph HandedOverPercentiles(climtest::Project& project, int varId, const std::vector<double>& values)
{
    project.WorkingSet("ST1", 2000, 2000, "June", 1, "June", 30, "30");
    CClimAnalysis engine(project.db());
    engine.m_pStats = std::make_unique<CStatsTable>();
    engine.m_nPeriods = 1;
    // The table counts from 0 and variable ids from 1, so id 5 fills row 4; ShowStatsGraph below
    // is given the same varId - 1.
    CPeriodStats& period = (*engine.m_pStats)[varId - 1].emplace_back(DateTime(2000, 6, 1, 13, 0, 0),
                                                                        DateTime(2000, 6, 30, 0, 0, 0));
    int day = 0;
    // The count goes up after its use, so the first value falls on June 1, the start of the
    // period, and a fourth on June 4.
    for (double v : values)
        period.Add(v, DateTime(2000, 6, 1 + day++, 13, 0, 0));
    period.Compute();
    engine.m_pWorkingSet = project.ws.get();
    CClimateSet climate(project.db());
    climate.m_strFilter = CFormat("[VarID] = %d", varId);
    climate.Open();
    // The engine gets the address of a local here, so climate has to live until ShowStatsGraph has
    // returned.
    engine.m_pClimateOptions = &climate;

    CPercentileGraph taken;
    // The hook stands in for opening a window: it moves the prepared percentile graph out of the
    // setup and returns null in place of a document.
    SetStatsGraphWindowHook([&taken](CPeriodDoc*, CClimAnalysis*, StatsGraphSetup& setup) -> CPeriodDoc* {
        taken = std::move(setup.percentile);
        return nullptr;
    });
    engine.ShowStatsGraph(nullptr, varId - 1, int(climate.m_OptionType), 0);
    // The hook holds a reference to the local taken; left in place, a later call would write to a
    // variable that is gone.
    SetStatsGraphWindowHook({});
    return taken;
}

} // namespace

// The shipped filter, and the -1 an older project holds, leave every value
// in the percentile graph of a variable whose low values are the severe
// ones, and of one that goes below -1; the graph says no "Filtered" line.
TEST(FilterValue, TheDefaultLeavesEveryValueInThePercentileGraph)
{
    const struct
    {
        const char* name;
        int varId;
        // A filter of -1 taken as a plain number would show here: leaving out at or below it drops
        // -30 and -1 of the temperatures, and leaving out at or above it drops all four
        // humidities.
        std::vector<double> values;
    } variables[] = {
        {"relative humidity", 5, {3, 18, 45, 97}},
        {"1000-hour fuel moisture", 20, {6, 11.5, 24}},
        {"minimum temperature", 3, {-30, -1, 0, 12}},
    };
    for (const ProjectState& state : kProjects) {
        for (const auto& v : variables) {
            SCOPED_TRACE(std::string(state.name) + ", " + v.name);
            // A new project for each case keeps the UPDATE of one state out of the next.
            climtest::Project project;
            if (state.change)
                project.db()->ExecuteSQL(QLatin1String(state.change));
            const CPercentileGraph g = HandedOverPercentiles(project, v.varId, v.values);
            EXPECT_EQ(g.m_values.size(), v.values.size());
            EXPECT_EQ(g.m_nFilteredOut, 0);
            const CPercentileGraph::Layout layout = g.LayOut(0, 0, 800, 600, GraphDrawContext{});
            EXPECT_EQ(TextsStarting(layout.texts, "Filtered"), "");
            const QString observations = CFormat("%d Wx Observations", int(v.values.size()));
            EXPECT_EQ(TextsStarting(layout.texts, observations), observations.toStdString());
        }
    }
}

// The cumulative bars of a fire analysis on relative humidity (low is
// severe) count every fire day, in a new project and in an older one.
TEST(FilterValue, TheDefaultLeavesEveryFireDayInTheCumulativeBars)
{
    for (const ProjectState& state : kProjects) {
        SCOPED_TRACE(state.name);
        climtest::Project p;
        p.Station(QStringLiteral("ST1"), QStringLiteral("Ridge"));
        for (int day = 1; day <= 30; ++day)
            p.Daily(QStringLiteral("ST1"), 2001, 6, day, 70, 10 + day);
        // Six fires on five days: day 20 has two, which makes the one multiple-fire day, and the
        // sizes 20 and 30 reach the limit of 10 set below, which makes the two large-fire days.
        firetest::InsertJuneFires(p, {{5, 1, 1}, {10, 20, 2}, {15, 5, 9}, {20, 30, 9}, {20, 2, 1}, {25, 3, 2}});
        firetest::StoreJuneWorkingSet(p);
        const auto options = firetest::StoreFireOptions(p, QStringLiteral("ST1"), 0, 0, 10, 2);
        if (state.change)
            p.db()->ExecuteSQL(QLatin1String(state.change));

        FireAnalysisRequest request;
        request.workingSet = p.ws.get();
        request.options = options.get();
        request.varId = 5;
        request.conditional = false;
        request.probability = false;
        request.report = false;
        FireAnalysisResult result;
        auto series = MakeClimatologySeries(p.db());
        // The bars take a pointer into the result, so a failed run has to stop the test here.
        ASSERT_TRUE(RunFireAnalysis(request, *series, result));
        ASSERT_TRUE(result.cumulative);
        CCumulativeBars bars;
        bars.m_pFireStats = result.cumulative.get();
        bars.OnInitialUpdate();
        // Summed over the classes, the counts don't depend on where the class limits fall.
        const auto sum = [](const std::vector<int>& counts) { return std::accumulate(counts.begin(), counts.end(), 0); };
        EXPECT_EQ(result.cumulative->m_nFilteredCount, 0);
        EXPECT_EQ(sum(bars.m_pAllDayCounts), 30);
        EXPECT_EQ(sum(bars.m_pFireDayCounts), 5);
        EXPECT_EQ(sum(bars.m_pLargeDayCounts), 2);
        EXPECT_EQ(sum(bars.m_pMultiDayCounts), 1);
    }
}

// A filter that leaves out every value says so on the graph, besides the
// count it left out; one that leaves some in draws no such note.
TEST(FilterValue, AFilterThatLeavesOutEveryValueSaysSo)
{
    const QString note = QString::fromLatin1(kEveryValueFilteredText);
    const struct
    {
        const char* name;
        double filter;
        bool reversed;
        const char* leftOut;
        bool everything;
    } cases[] = {
        {"every value at or above", 0, true, "Filtered 4 >= 0", true},
        {"every value at or below", 50, false, "Filtered 4 <= 50", true},
        {"some values", 10, false, "Filtered 2 <= 10", false},
    };
    const std::vector<double> values = {3, 8, 18, 45};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPercentileGraph percentiles;
        percentiles.m_strVarName = "Relative Humidity";
        percentiles.m_dFilterValue = c.filter;
        percentiles.m_nFilterDirection = c.reversed ? 1 : 0;
        for (double v : values)
            percentiles.AddFiltered(v);
        percentiles.Finish();
        const CPercentileGraph::Layout layout = percentiles.LayOut(0, 0, 800, 600, GraphDrawContext{});
        EXPECT_TRUE(layout.whole);
        EXPECT_EQ(TextsStarting(layout.texts, "Filtered"), c.leftOut);
        EXPECT_EQ(TextsStarting(layout.texts, note), c.everything ? note.toStdString() : "");
        // Without values there is no curve: no share drawn at 0 %.
        QImage drawn(800, 600, QImage::Format_RGB32);
        {
            QPainter painter(&drawn);
            percentiles.DrawGraph(painter, 0, 0, 800, 600);
        }
        // The search for the curve's green starts two columns right of the axis and stops at the
        // first such pixel. With the filter at 10, 18 and 45 remain and draw a curve; with all
        // four values out there must be none.
        bool curve = false;
        for (int x = layout.plotLeft + 2; x < layout.plotRight && !curve; ++x)
            for (int y = layout.plotTop; y <= layout.plotBottom && !curve; ++y)
                curve = drawn.pixel(x, y) == qRgb(0, 153, 0);
        EXPECT_EQ(curve, !c.everything);

        CFireStats stats("RH", int(values.size()), 1, 0, 0, false, 5);
        stats.m_pAllDays = values;
        stats.m_pFireDays = {8};
        stats.m_dBinSize = 5;
        stats.m_dFilterValue = c.filter;
        stats.m_bReversed = c.reversed ? 1 : 0;
        CCumulativeBars bars;
        bars.m_pFireStats = &stats;
        bars.OnInitialUpdate();
        TextRecorder texts;
        QImage image(800, 600, QImage::Format_RGB32);
        QPainter dc(&image);
        bars.DrawGraph(dc, 0, 0, 800, 600);
        EXPECT_TRUE(texts.Find(QLatin1String(c.leftOut)));
        EXPECT_EQ(texts.Find(note) != nullptr, c.everything);
    }
}
