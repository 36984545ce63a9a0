/*
 * Follows weather statistics from the engine to a finished graph. PrepareData turns a
 * CClimAnalysis into a CStatsGraph or a CPercentileGraph, and ShowStatsGraph passes the result to
 * a window hook or saves it as an image. The StatsGraphData tests build small engines from literal
 * numbers with Periods and Engine; the HandOff tests add a project database with a working set,
 * overlays and graph options. The rest checks file names, the header information file and failed
 * image saves.
 */
#include "climatology/CClimAnalysis.h"
#include "climatology/CForecastDays.h"
#include "climatology/ClimReportFrame.h"
#include "climatology/StatsGraphHandOff.h"
#include "climatology/StatsGraphPrepare.h"
#include "climatology/clim_fixture.h"
#include "database/CClimateSet.h"
#include "database/common/TempReportFile.h"
#include "output/ImageSaving.h"
#include "platform/feedback/Prompt.h"
#include "support/shown_texts.h"

#include <QDir>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

// These indexes count from 0, while stored VarIDs and file names count from 1: kERC goes with
// VarID 13 and a file named Var13Graph.
constexpr int kERC = 12;
constexpr int kRain = 8;

// Periods of ten days from June over 2000-2002, values per period and year.
std::vector<CPeriodStats> Periods(const std::vector<std::vector<std::vector<double>>>& values)
{
    // The nesting is period, year, day. Entry [1][2][0] is July 1, 2002; a fourth year list falls
    // in 2003, after the end of the period, which one test uses on purpose.
    std::vector<CPeriodStats> out;
    for (size_t i = 0; i < values.size(); ++i) {
        const int month = 6 + int(i);
        CPeriodStats& p = out.emplace_back(DateTime(2000, month, 1, 13, 0, 0), DateTime(2002, month, 10, 0, 0, 0));
        for (size_t year = 0; year < values[i].size(); ++year) {
            for (size_t day = 0; day < values[i][year].size(); ++day) {
                p.Add(values[i][year][day], DateTime(2000 + int(year), month, 1 + int(day), 13, 0, 0));
            }
        }
        p.Compute();
    }
    return out;
}

std::unique_ptr<CClimAnalysis> Engine(int var, std::vector<CPeriodStats> periods, Database* db = nullptr)
{
    auto engine = std::make_unique<CClimAnalysis>(db);
    engine->m_pStats = std::make_unique<CStatsTable>();
    // The size is taken before the move below, after which the vector's content can no longer be
    // relied on.
    engine->m_nPeriods = int(periods.size());
    (*engine->m_pStats)[var] = std::move(periods);
    return engine;
}

} // namespace

TEST(StatsGraphData, PeriodsRangeAndPercentiles)
{
    // Three periods with 6, 0 and 2 values. The empty one sits in the middle so that an index
    // slipping by one would show in its neighbours.
    auto engine = Engine(kERC, Periods({{{10, 20}, {30}, {40, 50, 60}}, {}, {{-5, 5}}}));
    CStatsGraph g;
    g.m_options.m_nVariable = kERC;
    // The expected percentiles fit an index of fraction times count, cut to a whole number: 0.5 x
    // 6 = 3 picks 40, and 0.9 x 6 = 5.4 becomes 5 and picks 60.
    g.m_options.m_dCP1 = 0.5;
    g.m_options.m_dCP2 = 0.9;
    PrepareData(g, *engine);
    ASSERT_EQ(g.m_periods.size(), 3u);
    const CStatsGraph::Period& first = g.m_periods[0];
    EXPECT_EQ(first.count, 6);
    EXPECT_DOUBLE_EQ(first.mean, 35);
    EXPECT_DOUBLE_EQ(first.cp1, 40);     // index 3 of 6
    EXPECT_DOUBLE_EQ(first.cp2, 60);     // index 5
    EXPECT_DOUBLE_EQ(first.lowMean, 15); // yearly means 15, 30, 50
    EXPECT_DOUBLE_EQ(first.highMean, 50);
    EXPECT_EQ(first.startMonth, 6);
    EXPECT_EQ(first.endDay, 10);
    const CStatsGraph::Period& empty = g.m_periods[1];
    EXPECT_EQ(empty.count, 0);
    EXPECT_DOUBLE_EQ(empty.cp1, 0);
    EXPECT_DOUBLE_EQ(empty.highMean, 0);
    // The range covers the values of all periods, and the empty period adds nothing to it: 60
    // comes from the first and -5 from the last.
    EXPECT_DOUBLE_EQ(g.m_dMax, 60);
    EXPECT_DOUBLE_EQ(g.m_dMin, -5);
    EXPECT_DOUBLE_EQ(g.m_dTickStep, 10);
    EXPECT_DOUBLE_EQ(g.m_dOverallCP1.value_or(-1), 30); // index 4 of the 8 sorted values
    EXPECT_EQ(g.m_nFirstYear, 2000);
    EXPECT_EQ(g.m_nYears, 3);
}

TEST(StatsGraphData, AllZerosAndNoStatistics)
{
    auto zeros = Engine(kERC, Periods({{{0, 0}}}));
    CStatsGraph g;
    g.m_options.m_nVariable = kERC;
    PrepareData(g, *zeros);
    EXPECT_DOUBLE_EQ(g.m_dMin, 0);
    // With only zeros the axis would have no height, so its top becomes 0.1 with steps of 0.01.
    EXPECT_DOUBLE_EQ(g.m_dMax, 0.1);
    EXPECT_DOUBLE_EQ(g.m_dTickStep, 0.01);

    CStatsGraph none;
    // The engine's table holds kERC alone. A variable without statistics must give empty graphs,
    // and the percentile graph still gets a usable axis up to 1.
    none.m_options.m_nVariable = 30; // not compiled
    PrepareData(none, *zeros);
    EXPECT_TRUE(none.m_periods.empty());
    CPercentileGraph p;
    p.m_nVariable = 30;
    PrepareData(p, *zeros);
    EXPECT_TRUE(p.m_values.empty());
    EXPECT_DOUBLE_EQ(p.m_dMax, 1);
}

TEST(StatsGraphData, RainUsesYearlyTotalsOfFullEnoughYears)
{
    // A 6/1 - 6/10 period needs 8 days: 2000 counts, 2001 does not.
    std::vector<double> full(8, 0.1), short3(3, 0.5);
    // Eight days of 0.1 make one yearly total of 0.8, so the count is 1 and not 8. The three days
    // of 2001 add up to 1.5 and would raise the maximum if that year were let in.
    auto engine = Engine(kRain, Periods({{full, short3}}));
    CStatsGraph g;
    g.m_options.m_nVariable = kRain;
    PrepareData(g, *engine);
    ASSERT_EQ(g.m_periods.size(), 1u);
    EXPECT_EQ(g.m_periods[0].count, 1);
    EXPECT_NEAR(g.m_periods[0].mean, 0.8, 1e-9);
    EXPECT_NEAR(g.m_dMax, 0.8, 1e-9);

    CPercentileGraph p;
    p.m_nVariable = kRain;
    // The only total is 0.8, so a filter of 5 would empty the list if it were applied.
    p.m_dFilterValue = 5; // not applied to rain
    PrepareData(p, *engine);
    ASSERT_EQ(p.m_values.size(), 1u);
    EXPECT_NEAR(p.m_values[0], 0.8, 1e-9);
    EXPECT_EQ(p.m_nFilteredOut, 0);
}

// A period without values comes out with a count of 0, the graph's mark of
// no value, whatever the period's raw statistics held; the periods beside
// it keep their own.
TEST(StatsGraphData, APeriodWithoutValuesHasNoCount)
{
    const std::vector<double> full(8, 0.1), short3(3, 0.5);
    // In the second case the July period holds one value, 7, in the fourth year list. That is
    // 2003, outside the period's years, so raw statistics exist but the graph must still count 0.
    // In the third, July has three rain days where eight are needed.
    const struct
    {
        const char* what;
        int var;
        std::vector<std::vector<std::vector<double>>> values;
        std::vector<int> counts;
    } cases[] = {
        {"no day at all", kERC, {{{-20, 40}}, {}, {{10}}}, {2, 0, 1}},
        {"days only after the years", kERC, {{{5}}, {{}, {}, {}, {7}}}, {1, 0}},
        {"rain without a full year", kRain, {{full}, {short3}}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto engine = Engine(c.var, Periods(c.values));
        CStatsGraph g;
        g.m_options.m_nVariable = c.var;
        PrepareData(g, *engine);
        ASSERT_EQ(g.m_periods.size(), c.counts.size());
        for (size_t i = 0; i < c.counts.size(); ++i)
            EXPECT_EQ(g.m_periods[i].count, c.counts[i]) << "period " << i;
    }
}

TEST(StatsGraphData, PercentileFilterLeavesOutAndCounts)
{
    auto engine = Engine(kERC, Periods({{{0, 0, 4}, {0, 9}}}));
    CPercentileGraph p;
    p.m_nVariable = kERC;
    // A value equal to the filter is left out as well: the three zeros go and are counted, while 4
    // and 9 remain.
    p.m_dFilterValue = 0;
    PrepareData(p, *engine);
    EXPECT_EQ(p.m_nFilteredOut, 3);
    EXPECT_EQ(p.m_values, (std::vector<double>{4, 9}));
}

namespace {

// The order of the members matters. The engine keeps pointers to the working set and the climate
// set, and the climate set uses the project's database; members are destroyed in reverse, so the
// engine goes first and the project last.
struct HandOff : ::testing::Test
{
    climtest::Project project;
    CClimateSet climate{project.db()};
    std::unique_ptr<CClimAnalysis> engine;

    void SetUp() override
    {
        project.WorkingSet("A1B2C3 Ridge Top", 2000, 2002, "June", 1, "August", 10, "10");
        // Two periods with five values in all, the sizes that the window hook checks further down.
        engine = Engine(kERC, Periods({{{10, 20}, {30}, {40}}, {{5}}}), project.db());
        engine->m_pWorkingSet = project.ws.get();
        engine->m_strModelCode = "7G";
        engine->m_nRunID = 12;
        climate.m_strFilter = "[VarID] = 13";
        climate.Open();
        engine->m_pClimateOptions = &climate;
        // 1999 lies outside the working set's years and 2001 comes twice. Using the year as the
        // colour lets a test tell which row a slot was filled from.
        for (int year : {1999, 2001, 2000, 2002, 2001}) {
            project.Insert("vtlOverlays", {{"runID", 12}, {"Year", year}, {"Color", year}, {"Width", 2}, {"Style", 1}});
        }
    }
    // The hooks capture local variables of their tests by reference, so none may stay installed
    // after the test ends.
    void TearDown() override { SetStatsGraphWindowHook({}); }
};

} // namespace

TEST_F(HandOff, MonthlyPeriodsGiveTheGraphTheirLength)
{
    engine->m_bAutoSave = 1;
    engine->m_strAutoSaveDir = project.Folder();
    // The stored text is a number followed by a label; the length must come out as 28.
    project.ws->m_PeriodLength = "28 (Monthly)";
    project.db()->ExecuteSQL("UPDATE [vtlGraphOptions] SET [AutoSaveWidth] = 0, [AutoSaveHeight] = 0");
    EXPECT_EQ(engine->ShowStatsGraph(nullptr, kERC, 1, 0), nullptr);
    EXPECT_EQ(engine->m_pdOptions.m_nPeriodLength, 28);
}

TEST_F(HandOff, AutoSaveWritesTheImageAndFillsTheBlock)
{
    engine->m_bAutoSave = 1;
    engine->m_strAutoSaveDir = project.Folder();
    climate.Edit();
    // The blanks would be trimmed, but the slash would point into another folder, so the image has
    // to be saved under the numbered name read below.
    climate.m_ShortName = " E/RC ";
    climate.Update();
    // The engine points at this same set, so the changed record must be loaded here before the
    // graph is made.
    climate.Requery();
    project.db()->ExecuteSQL("UPDATE [vtlGraphOptions] SET [AutoSaveWidth] = 0, [AutoSaveHeight] = 0");
    EXPECT_EQ(engine->ShowStatsGraph(nullptr, kERC, 1, 0), nullptr);
    EXPECT_EQ(engine->m_pdOptions.m_strTitle, "A1B2C3 Ridge Top-7G");
    EXPECT_EQ(engine->m_pdOptions.m_nPeriodLength, 10);
    EXPECT_TRUE(engine->m_pdOptions.m_timeCreated.GetStatus() == DateTime::valid);
    // Overlays of the run within 2000-2002, in their order, three at most.
    EXPECT_EQ(engine->m_pdOptions.m_nOverlayYear[0], 2001);
    EXPECT_EQ(engine->m_pdOptions.m_nOverlayYear[1], 2000);
    EXPECT_EQ(engine->m_pdOptions.m_nOverlayYear[2], 2002);
    EXPECT_EQ(engine->m_pdOptions.m_nOverlayColor[1], 2000);
    EXPECT_EQ(engine->m_strVarNames[kERC], "Energy Release Component");

    // The master's graph row saves BMP; a stored size of 0 means 640 x 480. A
    // short name that would leave the folder is not used.
    QImageReader reader(
        QDir(project.Folder()).filePath(QString::asprintf("Var%dGraph.BMP", kERC + 1)));
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(reader.size(), QSize(640, 480));
    // A successful save is silent.
    EXPECT_TRUE(project.prompt.m_shown.empty());
}

TEST_F(HandOff, WindowHookGetsTheEngineOnceAndASecondCallKeepsTheBlock)
{
    std::vector<std::pair<CPeriodDoc*, CClimAnalysis*>> calls;
    std::vector<QString> titles;
    // This address only serves as a mark to compare; the test never reads through it.
    auto* const doc = reinterpret_cast<CPeriodDoc*>(0x1000);
    // The hook acts as the window side: with no existing document it returns a new one, otherwise
    // it hands back the one it was given. What it returns is what ShowStatsGraph returns.
    SetStatsGraphWindowHook([&](CPeriodDoc* existing, CClimAnalysis* e, StatsGraphSetup& setup) {
        calls.emplace_back(existing, e);
        titles.push_back(setup.frameTitle);
        EXPECT_EQ(setup.graph.m_periods.size(), 2u);
        EXPECT_EQ(setup.percentile.m_values.size(), 5u);
        EXPECT_EQ(setup.graph.m_options.m_strHorizontalLineStyle.trimmed(), "Dot");
        return existing ? existing : doc;
    });
    EXPECT_EQ(engine->ShowStatsGraph(nullptr, kERC, 1, 0), doc);
    const DateTime created = engine->m_pdOptions.m_timeCreated;
    // The title is changed by hand between the calls. A second call that filled the block again
    // would put "A1B2C3 Ridge Top-7G" back and set a new creation time.
    engine->m_pdOptions.m_strTitle = "kept";
    EXPECT_EQ(engine->ShowStatsGraph(doc, kERC, 1, 0), doc);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, nullptr);
    EXPECT_EQ(calls[1].first, doc);
    EXPECT_EQ(calls[0].second, engine.get());
    EXPECT_EQ(engine->m_pdOptions.m_strTitle, "kept");
    EXPECT_EQ(engine->m_pdOptions.m_timeCreated.m_dt, created.m_dt);
    EXPECT_EQ(titles[0], "A1B2C3 Ridge Top - Energy Release Component - Statistics Graph");
}

TEST_F(HandOff, NoWindowsAndNoAutoSaveReturnsTheDocument)
{
    auto* const doc = reinterpret_cast<CPeriodDoc*>(0x2000);
    // With neither a hook nor automatic saving, the document passed in comes straight back, null
    // included, and the option block stays unfilled.
    EXPECT_EQ(engine->ShowStatsGraph(doc, kERC, 1, 0), doc);
    EXPECT_EQ(engine->ShowStatsGraph(nullptr, kERC, 1, 0), nullptr);
    EXPECT_TRUE(engine->m_pdOptions.m_strTitle.isEmpty());
}

TEST(AutoSaveFileStem, TrimsAndNeverLeavesTheFolder)
{
    // The index 1 turns into "Var2", as the fallback name counts from 1. It replaces a name with a
    // separator, a parent folder reference or an empty name; plain blanks are just trimmed.
    EXPECT_EQ(AutoSaveFileStem("  ERC ", 1, true), "ERC");
    EXPECT_EQ(AutoSaveFileStem("a/b", 1, true), "Var2");
    EXPECT_EQ(AutoSaveFileStem("..", 1, true), "Var2");
    EXPECT_EQ(AutoSaveFileStem("", 1, true), "Var2");
}

TEST_F(HandOff, HeaderInfoFileOrNothing)
{
    SetTempReportFolder(project.Folder());
    const QString path = WriteGraphHeaderInfo(*engine);
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("Vantrel Header Information...\n   printed on: "));
    EXPECT_TRUE(text.contains("   using database: "));

    // A prompt of its own starts here, so the list compared below holds only what the failed
    // attempt shows.
    ScriptedPrompt prompt;
    ScopedPrompt scoped(&prompt);
    SetTempReportFolder(project.Folder() + "/missing");
    EXPECT_TRUE(WriteGraphHeaderInfo(*engine).isEmpty());
    // The folder is a shared setting and is put back for later tests. The failure text still names
    // the missing folder afterwards, as the last check shows.
    SetTempReportFolder(QString());
    // The user is told which folder and why, once.
    EXPECT_EQ(ShownTexts(prompt), QStringList{TempReportNameFailure()});
    EXPECT_TRUE(TempReportNameFailure().contains(QDir::toNativeSeparators(project.Folder() + "/missing")));
}

TEST(ImageSaving, FailureIsToldAndWritesNothing)
{
    ScriptedPrompt prompt;
    ScopedPrompt scoped(&prompt);
    QTemporaryDir dir;
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The ending .xyz names no image format, so the save fails although the folder and the image
    // are fine.
    EXPECT_FALSE(SaveBitmapAsImage(image, dir.filePath("graph.xyz")));
    ASSERT_EQ(prompt.m_shown.size(), 1u);
    EXPECT_TRUE(prompt.m_shown[0].text.startsWith("Save image failed.\n" + dir.filePath("graph.xyz") + "\n\n"))
        << prompt.m_shown[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("graph.xyz")));
    EXPECT_TRUE(SaveBitmapAsImage(image, dir.filePath("graph.png")));
    // The count is still 1 because the good save in between adds no message.
    EXPECT_EQ(prompt.m_shown.size(), 1u);
    // Too big to make: a null image fails the same way.
    EXPECT_FALSE(SaveBitmapAsImage(QImage(), dir.filePath("big.png")));
    EXPECT_EQ(prompt.m_shown.size(), 2u);
}

TEST(StatsGraphData, OverlaysFromEitherSetWithFireRowsAndProjection)
{
    // Main set 2000-2002; compiled set 1990-1991 (periods from 1990).
    auto engine = Engine(kERC, Periods({{{10}, {20, 30}, {}}, {{40}, {50}, {60}}}));
    auto compiled = std::make_unique<CStatsTable>();
    // The compiled set has a single period, against two in the main set, so the size of an
    // overlay's list shows which set it was taken from.
    CPeriodStats& old = (*compiled)[kERC].emplace_back(DateTime(1990, 6, 1, 13, 0, 0), DateTime(1991, 6, 10, 0, 0, 0));
    old.Add(70, DateTime(1991, 6, 2, 13, 0, 0));
    old.Compute();
    engine->m_pdOptions.m_pCompiledStats = std::move(compiled);
    CFireDayTable fires(2, std::vector<CFireDay>(2)); // rows 2000 and 2001 only
    // The first index is the year counted from 2000, the second the period: these four fires
    // belong to June 2001.
    fires[1][0].m_nHumanFires = 4;
    engine->m_pdOptions.m_pFireDays = &fires;
    // One year from the main set, one from the compiled set, and one found in neither.
    const int years[3] = {2001, 1991, 1995};
    for (int k = 0; k < 3; ++k) {
        engine->m_pdOptions.m_nOverlayYear[k] = years[k];
    }
    engine->m_forecast.m_nFirstPeriod = 1;
    engine->m_forecast.m_nPeriods = 1;
    // One value for the one projected period makes this a single-day projection, starting at the
    // second period.
    engine->m_forecast.m_pPeriodValues[kERC] = {55};

    CStatsGraph g;
    g.m_options.m_nVariable = kERC;
    PrepareData(g, *engine);
    const auto& main = g.m_overlays[0].periods;
    ASSERT_EQ(main.size(), 2u);
    EXPECT_TRUE(main[0].has);
    // The mean of 20 and 30, the 2001 values of the first period; the second period has only 50.
    EXPECT_DOUBLE_EQ(main[0].mean, 25);
    EXPECT_TRUE(main[0].fireRow);
    EXPECT_EQ(main[0].humanFires, 4);
    EXPECT_DOUBLE_EQ(main[1].mean, 50);
    const auto& second = g.m_overlays[1].periods;
    ASSERT_EQ(second.size(), 1u);
    EXPECT_DOUBLE_EQ(second[0].mean, 70);
    EXPECT_FALSE(second[0].fireRow); // no compiled fire-day table
    EXPECT_TRUE(g.m_overlays[2].periods.empty()); // in neither set
    EXPECT_EQ(g.m_projection.firstPeriod, 1);
    EXPECT_TRUE(g.m_projection.singleDay);
    EXPECT_EQ(g.m_projection.values, std::vector<double>{55});

    // 2002 has no fire-day row and an empty first period.
    engine->m_pdOptions.m_nOverlayYear[0] = 2002;
    // The same graph is filled again, so the 2001 overlay has to be replaced. 2002 would be row 2
    // of a fire-day table that ends at row 1, which must give no fire row rather than a read past
    // the end.
    PrepareData(g, *engine);
    EXPECT_FALSE(g.m_overlays[0].periods[0].has);
    EXPECT_TRUE(g.m_overlays[0].periods[1].has);
    EXPECT_FALSE(g.m_overlays[0].periods[1].fireRow);
}

// The projection's days that are not rated reach the graph with the
// projection window's own note: which days, and why.
TEST(StatsGraphData, UnratedProjectedDaysReachTheGraphWithTheirNote)
{
    auto engine = Engine(kERC, Periods({{{10}, {20}, {30}}}));
    CForecast& f = engine->m_forecast;
    f.m_nFirstPeriod = 0;
    f.m_nPeriods = 1;
    f.m_pPeriodValues[kERC] = {55};
    // Only October 1 has a temperature, so the note has to cover the range from October 2 to
    // October 4.
    for (int day = 1; day <= 4; ++day) {
        ForecastWxRow row;
        row.date = DateTime(2020, 10, day, 0, 0, 0);
        row.blank[0] = day >= 2; // no temperature from the second day
        f.m_weather.push_back(row);
    }
    CStatsGraph g;
    g.m_options.m_nVariable = kERC;
    PrepareData(g, *engine);
    EXPECT_TRUE(g.m_projection.unrated.startsWith("Not rated: 10/2/2020 to 10/4/2020, "))
        << g.m_projection.unrated.toStdString();
    // The graph must carry the same wording as the projection window, not a text of its own.
    EXPECT_EQ(g.m_projection.unrated, UnratedDaysNote(f));

    f.m_weather.resize(1); // every day rated
    // The graph is reused on purpose: the note from the first run must be replaced by an empty one
    // and not linger.
    PrepareData(g, *engine);
    EXPECT_EQ(g.m_projection.unrated, "");
}
