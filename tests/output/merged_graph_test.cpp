/*
 * Tests the merged graph from both ends: how PrepareData and MergedRange turn an engine's period
 * statistics into slot values, texts and axis ranges, and how DrawGraph, LayOut and LeastSize
 * place such slots on a drawing. The data tests share Engine(), which builds a small engine in
 * memory, so their expected numbers can be worked out from its literals, and a changed literal
 * there changes results in several tests. The drawing tests fill a CMergedGraph by hand, skip
 * PrepareData, and then look at pixels, recorded texts or the returned layout.
 */
#include "climatology/CClimAnalysis.h"
#include "climatology/MergedGraphPrepare.h"
#include "output/CMergedGraph.h"
#include "output/GraphContext.h"
#include "output/TextsApart.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/LeastWholeSize.h"
#include "support/drawing_face.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
        // Period i starts on the first of month 6 + i, so three entries give June, July and
        // August. Each spans days 1 to 10, and a year's list should therefore hold ten days at
        // most.
        const int month = 6 + int(i);
        // The span ends in firstYear + years - 1, so years must agree with the number of inner
        // lists: 2000 with 2 ends in 2001, 1990 with 1 ends in 1990. The reference is good only
        // until the next emplace_back, which may move the elements.
        CPeriodStats& p = out.emplace_back(DateTime(firstYear, month, 1, 13, 0, 0),
                                           DateTime(firstYear + years - 1, month, 10, 0, 0, 0));
        // An empty inner list adds no day, which is how a year with a gap is made.
        for (size_t year = 0; year < values[i].size(); ++year) {
            for (size_t day = 0; day < values[i][year].size(); ++day) {
                p.Add(values[i][year][day], DateTime(firstYear + int(year), month, 1 + int(day), 13, 0, 0));
            }
        }
        // Runs after the last Add, so that the results cover all the days of the period.
        p.Compute();
    }
    return out;
}

// The compiled set holds 1990 alone, a year the working statistics lack, so a value found for 1990
// can only have come from there. Callers get a fresh engine and cannot disturb one another.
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
    // The blanks around the name are deliberate: PrepareData has to strip them, and a later test
    // expects plain "ERC".
    engine->m_strVarNames[kERC] = " ERC ";
    engine->m_strVarNames[kRain] = "Rain";
    engine->m_pdOptions.m_strTitle = "Ridge";
    return engine;
}

// Runs PrepareData for a single variable in slot 0 and returns that slot's values, one per period.
// Year 0 asks for the average over the years.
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
    // The average pools days, not years: June ERC is (10 + 20 + 30) / 3 = 20, while the mean of
    // the yearly 15 and 30 would be 22.5. Rain is a total, 8 x 0.5 = 4; June 2001 has too few
    // days, so it is missing for that year and left out of the average.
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
        // Compares exactly, gaps included, which needs a kNoValue that equals itself; a NaN would
        // fail the cases with gaps.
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
    // ERC has 2 + 1 + 0 + 1 + 1 + 1 = 6 days. Rain in slot 2 has 11 + 16 + 16 = 43, so counting
    // both slots would give 49.
    EXPECT_EQ(g.m_nObservations, 6); // slot 0 only
    EXPECT_TRUE(g.m_bModel);
    EXPECT_EQ(g.m_periods.size(), 3u);
    EXPECT_EQ(g.m_strTitle, "Ridge");

    g.m_slots[0].variable = kTemp; // no statistics: no values, no flag
    g.m_slots[2].variable = -1;
    g.m_nYear = 2001;
    // Prepares the same graph a second time, so the values, flag and year text of the first call
    // must be replaced, not kept.
    PrepareData(g, *engine);
    EXPECT_FALSE(g.m_bModel);
    EXPECT_TRUE(g.m_slots[0].values.empty());
    EXPECT_EQ(g.m_strYear, "2001");
}

TEST(MergedGraphData, Ranges)
{
    auto engine = Engine();
    // Starts upside down, a range no call should return, so an output left unset shows up.
    double lower = 1, upper = 0;
    MergedRange(*engine, kERC, lower, upper);
    EXPECT_EQ(lower, -4);
    EXPECT_EQ(upper, 90); // the compiled set counts
    MergedRange(*engine, kRain, lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 4); // eight days of 0.5
    MergedRange(*engine, kTemp, lower, upper);
    // Without statistics the range is still wider than zero, so an axis can be scaled by it.
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 0.1);
}

TEST(MergedGraph, PatternsByStyle)
{
    // Style 0 gives an empty list. The others hold an even number of entries, to be read as runs
    // and gaps: style 3 at width 3 is 6 on, 6 off, 1 on, 6 off.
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
    // Not a multiple of the label step on purpose: with step 10 the axis has to start at -10,
    // below this limit.
    s.lower = -3;
    s.upper = 47;
    // Two equal values give a flat stretch along the plot bottom, and the gap at the third period
    // leaves 40 with no neighbour to join.
    s.values = {-10, -10, kNone, 40};
    CMergedGraph::Slot& r = g.m_slots[1];
    r.variable = kRain;
    r.colour = RGB(0, 150, 0);
    r.name = "Rain";
    r.lower = 0;
    r.upper = 0.8;
    r.values = {0.4, 0.4, 0.4, 0.4};
    // Has to exist before DrawGraph runs, so that the texts it writes can be looked up afterwards.
    TextRecorder texts;
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        // The block ends the painter before pixels are read from the image.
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
    // The points stand near x = 80, 293, 506 and 720. Column 400 lies between the second and the
    // missing third, so blue anywhere in it would mean the gap was bridged.
    for (int y = 60; y <= 480; ++y) {
        ASSERT_NE(image.pixel(400, y), blue) << y; // no line across the gap
    }
    const QRgb green = ColorFromRGB(RGB(0, 150, 0)).rgb();
    // The plot is 480 - 60 = 420 high and 0.4 is half of 0.8, so the line runs 210 above the
    // bottom, at y = 270.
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
    for (const LaidText& t : texts.m_texts) {
        if (t.text != names[0] && t.text != names[1])
            continue;
        // Compares the whole mask because TA_BASELINE in the Win32 values has two bits and shares
        // one with TA_BOTTOM; a test for nonzero would also accept bottom-aligned text.
        if ((t.align & TA_BASELINE) != TA_BASELINE)
            continue; // the legend
        dc.setFont(t.font);
        const int width = TextExtent(dc, t.text).width();
        // The anchor is the right end of a right-aligned name and the left end otherwise, so the
        // left edge is worked out before both edges are checked.
        const int left = (t.align & TA_RIGHT) ? t.anchor.x() - width : t.anchor.x();
        EXPECT_GE(left, 0) << t.text.toStdString();
        EXPECT_LE(left + width, 400) << t.text.toStdString();
        ++seen;
    }
    // Keeps the loop from passing without having met either axis name.
    EXPECT_EQ(seen, 2);
}

TEST(MergedGraph, NothingWithoutVariables)
{
    CMergedGraph g;
    QImage image(200, 100, QImage::Format_RGB32);
    // If the centre pixel keeps this colour, DrawGraph painted nothing there.
    image.fill(Qt::magenta);
    QPainter dc(&image);
    g.DrawGraph(dc, 0, 0, 200, 100);
    EXPECT_EQ(image.pixel(100, 50), QColor(Qt::magenta).rgb());
}

// A layout that says it is whole writes each legend name whole, at every
// size of a window and at the least size it answers: a name cut short to
// make room means the drawing needs more.
TEST(MergedGraph, WholeLayoutsWriteEveryLegendNameWhole)
{
    CMergedGraph g;
    g.m_nPeriodLength = 10;
    g.m_strTitle = "452701-Saddle Mountain";
    g.m_strYear = "2011 - 2020";
    g.m_nObservations = 3650;
    g.m_bModel = true;
    g.m_strModelCode = "7G1PE2";
    g.m_periods = {{6, 1}, {6, 11}, {6, 21}, {7, 1}, {7, 11}};
    const char* names[4] = {"Energy Release Component", "Burning Index", "ERC", "BI"};
    for (int k = 0; k < 4; ++k) {
        g.m_slots[k].variable = kERC + k;
        g.m_slots[k].name = names[k];
        g.m_slots[k].width = 1 + k;
        g.m_slots[k].values = {10, 20, 15, 25, 5};
        g.m_slots[k].upper = 30;
    }
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        // Lists the legend names that are not written in full at a size, finding each entry by its
        // anchor. An entry that is not found counts as an empty text and so as a fault.
        auto namesFaults = [&](QSize size) {
            const CMergedGraph::Layout lay = g.LayOut(0, 0, size.width(), size.height(), GraphDrawContext());
            std::string faults;
            // A layout that does not call itself whole is let off: the loop never starts and the
            // result is empty.
            for (int k = 0; lay.whole && k < 4; ++k) {
                const QPoint at(lay.axes[k].legendX, lay.axes[k].legendY);
                const auto entry = std::find_if(lay.texts.begin(), lay.texts.end(),
                                                [&](const LaidText& t) { return t.anchor == at; });
                const QString written = entry == lay.texts.end() ? QString() : entry->text;
                if (written != names[k]) {
                    faults += "legend \"" + written.toStdString() + "\" for \"" + names[k] + "\"; ";
                }
            }
            return faults;
        };
        for (int width = 300; width <= 1300; width += 50) {
            for (const int height : {240, 400, 700}) {
                const QSize size(width, height);
                const std::string where = std::string(face) + ", " + std::to_string(width) + " x " +
                                          std::to_string(height);
                EXPECT_EQ(namesFaults(size), "") << where;
                const QSize least = g.LeastSize(size);
                // Checked before the names, since a least size that was not whole would make the
                // next check pass without looking at any.
                EXPECT_TRUE(g.LayOut(0, 0, least.width(), least.height(), GraphDrawContext()).whole) << where;
                EXPECT_EQ(namesFaults(least), "") << where << ", least size";
            }
        }
    }
}

// Four long axis names have no room on one row beside the titles: the
// inner two take the row above theirs, and every name is written whole.
TEST(MergedGraph, LongInnerAxisNamesTakeTheRowAbove)
{
    CMergedGraph g;
    g.m_nPeriodLength = 1;
    g.m_strTitle = "452701-7G1PE2";
    g.m_strYear = "2011 - 2015";
    g.m_periods = {{6, 1}, {7, 1}, {8, 1}};
    const char* names[4] = {"Burning Index", "Energy Release Component", "Ten Hour Fuel Moisture",
                            "Maximum Temperature"};
    for (int k = 0; k < 4; ++k) {
        g.m_slots[k].variable = kERC + k;
        g.m_slots[k].name = names[k];
        g.m_slots[k].values = {10, 20, 15};
        g.m_slots[k].upper = 30;
    }
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        const CMergedGraph::Layout lay = g.LayOut(0, 0, 1600, 1000, GraphDrawContext());
        for (int k = 0; k < 4; ++k) {
            // The axis name stands above the plot, on its baseline.
            const bool whole = std::any_of(lay.texts.begin(), lay.texts.end(), [&](const LaidText& t) {
                // The legend writes the same names, so baseline alignment and ink ending above the
                // plot top pick out the axis name.
                return t.text == names[k] && (t.align & TA_BASELINE) == TA_BASELINE && t.ink.bottom() < lay.PT;
            });
            EXPECT_TRUE(whole) << face << ": " << names[k];
        }
    }
}

// Four long axis names in fonts that grow with the window: a large window
// still reaches a whole size near it, in every face, rather than the
// search's last resort.
TEST(MergedGraph, FourLongNamesReachAWholeSizeNearTheWindow)
{
    CMergedGraph g;
    g.m_nPeriodLength = 10;
    g.m_strTitle = "452701-7G3PE2 Saddle Mountain Lookout";
    g.m_strYear = "2011 - 2020";
    g.m_nObservations = 3650;
    g.m_periods = {{6, 1}, {6, 11}, {6, 21}, {7, 1}, {7, 11}, {7, 21}, {8, 1}};
    const char* names[4] = {"Energy Release Component", "Thousand Hour Fuel Moisture",
                            "Keetch-Byram Drought Index", "Maximum Relative Humidity"};
    for (int k = 0; k < 4; ++k) {
        g.m_slots[k].variable = kERC + k;
        g.m_slots[k].name = names[k];
        g.m_slots[k].values = {10, 20, 15, 25, 5, 12, 18};
        g.m_slots[k].upper = 30;
    }
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize shown : {QSize(1600, 970), QSize(1000, 700), QSize(640, 480)}) {
            const QSize least = g.LeastSize(shown);
            const std::string where = std::string(face) + ", " + std::to_string(shown.width()) + " x " +
                                      std::to_string(shown.height()) + ": least " + std::to_string(least.width()) +
                                      " x " + std::to_string(least.height());
            EXPECT_TRUE(g.LayOut(0, 0, least.width(), least.height(), GraphDrawContext()).whole) << where;
            // Being whole is not enough, as a huge size would be that too. The answer may exceed
            // the window only up to twice kMadeForShape, and the height is held the same way.
            EXPECT_LE(least.width(), std::max(shown.width(), 2 * kMadeForShape.width)) << where;
            EXPECT_LE(least.height(), std::max(shown.height(), 2 * kMadeForShape.height)) << where;
        }
    }
}
