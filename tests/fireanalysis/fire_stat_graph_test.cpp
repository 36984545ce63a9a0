/*
 * Checks the fire statistics graph against hand-filled CFireStats objects, without running
 * Compute. One test turns pixel positions back into axis text, the other covers the value range of
 * empty or flat data and the wording of causes. The graph reads the statistics through a pointer,
 * so changes to s show at the next call.
 */
#include "fireanalysis/CFireStatGraph.h"
#include "fireanalysis/CFireStats.h"

#include <gtest/gtest.h>

TEST(FireStatGraph, ReadOutsFollowTheAxes)
{
    CFireStats s("ERC", 3, 0, 0, 0, false, 13);
    s.m_pAllDays = {10, 40, 80};
    CFireStatGraph graph;
    graph.m_pStats = &s;
    // 800 x 600: xL 80, xR 792, yT 60, yB 480.
    struct Case
    {
        int x, y;
        const char *xText, *yText;
    } cases[] = {{80, 60, "0", "100"}, {792, 480, "80", "-0"}, {79, 59, "NA", "NA"},
                 {793, 481, "NA", "NA"}, {436, 270, "40", "50"}};
    // Pixel 436 is halfway from 80 to 792, so it reads 0.5 * 80 = 40; pixel 270 is halfway from
    // 480 to 60 and reads 50.
    for (const Case& c : cases) {
        EXPECT_EQ(graph.ReadOutX(c.x, 800, 600), c.xText) << c.x;
        EXPECT_EQ(graph.ReadOutY(c.y, 800, 600), c.yText) << c.y;
    }
    s.m_nVarID = 9;
    EXPECT_EQ(graph.ReadOutX(436, 800, 600), "40.00");
    EXPECT_EQ(graph.ReadOutX(436, 0, 600), "");
    graph.m_pStats = nullptr;
    EXPECT_EQ(graph.ReadOutY(100, 800, 600), "");
}

TEST(FireStatGraph, ValueRangeAndCauseLine)
{
    CFireStats s("ERC", 0, 0, 0, 0, false, 13);
    CFireStatGraph graph;
    graph.m_pStats = &s;
    double min = -1, max = -1;
    graph.ValueRange(min, max);
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 1.0);
    s.m_pAllDays = {0, 0, 0};
    graph.ValueRange(min, max);
    EXPECT_EQ(max, 1.0);
    // Equal values would leave a range of no width, so max has to end above min.
    s.m_pAllDays = {-3, -3};
    graph.ValueRange(min, max);
    EXPECT_EQ(min, -3.0);
    EXPECT_GT(max, min);

    // The graph names the causes as the run's report does.
    EXPECT_EQ(FireCauseText(0, 0), "Cause = All");
    EXPECT_EQ(FireCauseText(1, 0), "Cause = Lightning");
    EXPECT_EQ(FireCauseText(2, 0x3fe), "Cause = Human");
    EXPECT_EQ(FireCauseText(2, (1 << 1) | (1 << 4) | (1 << 8)), "Cause = Equipment, Burning, Misc");
}
