/*
 * Checks the two cumulative graphs without a window, from small sets of statistics whose classes,
 * fractions and pixels can be worked out by hand. A test fills a CFireStats, points a graph's
 * m_pFireStats at it and, for the bars, calls OnInitialUpdate, which counts the classes that the
 * drawing and the read-outs then use; the percentile graph is used straight from the pointer.
 * Drawing goes to an off-screen image, and a TextRecorder alive during the drawing collects the
 * texts. The last two tests check the layout instead: texts must stay inside the frame, apart from
 * each other and below the axis labels, in several sizes and faces.
 */
#include "fireanalysis/CFireStats.h"
#include "output/CumulativeGraphs.h"

#include "support/texts_apart.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"
#include "support/layout_fonts.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The lists are taken over in the order given, so callers pass them ascending. The model flag is
// passed as false, and the cause, filter and class width keep what the constructor gave them
// unless a test sets them afterwards.
CFireStats Stats(std::vector<double> all, std::vector<double> fire, std::vector<double> large = {},
                 std::vector<double> multi = {}, int varId = 17)
{
    // The counts are read from the lists here, before the moves below empty them.
    CFireStats s("ERC", int(all.size()), int(fire.size()), int(large.size()), int(multi.size()),
                 false, varId);
    s.m_pAllDays = std::move(all);
    s.m_pFireDays = std::move(fire);
    s.m_pLargeFireDays = std::move(large);
    s.m_pMultiFireDays = std::move(multi);
    s.m_strSite = "Ridge 4";
    s.m_startDate = DateTime(1995, 6, 1, 0, 0, 0);
    s.m_endDate = DateTime(2004, 9, 30, 0, 0, 0);
    s.m_nMFDFires = 3;
    s.m_nLFAcres = 100;
    return s;
}

// Takes either graph, as both have the same DrawGraph. The magenta ground makes a white pixel in a
// test proof that the graph painted its own background there.
QImage Draw(auto& graph)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter dc(&image);
    graph.DrawGraph(dc, 0, 0, 640, 480);
    return image;
}

} // namespace

// A count makes a list of that many zeros, and a count of 0 an empty one. The filter starts at
// -999, the value that stands for no filter in the cases below.
TEST(FireStats, ConstructorSizesListsAndDefaults)
{
    CFireStats s("BI", 4, 0, 2, 0, true, 9);
    EXPECT_EQ(s.m_pAllDays, std::vector<double>(4, 0.0));
    EXPECT_TRUE(s.m_pFireDays.empty());
    EXPECT_EQ(s.m_pLargeFireDays.size(), 2u);
    EXPECT_EQ(s.m_nLargeFireDays, 2);
    EXPECT_EQ(s.m_dFilterValue, -999.0);
    EXPECT_TRUE(s.m_bShowModel);
    EXPECT_EQ(s.m_nVarID, 9);
    EXPECT_EQ(s.m_strVarName, "BI");
}

TEST(CumulativeBars, ClassesFilterAndCounts)
{
    // One class width and filter with the result expected of OnInitialUpdate. With width 2 the
    // range 1 to 10 gives 9 / 2 + 1 = 5.5, cut to 5 classes, holding 1, then 2 and 3, then 4 and
    // 5, then nothing, then 10. A width of zero or less, or one above the range, puts all six days
    // in one class.
    struct Case
    {
        const char* name;
        double width, filter;
        // At 0 the filter leaves out values at or below it, at 1 those at or above it; the limit
        // itself goes either way. So a filter of 10 that is not reversed leaves out the 10 too,
        // and with it the last of the days.
        int reversed;
        std::vector<int> all, fire;
        // first and last are positions in the sorted all-days list. A filter at or below 2 drops
        // two days and keeps positions 2 to 5, the values 3, 4, 5 and 10, whose range of 7 gives 8
        // classes of width 1. When nothing is kept, first is 6 and last is 5, an empty range.
        int filtered, first, last, maxCount;
    };
    // All days 1 2 3 4 5 10; fire days 1 3 10.
    const Case cases[] = {
        {"plain", 2, -999, 0, {1, 2, 2, 0, 1}, {1, 1, 0, 0, 1}, 0, 0, 5, 2},
        {"width above the range", 50, -999, 0, {6}, {3}, 0, 0, 5, 6},
        {"zero width", 0, -999, 0, {6}, {3}, 0, 0, 5, 6},
        {"negative width", -1, -999, 0, {6}, {3}, 0, 0, 5, 6},
        {"filter at or below 2",
         1,
         2,
         0,
         {1, 1, 1, 0, 0, 0, 0, 1},
         {1, 0, 0, 0, 0, 0, 0, 1},
         2,
         2,
         5,
         1},
        {"filter at or above 4", 1, 4, 1, {1, 1, 1}, {1, 0, 1}, 3, 0, 2, 1},
        // Keeps none: no classes, no bars.
        {"filter above every value", 3, 10, 0, {}, {}, 6, 6, 5, 1},
    };
    for (const Case& c : cases) {
        CFireStats s = Stats({1, 2, 3, 4, 5, 10}, {1, 3, 10});
        s.m_dBinSize = c.width;
        s.m_dFilterValue = c.filter;
        s.m_bReversed = c.reversed;
        CCumulativeBars bars;
        bars.m_pFireStats = &s;
        bars.OnInitialUpdate();
        EXPECT_EQ(bars.m_pAllDayCounts, c.all) << c.name;
        EXPECT_EQ(bars.m_pFireDayCounts, c.fire) << c.name;
        // The large fire list is empty here, yet its counts must have an entry for each class, as
        // the other sets' counts do.
        EXPECT_EQ(int(bars.m_pLargeDayCounts.size()), bars.m_nClasses) << c.name;
        // The number left out is written back to the statistics, not to the graph, so it is read
        // from s after OnInitialUpdate.
        EXPECT_EQ(s.m_nFilteredCount, c.filtered) << c.name;
        EXPECT_EQ(bars.m_nFirst, c.first) << c.name;
        EXPECT_EQ(bars.m_nLast, c.last) << c.name;
        // The highest count stays at 1 when no day is kept, so the count axis still has a height.
        EXPECT_EQ(bars.m_nMaxCount, c.maxCount) << c.name;
    }
}

// The filter of 1 drops the day of 1 and keeps 2, 3, 4, 5 and 10: a range of 8, so 8 / 2 + 1 = 5
// classes. The fire day of 1 goes with it, leaving 3 and 10.
TEST(CumulativeBars, DrawsBarsLegendAndFilterLine)
{
    CFireStats s = Stats({1, 2, 3, 4, 5, 10}, {1, 3, 10}, {3});
    s.m_dBinSize = 2;
    s.m_dFilterValue = 1;
    s.m_nCauseType = 1;
    CCumulativeBars bars;
    bars.m_pFireStats = &s;
    bars.OnInitialUpdate();
    TextRecorder texts;
    const QImage image = Draw(bars);
    for (const char* text : {"Ridge 4", "1995 - 2004", "ERC", "Frequency", "Multi Fire Days",
                             "Large Fire Days", "Fire Days", "All Days", "Multi = 3+",
                             "Large = 100+", "Cause = Lightning", "Filtered 1 <= 1"}) {
        EXPECT_TRUE(texts.Find(text)) << text;
    }
    // Stats passes false for the model flag, so the model line must be absent.
    EXPECT_FALSE(texts.Find("Model: "));
    // Layout: plot 64..634 x 48..384; 5 classes give slot 95, bars 63 wide
    // with centres from 127 every 94; max count 2.
    const int base = 384, plotH = 336;
    // Class 1 holds the fire day of 3. One day against the highest count of 2 is half the plot,
    // 168 pixels, so the bar's top is at 384 - 168 = 216 and the pixel probed, at 236, is well
    // inside it.
    const int centre1 = 127 + 94;
    const int fireTop = base - int(1.0 / 2 * plotH);
    EXPECT_EQ(image.pixel(centre1 - 10, fireTop + 20), ColorFromRGB(RGB(0, 200, 200)).rgb());
    EXPECT_EQ(image.pixel(127 + 3 * 94, base - 20), qRgb(255, 255, 255)); // class 3 is empty
}

TEST(CumulativeBars, NoFilterLineWhenNothingWasLeftOut)
{
    // -999 turns the filter off, while -1 is a real filter that finds no value at or below it
    // among 1 to 10. Both leave out nothing, and neither may write the line.
    for (double filter : {-999.0, -1.0}) {
        CFireStats s = Stats({1, 2, 3, 4, 5, 10}, {1, 3, 10}, {3});
        s.m_dBinSize = 2;
        s.m_dFilterValue = filter;
        CCumulativeBars bars;
        bars.m_pFireStats = &s;
        bars.OnInitialUpdate();
        TextRecorder texts;
        Draw(bars);
        // Shows that the options were drawn at all; without it the loop below would also pass on a
        // graph that wrote nothing.
        EXPECT_TRUE(texts.Find("Multi = 3+")) << filter;
        for (const LaidText& drawn : texts.m_texts)
            EXPECT_FALSE(drawn.text.startsWith("Filtered")) << qPrintable(drawn.text);
    }
}

TEST(CumulativeBars, EmptyStatisticsDrawAnEmptyGraph)
{
    CFireStats s = Stats({}, {});
    s.m_dBinSize = 1;
    CCumulativeBars bars;
    bars.m_pFireStats = &s;
    bars.OnInitialUpdate();
    EXPECT_EQ(bars.m_nClasses, 0); // no class, no bar, of no values
    EXPECT_EQ(bars.m_nMaxCount, 1);
    const QImage image = Draw(bars);
    EXPECT_EQ(image.pixel(300, 200), qRgb(255, 255, 255));
    // y 48 is the top of the plot and reads the highest count, 1; y 384 is the base. The two
    // numbers after the position are the graph's width and height.
    EXPECT_EQ(bars.ReadOutY(48, 640, 480), "1");
    EXPECT_EQ(bars.ReadOutY(384, 640, 480), "-0"); // C printf keeps the sign of a value just below the axis
    // x 10 lies left of the plot, which starts at 64, and reads NA; a graph of width 0 gives an
    // empty text instead.
    EXPECT_EQ(bars.ReadOutX(10, 640, 480), "NA");
    EXPECT_EQ(bars.ReadOutX(300, 0, 480), "");
}

TEST(CumulativePcnt, FractionsAndValueRange)
{
    // The fraction is one less than the number of days at or below the value, divided by all days.
    // At 2 three of the four days count, so (3 - 1) / 4 = 0.5, and this holds up to the next day's
    // value. From the highest value on it is 1, not 3 / 4.
    const std::vector<double> set = {1, 2, 2, 5};
    const struct
    {
        double v, fraction;
    } cases[] = {{0.5, 0}, {1, 0}, {2, 0.5}, {4.9, 0.5}, {5, 1}, {7, 1}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(CCumulativePcnt::Fraction(set, c.v), c.fraction) << c.v;
    }
    EXPECT_EQ(CCumulativePcnt::Fraction({}, 3), 0);

    // The axis starts at 0 unless a value is negative, so 3 and 8 give 0 to 8 and not 3 to 8. The
    // range is high less low, but 1 when that would be 0, because positions on the axis are
    // divided by it.
    struct RangeCase
    {
        std::vector<double> all;
        double low, high, range;
    };
    const RangeCase ranges[] = {
        {{}, 0, 1, 1},
        {{0, 0, 0}, 0, 0, 1},
        {{3, 8}, 0, 8, 8},
        {{-4, 6}, -4, 6, 10},
    };
    for (const RangeCase& r : ranges) {
        CFireStats s = Stats(r.all, {});
        CCumulativePcnt pcnt;
        pcnt.m_pFireStats = &s;
        double low = 0, high = 0, range = 0;
        pcnt.ValueRange(low, high, range);
        EXPECT_EQ(low, r.low);
        EXPECT_EQ(high, r.high);
        EXPECT_EQ(range, r.range);
    }
}

TEST(CumulativePcnt, CurvesLegendAndReadOuts)
{
    // The large fire list is left empty, yet its legend entry is still expected below.
    CFireStats s = Stats({0, 10, 20, 30, 40}, {20, 30, 40}, {}, {40});
    CCumulativePcnt pcnt;
    pcnt.m_pFireStats = &s;
    TextRecorder texts;
    const QImage image = Draw(pcnt);
    for (const char* text :
         {"Percentile", "100", "Fire Day", "Large Fire Day", "Multi Fire Day", "Cause = All"}) {
        EXPECT_TRUE(texts.Find(text)) << text;
    }
    EXPECT_FALSE(texts.Find("0")); // no percentile tick at 0
    // Value axis 0..40 over 64..634: the fire-day curve is at 1/3 from 30
    // to 40, i.e. y = 384 - 112 = 272, across x 491..634.
    int fireRows = 0;
    // At x 540 the value is about 33, inside the flat stretch. A band of rows is searched, so the
    // test does not depend on the exact row or thickness of the line.
    for (int y = 260; y < 285; ++y) {
        fireRows += image.pixel(540, y) == ColorFromRGB(RGB(0, 200, 200)).rgb();
    }
    EXPECT_GT(fireRows, 0);
    EXPECT_EQ(pcnt.ReadOutY(48, 640, 480), "100");
    EXPECT_EQ(pcnt.ReadOutX(64, 640, 480), "0");
    EXPECT_EQ(pcnt.ReadOutX(700, 640, 480), "NA");

    // Variable 9 is read out with two decimals, where variable 17 above gave a whole number. All
    // values are 0, so the range is 1, and the middle of the 570 pixel plot, 285 from its left
    // edge, reads 0.50.
    CFireStats rain = Stats({0, 0, 0}, {}, {}, {}, 9);
    pcnt.m_pFireStats = &rain;
    Draw(pcnt); // a zero range draws without dividing by zero
    EXPECT_EQ(pcnt.ReadOutX(64 + 285, 640, 480), "0.50");
}

// Every text of both graphs inside its frame and clear of the others, in
// both faces, at the saved image's size and the sizes the window's panes take.
TEST(CumulativeGraphs, TextsStayApartAndInside)
{
    std::vector<double> all, fire;
    for (int i = 0; i < 400; ++i) {
        all.push_back(i * 0.2);
        if (i % 9 == 0)
            fire.push_back(i * 0.2);
    }
    CFireStats s = Stats(all, fire, {40, 60, 79}, {30, 70});
    s.m_strSite = "452701-Saddle Mountain";
    s.m_strVarName = "Energy Release Component";
    s.m_strModel = "7G3PE2";
    s.m_dFilterValue = 10;
    CCumulativeBars bars;
    bars.m_pFireStats = &s;
    bars.OnInitialUpdate();
    CCumulativePcnt pcnt;
    pcnt.m_pFireStats = &s;
    for (QSize size : {QSize(640, 480), QSize(300, 400), QSize(500, 400)}) {
        EXPECT_EQ(DrawFaultsInEachFace(
                      [&](QPainter& dc, const QRect& r) {
                          // QRect's right() and bottom() are the last pixel inside, while
                          // DrawGraph takes the edges just past it, hence the + 1.
                          bars.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
                      },
                      size),
                  "")
            << "bars, " << size.width() << " x " << size.height();
        EXPECT_EQ(DrawFaultsInEachFace(
                      [&](QPainter& dc, const QRect& r) {
                          pcnt.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
                      },
                      size),
                  "")
            << "percent, " << size.width() << " x " << size.height();
    }
}

// Under the plot, the legend, the fire options and the stamp take rows of
// their own below the value axis' labels, never a labels' row; and texts
// sharing a row keep a space between them. At the sizes the window's panes
// take, in each face.
TEST(CumulativeGraphs, LowerRowsStandBelowTheAxisLabels)
{
    std::vector<double> all, fire;
    for (int i = 0; i < 400; ++i) {
        // The remainder runs through 0 to 79 five times, so the lists need the sort below: the
        // bars keep the days left by the filter as one run of positions, which fits ascending
        // values only.
        all.push_back(i % 80);
        if (i % 9 == 0)
            fire.push_back(i % 80);
    }
    std::sort(all.begin(), all.end());
    std::sort(fire.begin(), fire.end());
    CFireStats s = Stats(all, fire, {40, 60, 79}, {30, 70});
    s.m_strSite = "452701-Saddle Mountain";
    s.m_strVarName = "Energy Release Component";
    s.m_strModel = "7G3PE2";
    s.m_dBinSize = 5;
    s.m_dFilterValue = 10;
    CCumulativeBars bars;
    bars.m_pFireStats = &s;
    bars.OnInitialUpdate();
    CCumulativePcnt pcnt;
    pcnt.m_pFireStats = &s;
    // The two graphs are different classes; wrapping their calls lets one loop check both.
    const struct
    {
        const char* name;
        std::function<void(QPainter&, QSize)> draw;
    } graphs[] = {
        {"bars", [&](QPainter& dc, QSize size) { bars.DrawGraph(dc, 0, 0, size.width(), size.height()); }},
        {"percent", [&](QPainter& dc, QSize size) { pcnt.DrawGraph(dc, 0, 0, size.width(), size.height()); }},
    };
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const auto& graph : graphs) {
            for (const QSize size : {QSize(530, 330), QSize(640, 480), QSize(400, 270), QSize(790, 940),
                                     QSize(205, 900)}) {
                const std::string where = std::string(graph.name) + ", " + face + ", " +
                                          std::to_string(size.width()) + " x " + std::to_string(size.height());
                QImage image(size, QImage::Format_RGB32);
                TextRecorder texts;
                {
                    QPainter dc(&image);
                    graph.draw(dc, size);
                }
                auto ink = [](const LaidText& t) {
                    return TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement);
                };
                // The value axis' labels hang from their ticks; the lower
                // rows' texts hang from their rows' tops, at the left or
                // the right.
                int labelsBottom = -1;
                for (const LaidText& t : texts.m_texts) {
                    // The alignment tells the axis labels from the lower rows. It is compared
                    // whole because left and top are 0 in the Windows API and cannot be found by
                    // testing bits.
                    if (t.align == (TA_CENTER | TA_TOP))
                        labelsBottom = std::max(labelsBottom, ink(t).bottom());
                }
                // Without a label found, labelsBottom would stay -1 and the comparison below would
                // pass for nearly any text.
                ASSERT_GE(labelsBottom, 0) << where;
                for (const LaidText& t : texts.m_texts) {
                    if (t.align == (TA_LEFT | TA_TOP) || t.align == (TA_RIGHT | TA_TOP)) {
                        EXPECT_GT(ink(t).top(), labelsBottom) << where << ": \"" << t.text.toStdString() << "\"";
                    }
                }
                EXPECT_EQ(NearTextFaults(texts.m_texts), "") << where;
            }
        }
    }
}
