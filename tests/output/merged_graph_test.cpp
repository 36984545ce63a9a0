#include "climatology/CClimAnalysis.h"
#include "climatology/MergedGraphPrepare.h"
#include "output/CMergedGraph.h"
#include "platform/draw/DrawTools.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr int kERC = 12;
constexpr int kRain = 8;
constexpr int kTemp = 1;
constexpr double kNone = CMergedGraph::kNoValue;

// Ten-day periods from June over 2000-2001; values[period][year] are days.
std::vector<CPeriodStats> Periods(const std::vector<std::vector<std::vector<double>>>& values, int firstYear = 2000,
                                  int years = 2)
{
    std::vector<CPeriodStats> out;
    for (size_t i = 0; i < values.size(); ++i) {
        const int month = 6 + int(i);
        CPeriodStats& p = out.emplace_back(DateTime(firstYear, month, 1, 13, 0, 0),
                                           DateTime(firstYear + years - 1, month, 10, 0, 0, 0));
        for (size_t year = 0; year < values[i].size(); ++year) {
            for (size_t day = 0; day < values[i][year].size(); ++day) {
                p.Add(values[i][year][day], DateTime(firstYear + int(year), month, 1 + int(day), 13, 0, 0));
            }
        }
        p.Compute();
    }
    return out;
}

std::unique_ptr<CClimAnalysis> Engine()
{
    auto engine = std::make_unique<CClimAnalysis>(nullptr);
    engine->m_pStats = std::make_unique<CStatsTable>();
    // ERC: 2000 has period 1 empty.
    (*engine->m_pStats)[kERC] = Periods({{{10, 20}, {30}}, {{}, {50}}, {{-4}, {8}}});
    // Rain: 2001 has only three days in period 0 (needs 8).
    const std::vector<double> wet(8, 0.5), dry(3, 1.0);
    (*engine->m_pStats)[kRain] = Periods({{wet, dry}, {wet, wet}, {wet, wet}});
    engine->m_pdOptions.m_pCompiledStats = std::make_unique<CStatsTable>();
    (*engine->m_pdOptions.m_pCompiledStats)[kERC] = Periods({{{70}}, {{}}, {{90}}}, 1990, 1);
    engine->m_strVarNames[kERC] = " ERC ";
    engine->m_strVarNames[kRain] = "Rain";
    engine->m_pdOptions.m_strTitle = "Ridge";
    return engine;
}

std::vector<double> Values(int year, int var)
{
    auto engine = Engine();
    CMergedGraph g;
    g.m_nYear = year;
    g.m_slots[0].variable = var;
    PrepareData(g, *engine);
    return g.m_slots[0].values;
}

} // namespace

TEST(MergedGraphData, ValuesByYearAverageAndRainTotals)
{
    struct Case
    {
        const char* name;
        int year, var;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"year with a gap", 2000, kERC, {15, kNone, -4}},
        {"other year", 2001, kERC, {30, 50, 8}},
        {"compiled year", 1990, kERC, {70, kNone, 90}},
        {"year in neither set", 1995, kERC, {kNone, kNone, kNone}},
        {"average", 0, kERC, {20, 50, 2}},
        {"rain short year", 2001, kRain, {kNone, 4, 4}},
        {"rain average of full years", 0, kRain, {4, 4, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Values(c.year, c.var), c.values) << c.name;
    }
}

TEST(MergedGraphData, TextsObservationsAndModelFlag)
{
    auto engine = Engine();
    CMergedGraph g;
    g.m_slots[0].variable = kERC;
    g.m_slots[2].variable = kRain;
    PrepareData(g, *engine);
    EXPECT_EQ(g.m_strYear, "2000 - 2001");
    EXPECT_EQ(g.m_slots[0].name, "ERC");
    EXPECT_EQ(g.m_nObservations, 6); // slot 0 only
    EXPECT_TRUE(g.m_bModel);
    EXPECT_EQ(g.m_periods.size(), 3u);
    EXPECT_EQ(g.m_strTitle, "Ridge");

    g.m_slots[0].variable = kTemp; // no statistics: no values, no flag
    g.m_slots[2].variable = -1;
    g.m_nYear = 2001;
    PrepareData(g, *engine);
    EXPECT_FALSE(g.m_bModel);
    EXPECT_TRUE(g.m_slots[0].values.empty());
    EXPECT_EQ(g.m_strYear, "2001");
}

TEST(MergedGraphData, Ranges)
{
    auto engine = Engine();
    double lower = 1, upper = 0;
    MergedRange(*engine, kERC, lower, upper);
    EXPECT_EQ(lower, -4);
    EXPECT_EQ(upper, 90); // the compiled set counts
    MergedRange(*engine, kRain, lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 4); // eight days of 0.5
    MergedRange(*engine, kTemp, lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 0.1);
}

TEST(MergedGraph, PatternsByStyle)
{
    EXPECT_TRUE(MergedPattern(0, 3).empty());
    EXPECT_EQ(MergedPattern(1, 3), (std::vector<int>{6, 6}));
    EXPECT_EQ(MergedPattern(2, 3), (std::vector<int>{1, 6}));
    EXPECT_EQ(MergedPattern(3, 3), (std::vector<int>{6, 6, 1, 6}));
    EXPECT_EQ(MergedPattern(4, 3), (std::vector<int>{6, 6, 1, 6, 1, 6}));
}

TEST(MergedGraph, AxesStartAtTheFirstLabelAndGapsBreakTheLine)
{
    CMergedGraph g;
    g.m_periods = {{6, 1}, {6, 11}, {6, 21}, {7, 1}};
    g.m_nPeriodLength = 10;
    g.m_strYear = "2000";
    CMergedGraph::Slot& s = g.m_slots[0];
    s.variable = kERC;
    s.colour = RGB(0, 0, 255);
    s.width = 3;
    s.name = "ERC";
    s.lower = -3;
    s.upper = 47;
    s.values = {-10, -10, kNone, 40};
    CMergedGraph::Slot& r = g.m_slots[1];
    r.variable = kRain;
    r.colour = RGB(0, 150, 0);
    r.name = "Rain";
    r.lower = 0;
    r.upper = 0.8;
    r.values = {0.4, 0.4, 0.4, 0.4};
    TextRecorder texts;
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        QPainter dc(&image);
        g.DrawGraph(dc, 0, 0, 800, 600);
    }
    // Step 10 from -10: the lowest label is at the plot bottom and -10 is
    // drawn there too.
    EXPECT_EQ(g.m_drawnLower[0], -10);
    ASSERT_FALSE(g.m_axisLabels[0].empty());
    EXPECT_EQ(g.m_axisLabels[0].front(), "  -10 ");
    EXPECT_EQ(g.m_axisLabels[0][1], "    0 ");
    EXPECT_EQ(g.m_axisLabels[1].front(), "0.00 ");
    EXPECT_EQ(g.m_axisLabels[1][1], "0.10 ");
    EXPECT_TRUE(texts.Find("Rain"));
    EXPECT_TRUE(texts.Find("10 Day Periods"));
    // Plot 80..720 x 60..480; x steps 213 per period.
    const QRgb blue = ColorFromRGB(RGB(0, 0, 255)).rgb();
    EXPECT_EQ(image.pixel(150, 480), blue); // -10 sits on the bottom
    for (int y = 60; y <= 480; ++y) {
        ASSERT_NE(image.pixel(400, y), blue) << y; // no line across the gap
    }
    const QRgb green = ColorFromRGB(RGB(0, 150, 0)).rgb();
    EXPECT_EQ(image.pixel(400, 480 - 210), green); // 0.4 of 0.8
}

TEST(MergedGraph, LongAxisNamesStayInsideTheDrawing)
{
    CMergedGraph g;
    g.m_nPeriodLength = 10;
    g.m_periods = {{6, 1}, {7, 1}};
    const char* names[2] = {"Energy Release Component", "Burning Index of the Season"};
    for (int k = 0; k < 2; ++k) {
        g.m_slots[k].variable = kERC + k;
        g.m_slots[k].name = names[k];
        g.m_slots[k].values = {10, 20};
        g.m_slots[k].upper = 30;
    }
    TextRecorder texts;
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter dc(&image);
    g.DrawGraph(dc, 0, 0, 400, 300);
    int seen = 0;
    for (const DrawnText& t : texts.m_texts) {
        if (t.text != names[0] && t.text != names[1])
            continue;
        if ((t.align & TA_BASELINE) != TA_BASELINE)
            continue; // the legend
        dc.setFont(t.font);
        const int width = TextExtent(dc, t.text).width();
        const int left = (t.align & TA_RIGHT) ? t.anchor.x() - width : t.anchor.x();
        EXPECT_GE(left, 0) << t.text.toStdString();
        EXPECT_LE(left + width, 400) << t.text.toStdString();
        ++seen;
    }
    EXPECT_EQ(seen, 2);
}

TEST(MergedGraph, NothingWithoutVariables)
{
    CMergedGraph g;
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter dc(&image);
    g.DrawGraph(dc, 0, 0, 200, 100);
    EXPECT_EQ(image.pixel(100, 50), QColor(Qt::magenta).rgb());
}
