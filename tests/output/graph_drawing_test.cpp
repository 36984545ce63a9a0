/*
 * Draws statistics and percentile graphs into images and compares single pixels, recorded texts
 * and cursor read-outs with positions worked out by hand from the layout. Small builders make the
 * graphs from round values, so that an expected row or column can be calculated. The usual order
 * is data, then Finish or FinishPrepare, then the drawing, and read-outs last, since they need a
 * drawing first. The last test lays out texts without painting and checks two of them against each
 * other.
 */
#include "output/CPercentileGraph.h"
#include "output/CStatsGraph.h"

#include "output/GraphContext.h"
#include "output/TextsApart.h"
#include "support/texts_apart.h"
#include "platform/draw/DrawTools.h"
#include "platform/text/CFormat.h"
#include "support/drawing_face.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr QRgb kWhite = 0xffffffff;

// A period of ten days within one month, with critical values set from mean and spread: mean 40
// and sd 10 from June 1 give 6/1 to 6/10, cp1 50 and cp2 60.
CStatsGraph::Period MakePeriod(int count, double mean, double sd, int month, int day = 1)
{
    CStatsGraph::Period p;
    p.count = count;
    p.mean = mean;
    p.sd = sd;
    p.startMonth = p.endMonth = month;
    p.startDay = day;
    p.endDay = day + 9;
    p.cp1 = mean + sd;
    p.cp2 = mean + 2 * sd;
    p.lowMean = mean - 1;
    p.highMean = mean + 1;
    return p;
}

// Three periods, values 0..100: max 100 gives step 20 and a 0..100 axis.
CStatsGraph ThreePeriods()
{
    CStatsGraph g;
    g.m_strTitle = "Station A-7G";
    g.m_options.m_strVarName = "ERC";
    g.m_options.m_nVariable = 17;
    g.m_nPeriodLength = 10;
    g.m_nFirstYear = 1990;
    g.m_nYears = 3;
    g.m_periods = {MakePeriod(30, 40, 10, 6), MakePeriod(0, 0, 0, 7), MakePeriod(25, 60, 5, 8)};
    g.m_dMax = 100;
    g.m_dMin = 0;
    g.FinishPrepare({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    return g;
}

QImage Draw(CStatsGraph& g, int w = 800, int h = 500, const GraphDrawContext& context = {})
{
    QImage image(w, h, QImage::Format_RGB32);
    // Magenta is not a colour the tests expect, so a white pixel later on proves that the graph
    // painted its own background.
    image.fill(Qt::magenta);
    QPainter dc(&image);
    g.DrawGraph(dc, 0, 0, w, h, context);
    return image;
}

// Layout of an 800 x 500 statistics graph.
constexpr int PL = 100, PT = 50, PB = 400, H = PB - PT;

// Row of a value on the 0 to 100 axis, cut to a whole pixel: 50 gives 400 - 175 = 225. It does not
// hold once a test changes the drawn range.
int YOf(double v) { return PB - int(v / 100 * H); }

} // namespace

TEST(StatsGraph, BarGraphAxesBarsAndTexts)
{
    CStatsGraph g = ThreePeriods();
    TextRecorder texts;
    const QImage image = Draw(g);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));      // frame
    EXPECT_EQ(image.pixel(400, 200) | 0, qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(PL, 200), qRgb(0, 0, 0));   // value axis
    EXPECT_EQ(image.pixel(500, PB), qRgb(0, 0, 0));   // period axis
    // Slot 690 / 4 = 172, gap 57: bar 1 spans 157..329, bar 3 after the empty slot.
    const int x0 = PL + 57;
    EXPECT_EQ(image.pixel(x0 + 80, YOf(40) + 10), qRgb(221, 221, 221));
    EXPECT_EQ(image.pixel(x0 + 80, YOf(40)), qRgb(0, 0, 0)); // mean row
    EXPECT_EQ(image.pixel(x0 + 80, YOf(55)), qRgb(255, 255, 255)); // above the bar
    // Bar and gap together take 229 columns, so the bars start at 157, 386 and 615, and the last
    // ends at 787, just inside the plot's right end at 790.
    const int x1 = x0 + 172 + 57;
    EXPECT_EQ(image.pixel(x1 + 80, YOf(40)), qRgb(255, 255, 255)); // empty period: no bar
    const int x2 = x1 + 172 + 57;
    EXPECT_EQ(image.pixel(x2 + 80, YOf(60)), qRgb(0, 0, 0));
    // The fill doesn't stop at the mean: 62 lies between this bar's mean of 60 and its cp1 of 65.
    // In the first bar 55 was white, being above its cp1 of 50.
    EXPECT_EQ(image.pixel(x2 + 80, YOf(62)), qRgb(221, 221, 221));

    ASSERT_NE(texts.Find("55 Wx Observations"), nullptr);
    EXPECT_NE(texts.Find("1990 - 1992"), nullptr);
    EXPECT_NE(texts.Find("10 Day Periods"), nullptr);
    EXPECT_NE(texts.Find("Station A-7G"), nullptr);
    const LaidText* name = texts.Find("ERC");
    ASSERT_NE(name, nullptr);
    // Escapement is in tenths of a degree, so 900 is a name turned upright to run along the value
    // axis.
    EXPECT_EQ(name->escapement, 900);
    for (const char* label : {"    0 ", "   20 ", "  100 ", "6/1", "7/1", "8/1"}) {
        EXPECT_NE(texts.Find(label), nullptr) << label;
    }
    // Every second period label one text height lower.
    EXPECT_GT(texts.Find("7/1")->anchor.y(), texts.Find("6/1")->anchor.y());
    EXPECT_EQ(texts.Find("8/1")->anchor.y(), texts.Find("6/1")->anchor.y());
}

TEST(StatsGraph, GridAndOverallPercentileLines)
{
    CStatsGraph g = ThreePeriods();
    g.m_options.m_nOverallCP1 = 1;
    g.m_options.m_nOverallCP1Color = RGB(0, 0, 255);
    g.m_options.m_dCP1 = 0.5;
    // Prepared a second time because ThreePeriods did it before the overall line was asked for.
    g.FinishPrepare({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    // Column PL + 30 is read below because it lies left of the first bar at PL + 57, where neither
    // fill nor mean row can hide a horizontal line.
    QImage image = Draw(g);
    // No grid: white at a value tick inside the plot.
    EXPECT_EQ(image.pixel(PL + 30, YOf(80)), kWhite);
    // Overall CP1 is the sorted value at index 5 of 11: 50.
    EXPECT_EQ(image.pixel(PL + 30, YOf(50)), qRgb(0, 0, 255));

    g.m_options.m_bHorizontalLines = true;
    g.m_options.m_bVerticalLines = true;
    image = Draw(g);
    EXPECT_EQ(image.pixel(PL + 30, YOf(80)), qRgb(200, 200, 200));
    EXPECT_EQ(image.pixel(PL + 57, PT + 5), qRgb(200, 200, 200));
}

TEST(StatsGraph, LineGraphColoursGapAndPrintedWidths)
{
    CStatsGraph g = ThreePeriods();
    g.m_periods.push_back(MakePeriod(20, 80, 5, 9));
    g.m_options.m_nGraphType = 0;
    g.m_options.m_nAvgColor = RGB(0, 128, 255);
    g.m_options.m_nAvgWidth = 2;
    g.m_options.m_bCP1Line = true;
    g.m_options.m_nCP1Color = RGB(255, 0, 0);
    TextRecorder texts;
    QImage image = Draw(g);
    // d = 690 / 3 = 230: points at x 100, 330, 560, 790; period 1 is empty.
    const QRgb avg = qRgb(0, 128, 255);
    // From period 2 to 3 the line runs; from 0 to 2 it is broken.
    auto near = [&](int x, int y, QRgb colour) {
        // The line slopes and is two pixels wide, so its colour is looked for up to two rows
        // either side of the calculated one.
        for (int dy = -2; dy <= 2; ++dy) {
            if (image.pixel(x, y + dy) == colour) return true;
        }
        return false;
    };
    EXPECT_TRUE(near((560 + 790) / 2, YOf(70), avg));
    // Column 215 is halfway from period 0 to the empty period 1. Searching the whole plot height
    // catches both a line carried across the gap to period 2 and one dropped to the empty period's
    // mean of 0.
    for (int y = PT; y < PB; ++y) {
        EXPECT_NE(image.pixel(215, y), avg) << y;
    }
    EXPECT_TRUE(near((560 + 790) / 2, YOf(75), qRgb(255, 0, 0))); // cp1 = mean + sd
    EXPECT_NE(texts.Find("Avg"), nullptr);
    EXPECT_NE(texts.Find("90%ile"), nullptr);

    // Printing at three times the screen's resolution: the line is 6 px thick.
    GraphDrawContext print;
    print.bPrinting = true;
    print.page = QSize(800, 500);
    print.dpiRatio = 3.4;
    image = Draw(g, 800, 500, print);
    int thick = 0;
    for (int y = 0; y < 500; ++y) {
        thick += image.pixel(675, y) == avg;
    }
    // Between the last two points the line climbs 70 rows in 230 columns, so 6 px of thickness
    // cover about 6.3 rows of one column; hence 6 or 7.
    EXPECT_GE(thick, 6);
    EXPECT_LE(thick, 7);
}

TEST(StatsGraph, EmptyGraphAndReadOuts)
{
    CStatsGraph g;
    EXPECT_EQ(g.ReadOutX(100, 800, 500), "");  // before a drawing
    g.FinishPrepare({});
    EXPECT_DOUBLE_EQ(g.m_dMax, 0.1);
    EXPECT_DOUBLE_EQ(g.m_dTickStep, 0.01);
    TextRecorder texts;
    Draw(g);
    EXPECT_EQ(texts.Find("0 Wx Observations"), nullptr); // no periods: no axis texts
    // Empty text means there is nothing to measure against, no drawing yet or a width of 0; NA
    // means the cursor is off the plot or there are no periods.
    EXPECT_EQ(g.ReadOutX(300, 800, 500), "NA");

    CStatsGraph bars = ThreePeriods();
    Draw(bars);
    EXPECT_EQ(bars.ReadOutX(50, 800, 500), "NA");
    EXPECT_EQ(bars.ReadOutX(PL + 60, 800, 500), "6/1 - 6/10");
    // Column 600 is in the gap before the third bar, which starts at 615, and already reads as
    // that bar's period.
    EXPECT_EQ(bars.ReadOutX(PL + 500, 800, 500), "8/1 - 8/10");
    EXPECT_EQ(bars.ReadOutX(PL + 500, 0, 500), "");
    EXPECT_EQ(bars.ReadOutY(PB + 1, 800, 500), "NA");
    EXPECT_EQ(bars.ReadOutY(YOf(50), 800, 500), "50");
    bars.m_options.m_nVariable = 39;
    // The row of the axis itself still counts as inside and reads 0, while one row lower gave NA.
    // This variable is written with two decimals, the one before with none.
    EXPECT_EQ(bars.ReadOutY(PB, 800, 500), "0.00");
}

TEST(StatsGraph, NegativeMinimumSnapsToTheStep)
{
    CStatsGraph g = ThreePeriods();
    g.m_dMin = -7;
    g.m_dMax = 40;
    g.m_dTickStep = 5;
    TextRecorder texts;
    Draw(g);
    EXPECT_DOUBLE_EQ(g.LastLayout().minimum, -10);
    EXPECT_NE(texts.Find("-10 "), nullptr);
    // The drawing reads the prepared range and leaves it as it was.
    EXPECT_DOUBLE_EQ(g.m_dMin, -7);

    // Projected days widen the drawn range; the step stays.
    CStatsGraph projected = ThreePeriods();
    // 130 is above the prepared maximum of 100 and becomes the drawn one as it is, not rounded up
    // to a multiple of the step; 20 is inside the range and changes nothing.
    projected.m_projectedDays = {130, 20};
    Draw(projected);
    EXPECT_DOUBLE_EQ(projected.LastLayout().maximum, 130);
    EXPECT_DOUBLE_EQ(projected.m_dMax, 100);
    EXPECT_DOUBLE_EQ(projected.m_dTickStep, 20);
}

namespace {

CPercentileGraph Percentiles(std::vector<double> values)
{
    CPercentileGraph g;
    g.m_strVarName = "ERC";
    g.m_nVariable = 17;
    g.m_dCP1 = 0.5;
    g.m_dCP2 = 0.9;
    for (double v : values) g.AddFiltered(v);
    g.Finish();
    return g;
}

} // namespace

TEST(PercentileGraph, FractionsRangeAndFilter)
{
    CPercentileGraph g = Percentiles({5, 1, 3, 2, 4});
    // Fraction gives the share of values below the one asked: none lies below 0.5, and three of
    // five lie below 4. The largest value is the exception, with 1 in place of 4/5.
    EXPECT_DOUBLE_EQ(g.Fraction(0.5), 0);
    EXPECT_DOUBLE_EQ(g.Fraction(5), 1);
    EXPECT_DOUBLE_EQ(g.Fraction(4), 3.0 / 5); // second largest of N: (N - 2) / N
    EXPECT_DOUBLE_EQ(g.ValueAt(0.5), 3);
    EXPECT_DOUBLE_EQ(g.m_dMin, 0);
    EXPECT_DOUBLE_EQ(g.m_dMax, 5);

    CPercentileGraph zeros = Percentiles({0, 0, 0});
    EXPECT_DOUBLE_EQ(zeros.m_dMax, 1);
    // 0 is both the smallest and the largest value here; the rule for the largest wins, so the
    // fraction is 1.
    EXPECT_DOUBLE_EQ(zeros.Fraction(0), 1);

    CPercentileGraph negative = Percentiles({-4, -4});
    EXPECT_DOUBLE_EQ(negative.m_dMin, -4);
    // Equal values leave no span, so the maximum is put 1 above the minimum.
    EXPECT_DOUBLE_EQ(negative.m_dMax, -3);

    CPercentileGraph filtered;
    filtered.m_dFilterValue = 0;
    // A value equal to the filter is left out too: three zeros go, 3 and 7 stay.
    for (double v : {0.0, 0.0, 3.0, 0.0, 7.0}) filtered.AddFiltered(v);
    filtered.Finish();
    EXPECT_EQ(filtered.m_nFilteredOut, 3);
    EXPECT_EQ(filtered.m_values.size(), 2u);
    TextRecorder texts;
    QImage image(600, 400, QImage::Format_RGB32);
    QPainter dc(&image);
    filtered.DrawGraph(dc, 0, 0, 600, 400, {});
    EXPECT_NE(texts.Find("Filtered 3 <= 0"), nullptr);
    EXPECT_NE(texts.Find("2 Wx Observations"), nullptr);
}

// A graph with no range to draw (never given values, or its ends crossed)
// still ends its drawing, with a value axis one step long.
TEST(PercentileGraph, NoRangeDrawsOneStepOfAxis)
{
    const struct
    {
        const char* name;
        double min, max, step;
        const char* first;
        const char* last;
    } cases[] = {
        {"never given values", 0, 0, 0, "0 ", "1 "},
        {"all at one negative value", -3, -3, 1, "-3 ", "-2 "},
        {"maximum below minimum", 0, -5, 0, "0 ", "1 "},
        {"tenths, no spread", 0, 0, 0.2, "0.0 ", "0.2 "},
    };
    for (const auto& c : cases) {
        CPercentileGraph g;
        g.m_strVarName = "ERC";
        // The range is written straight into the graph without Finish, so the drawing itself has
        // to cope with a span or step of 0.
        g.m_dMin = c.min;
        g.m_dMax = c.max;
        g.m_dTickStep = c.step;
        TextRecorder texts;
        QImage image(600, 400, QImage::Format_RGB32);
        QPainter dc(&image);
        g.DrawGraph(dc, 0, 0, 600, 400, {});
        EXPECT_NE(texts.Find(c.first), nullptr) << c.name;
        EXPECT_NE(texts.Find(c.last), nullptr) << c.name;
        EXPECT_NE(texts.Find("0 Wx Observations"), nullptr) << c.name;
    }
}

TEST(PercentileGraph, CurveAndCriticalLines)
{
    std::vector<double> values;
    for (int i = 0; i < 100; ++i) values.push_back(i);
    CPercentileGraph g = Percentiles(values);
    TextRecorder texts;
    QImage image(1000, 600, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter dc(&image);
    g.DrawGraph(dc, 0, 0, 1000, 600, {});
    dc.end();
    // lm 100, PL 100, PR 990, PT 60, PB 480; max 99 gives step 10.
    const int PLp = 100, PBp = 480, Hp = 420, Wp = 890;
    const QRgb green = qRgb(0, 153, 0);
    // F(50) = 0.5: the curve passes near (PL + 50/99 W, PB - H/2).
    const int x = PLp + int(50 / 99.0 * Wp);
    bool found = false;
    // One value is about 9 columns wide and 4 rows high here, so the curve may miss the exact row
    // 270 by a few pixels.
    for (int dy = -3; dy <= 3; ++dy) found |= image.pixel(x, PBp - Hp / 2 + dy) == green;
    EXPECT_TRUE(found);
    // CP1 at 50 %: a red row from the axis towards the curve.
    EXPECT_EQ(image.pixel(PLp + 40, int(PBp - 0.5 * Hp + 1)), qRgb(204, 0, 0));
    EXPECT_NE(texts.Find("Percentile"), nullptr);
    EXPECT_NE(texts.Find("100"), nullptr);
    EXPECT_NE(texts.Find("   90 "), nullptr);
    EXPECT_EQ(texts.Find("Filtered 0 <= -999"), nullptr);

    EXPECT_EQ(g.ReadOutX(50, 1000, 600), "NA");
    EXPECT_EQ(g.ReadOutY(480, 1000, 600), "0");
    EXPECT_EQ(g.ReadOutY(60, 1000, 600), "100");
    EXPECT_EQ(g.ReadOutY(60, 0, 600), "");
}

// The filter line shares the stamp's row only with a space between them;
// where the row has no room for both it takes a row of its own. Never is
// it written over the stamp or against it, at any size, whole or not.
TEST(PercentileGraph, FilterLineKeepsOffTheStamp)
{
    std::vector<double> values;
    for (int i = 0; i < 300; ++i) values.push_back(i % 97);
    const struct
    {
        const char* name;
        int option;
        double filter;
        int direction;
    } cases[] = {
        {"at or below, model line", 1, 20, 0},
        {"at or above, no model line", 0, 80, 1},
    };
    for (const auto& c : cases) {
        CPercentileGraph g = Percentiles(values);
        g.m_strTitle = "452701-Saddle Mountain";
        g.m_strVarName = "Energy Release Component";
        g.m_strModelCode = "7G1PE2";
        g.m_nOptionType = c.option;
        g.m_dFilterValue = c.filter;
        g.m_nFilterDirection = c.direction;
        // Set after Finish, so it changes the number written in the filter line and not the values
        // kept; four digits make the line longer.
        g.m_nFilteredOut = 1234;
        g.m_timeCreated = DateTime(2024, 3, 5, 14, 7, 0);
        const QString filter =
            CFormat(c.direction == 0 ? "Filtered %d <= %.0f" : "Filtered %d >= %.0f", 1234, c.filter);
        const QString stamp = GraphStamp(g.m_timeCreated);
        for (const char* face : kLayoutFaces) {
            ScopedDrawingFace scoped(face);
            ASSERT_EQ(scoped.Missing(), "");
            for (int width = 200; width <= 900; width += 25) {
                for (const int height : {150, 300, 600}) {
                    const CPercentileGraph::Layout lay = g.LayOut(0, 0, width, height, GraphDrawContext());
                    std::vector<LaidText> written;
                    for (const LaidText& t : lay.texts) {
                        if (t.text == filter || t.text == stamp) {
                            written.push_back(t);
                        }
                    }
                    const std::string where = std::string(c.name) + ", " + face + ", " + std::to_string(width) +
                                              " x " + std::to_string(height);
                    // Both texts must be laid out at the smallest size too, and the two indexes
                    // below rely on it.
                    ASSERT_EQ(written.size(), 2u) << where;
                    const QRect a = TextInkRect(written[0].font, written[0].anchor.x(), written[0].anchor.y(),
                                                written[0].text, written[0].align);
                    const QRect b = TextInkRect(written[1].font, written[1].anchor.x(), written[1].anchor.y(),
                                                written[1].text, written[1].align);
                    EXPECT_FALSE(a.intersects(b)) << where;
                    // Rectangles that merely touch do not intersect, so the space between the
                    // texts needs this check as well.
                    EXPECT_EQ(NearTextFaults(written), "") << where;
                }
            }
        }
    }
}
