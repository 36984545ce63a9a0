/*
 * Checks how the statistics graph draws overlay years and the projection over its own data: dash
 * patterns, gaps, fire markers and legend rows. The tests build a small graph with a fixed axis,
 * fill its overlays or projection, and draw it into an image of fixed size. They then read pixels
 * at positions worked out from that size, and the legend and marker counts the drawing leaves in
 * the graph. Those results belong to the latest drawing, so a changed option shows in them only
 * after another draw.
 */
#include "output/CStatsGraph.h"

#include "platform/draw/DrawTools.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kBlue = RGB(0, 0, 255);
constexpr int kGreen = RGB(0, 160, 0);
constexpr int kRed = RGB(220, 0, 0);

// The days 1 to 10 fit the period length of 10 that Graph sets, and the count of 30 its callers
// pass is those ten days over three years.
CStatsGraph::Period MakePeriod(int count, double mean, int month)
{
    CStatsGraph::Period p;
    p.count = count;
    p.mean = mean;
    p.sd = 5;
    p.startMonth = p.endMonth = month;
    p.startDay = 1;
    p.endDay = 10;
    return p;
}

// Three periods on a 0..100 axis; an 800 x 500 drawing has PL 100, PB 400,
// H 350, and a line graph steps 345 pixels per period.
CStatsGraph Graph(int type)
{
    CStatsGraph g;
    g.m_options.m_nVariable = 17;
    g.m_options.m_nGraphType = static_cast<unsigned char>(type);
    g.m_nPeriodLength = 10;
    g.m_nFirstYear = 1990;
    g.m_nYears = 3;
    // The means stay at 20, below the overlay and projection values the tests use (30 to 80), so
    // the graph's own average does not cover the pixels they read.
    g.m_periods = {MakePeriod(30, 20, 6), MakePeriod(30, 20, 7), MakePeriod(30, 20, 8)};
    g.m_dMax = 100;
    g.m_dMin = 0;
    g.FinishPrepare({0, 100});
    return g;
}

// A point the overlay line passes through. A default OverlayPeriod, without has, is a gap instead,
// and without fireRow the point carries no fire data.
CStatsGraph::OverlayPeriod Point(double mean)
{
    CStatsGraph::OverlayPeriod p;
    p.has = true;
    p.mean = mean;
    return p;
}

// Fires and largest acres are given per cause, so a test can tell a tally of one cause from one of
// both.
CStatsGraph::OverlayPeriod FirePoint(double mean, int lightning, int human, double lAcres, double hAcres)
{
    CStatsGraph::OverlayPeriod p = Point(mean);
    p.fireRow = true;
    p.lightningFires = lightning;
    p.humanFires = human;
    p.maxLightningAcres = lAcres;
    p.maxHumanAcres = hAcres;
    return p;
}

QImage Draw(CStatsGraph& g)
{
    QImage image(800, 500, QImage::Format_RGB32);
    // Magenta is none of the colours the tests look for, so a pixel left unpainted cannot pass for
    // a line.
    image.fill(Qt::magenta);
    QPainter dc(&image);
    g.DrawGraph(dc, 0, 0, 800, 500);
    return image;
}

// These hold only for the 800 x 500 image of Draw and the 0 to 100 axis of Graph; change them
// together.
constexpr int PL = 100, PB = 400, H = 350, kStep = 345;
// The height is cut to whole pixels, not rounded: 60 gives 400 - 210 = 190, and 31 gives 108.5,
// cut to 108, so 292.
int YOf(double v) { return PB - int(v / 100 * H); }
// RGB() keeps red in the lowest byte and QRgb keeps it above green and blue, so a colour must be
// converted before it is compared with a pixel.
QRgb Rgb(int colour) { return ColorFromRGB(colour).rgb(); }

} // namespace

TEST(StatsOverlay, DashPatternsByStyle)
{
    struct Case
    {
        int style;
        std::vector<int> overlay, projection;
    };
    const int w = 2;
    // The lengths hold for width 2 only. Each non-empty list alternates stroke and gap, so its
    // length is even; style 0 gives an empty list, a solid line.
    const Case cases[] = {
        {0, {}, {}},
        {1, {4, 4}, {6, 2}},
        {2, {1, 4}, {2, 2}},
        {7, {1, 8}, {2, 4}},
        {3, {4, 4, 1, 4}, {6, 2, 2, 2}},
        {9, {4, 8, 1, 8, 1, 8}, {6, 4, 2, 4, 2, 4}},
        {12, {4, 8, 1, 8, 1, 8, 1, 8}, {6, 4, 2, 4, 2, 4, 2, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverlayPattern(c.style, w), c.overlay) << c.style;
        EXPECT_EQ(ProjectionPattern(c.style, w), c.projection) << c.style;
    }
}

TEST(StatsOverlay, LineBreaksAtGapsAndMarkersFollowTheRules)
{
    CStatsGraph g = Graph(0);
    // Cause 0 takes both causes together: 2 + 1 fires reach the multi count of 3, and the larger
    // of 60 and 120 acres reaches the large size of 100.
    g.m_options.m_nCause = 0;
    g.m_options.m_bFireDays = true;
    g.m_options.m_bLargeFireDays = true;
    g.m_options.m_nLargeFireSize = 100;
    g.m_options.m_bMultiFireDays = true;
    g.m_options.m_nMultiFireCount = 3;
    CStatsGraph::Overlay& ov = g.m_overlays[0];
    ov.year = 1991;
    ov.colour = kBlue;
    ov.width = 3;
    // Period 0: 2 + 1 fires, each cause alone below the multi count, and a
    // human fire of 120 acres: a diamond. Period 1 empty. Period 2: one
    // fire, a circle.
    ov.periods = {FirePoint(60, 2, 1, 60, 120), CStatsGraph::OverlayPeriod{}, FirePoint(60, 0, 1, 0, 1)};
    TextRecorder texts;
    const QImage image = Draw(g);

    // The gap: nothing of the overlay between periods 0 and 2.
    EXPECT_NE(image.pixel(PL + kStep, YOf(60)), Rgb(kBlue));
    EXPECT_NE(image.pixel(PL + kStep / 2, YOf(60)), Rgb(kBlue));
    // The diamond: both triangles filled in the overlay colour.
    EXPECT_EQ(image.pixel(PL + 1, YOf(60) - 3), Rgb(kBlue));
    EXPECT_EQ(image.pixel(PL + 1, YOf(60) + 3), Rgb(kBlue));
    // One fire day, one large, one multi: period 0 counted once, plus period 2.
    EXPECT_EQ(g.m_markerCounts[0].fire, 2);
    EXPECT_EQ(g.m_markerCounts[0].large, 1);
    EXPECT_EQ(g.m_markerCounts[0].multi, 1);
    ASSERT_EQ(g.m_legend.size(), 1u);
    EXPECT_EQ(g.m_legend[0].text, "1991 (2/1/1)");
    EXPECT_EQ(g.m_legend[0].row, 3);
    EXPECT_EQ(g.m_legend[0].column, 0);
    EXPECT_TRUE(texts.Find("1991 (2/1/1)"));
    const std::vector<QString> fireLegend = {"Fire Day", "Large Fire Day (100+)", "Multi Fire Day (3+)"};
    EXPECT_EQ(g.m_fireLegend, fireLegend);

    // A single cause looks at its own tallies only.
    g.m_options.m_nCause = 1;
    // Drawn again for the counts to follow the option. Cause 1 sees only lightning: 2 fires are
    // below 3, 60 acres are below 100, and period 2 has no lightning fire, so one fire day is
    // left.
    Draw(g);
    EXPECT_EQ(g.m_markerCounts[0].large, 0);
    EXPECT_EQ(g.m_markerCounts[0].multi, 0);
    EXPECT_EQ(g.m_markerCounts[0].fire, 1);
    // A cause outside 0..2 marks nothing.
    g.m_options.m_nCause = 3;
    Draw(g);
    // The row stays with zero counts, because the year still has a line to name.
    EXPECT_EQ(g.m_legend[0].text, "1991 (0/0/0)");
}

TEST(StatsOverlay, NoDataOrNoFireRowsAndFlagsOff)
{
    CStatsGraph g = Graph(1);
    g.m_options.m_bFireDays = true;
    CStatsGraph::Overlay& ov = g.m_overlays[1];
    ov.year = 1985; // in neither set: no periods at all
    ov.colour = kBlue;
    CStatsGraph::Overlay& other = g.m_overlays[2];
    other.year = 1992; // data but no fire-day rows
    other.colour = kGreen;
    other.periods = {Point(50), Point(50), Point(50)};
    const QImage image = Draw(g);
    // 1985 has nothing to draw and no legend row; 1992 takes the first.
    ASSERT_EQ(g.m_legend.size(), 1u);
    // Only fire days are switched on here, so the brackets hold one number, and it is written even
    // when it is 0.
    EXPECT_EQ(g.m_legend[0].text, "1992 (0)");
    EXPECT_EQ(g.m_legend[0].row, 3);
    // Fire days on but no overlay with a fire: no fire-day legend.
    EXPECT_TRUE(g.m_fireLegend.empty());
    // The line of 1992 is drawn across the bar slots.
    EXPECT_EQ(image.pixel(400, YOf(50)), Rgb(kGreen));

    g.m_options.m_bFireDays = false;
    Draw(g);
    ASSERT_EQ(g.m_legend.size(), 1u);
    EXPECT_EQ(g.m_legend[0].text, "1992");
    EXPECT_TRUE(g.m_fireLegend.empty());
}

TEST(StatsOverlay, ThreeOverlaysPutProjectedInTheSecondColumn)
{
    CStatsGraph g = Graph(0);
    for (int k = 0; k < 3; ++k) {
        g.m_overlays[k].year = 1990 + k;
        g.m_overlays[k].colour = kBlue;
        g.m_overlays[k].periods = {Point(30 + k), Point(30 + k), Point(30 + k)};
    }
    g.m_options.m_nProjColor = kRed;
    g.m_options.m_nProjWidth = 3;
    // Two values from period 1 on cover periods 1 and 2, so the stretch before x = 445 must stay
    // free of the projected line.
    g.m_projection.firstPeriod = 1;
    g.m_projection.values = {80, 80};
    TextRecorder texts;
    const QImage image = Draw(g);
    ASSERT_EQ(g.m_legend.size(), 4u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(g.m_legend[size_t(k)].row, 3 + k);
        EXPECT_EQ(g.m_legend[size_t(k)].column, 0);
    }
    EXPECT_EQ(g.m_legend[3].text, "Projected");
    EXPECT_EQ(g.m_legend[3].row, 3);
    EXPECT_EQ(g.m_legend[3].column, 1);
    const LaidText* projected = texts.Find("Projected");
    ASSERT_TRUE(projected);
    // The plot is 690 pixels wide (two steps of 345), so the second column's text must start right
    // of 100 + 98 = 198.
    EXPECT_GT(projected->anchor.x(), PL + 690 / 7);
    // The projected line runs from period 1 to period 2 at 80.
    EXPECT_EQ(image.pixel(PL + kStep + kStep / 2, YOf(80)), Rgb(kRed));
    EXPECT_NE(image.pixel(PL + kStep / 2, YOf(80)), Rgb(kRed));
}

TEST(StatsOverlay, DottedStylesSpaceTheirDots)
{
    // The second number is the distance from dot to dot at width 1: a dot of 1 and a gap of 2 make
    // 3, a gap of 4 makes 5.
    for (const auto& [style, period] : {std::pair{2, 3}, std::pair{7, 5}}) {
        CStatsGraph g = Graph(0);
        g.m_overlays[0].year = 1990;
        g.m_overlays[0].colour = kBlue;
        g.m_overlays[0].width = 1;
        g.m_overlays[0].style = style;
        g.m_overlays[0].periods = {Point(70), Point(70), Point(70)};
        const QImage image = Draw(g);
        std::vector<int> starts;
        // The scan starts clear of the axis and ends before period 1 at x = 445, so it stays on
        // one straight stretch. A dot starts where blue follows another colour.
        for (int x = PL + 10; x < PL + 200; ++x) {
            if (image.pixel(x, YOf(70)) == Rgb(kBlue) && image.pixel(x - 1, YOf(70)) != Rgb(kBlue)) {
                starts.push_back(x);
            }
        }
        // Without enough starts the loop below would compare nothing and pass.
        ASSERT_GT(starts.size(), 10u) << style;
        for (size_t i = 1; i < starts.size(); ++i) {
            EXPECT_EQ(starts[i] - starts[i - 1], period) << style;
        }
    }
}

TEST(StatsOverlay, SingleProjectedDayIsAMarkerOfFireDaySizeInsideThePlot)
{
    for (int type : {0, 1}) {
        // The first and last periods matter most: there a disc centred on the plot's edge would
        // reach outside.
        for (int first : {0, 1, 2}) {
            CStatsGraph g = Graph(type);
            g.m_nPeriodLength = 28;
            g.m_projection.firstPeriod = first;
            g.m_projection.singleDay = true;
            g.m_projection.circleColour = kRed;
            g.m_projection.values = {50};
            const QImage image = Draw(g);
            // The bounds start crossed so that the first red pixel sets both. With no red at all
            // right - left would be -800 and pass the width check, hence the count. The whole
            // image is scanned, so red far from the disc would widen the span and fail.
            int reds = 0, left = image.width(), right = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixel(x, y) == Rgb(kRed)) {
                        ++reds;
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            EXPECT_GT(reds, 0) << type << first;
            // A disc of a few pixels, not one of the period step (345).
            EXPECT_LT(right - left, 30) << type << first;
            EXPECT_GT(left, PL) << type << first;
            ASSERT_EQ(g.m_legend.size(), 1u);
            EXPECT_EQ(g.m_legend[0].row, 3);
        }
    }
}
