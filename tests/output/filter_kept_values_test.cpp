// The cumulative bars draw only the values their filter keeps, on a
// frequency axis of whole days, and the filter line says the value as it
// was typed.

#include "database/ValueFilter.h"
#include "fireanalysis/CFireStats.h"
#include "output/CPercentileGraph.h"
#include "output/CumulativeGraphs.h"
#include "platform/draw/DrawTools.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace filter_kept {

int Sum(const std::vector<int>& counts)
{
    return std::accumulate(counts.begin(), counts.end(), 0);
}

CFireStats RhStats(const std::vector<double>& all, double filter, bool reversed)
{
    CFireStats s("RH", int(all.size()), 1, 1, 1, false, 5);
    s.m_pAllDays = all;
    s.m_pFireDays = {8};
    s.m_pLargeFireDays = {18};
    s.m_pMultiFireDays = {45};
    s.m_dBinSize = 5;
    s.m_dFilterValue = filter;
    s.m_bReversed = reversed ? 1 : 0;
    return s;
}


// Bars count the kept values only, from the first kept one; a filter that
// keeps none leaves the plot without a bar, its note and count still said.
TEST(CumulativeBars, BarsCountOnlyTheValuesTheFilterKeeps)
{
    const struct
    {
        const char* name;
        double filter;
        bool reversed;
        int kept, fire, large, multi;
        const char* firstLabel; // under class 0; null when there are no classes
    } cases[] = {
        {"keeps those above 10", 10, false, 2, 0, 1, 1, "18"},
        {"keeps those below 18", 18, true, 2, 1, 0, 0, "3"},
        {"keeps none at or below 50", 50, false, 0, 0, 0, 0, nullptr},
        {"keeps none at or above 0", 0, true, 0, 0, 0, 0, nullptr},
    };
    const std::vector<double> all = {3, 8, 18, 45};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFireStats s = RhStats(all, c.filter, c.reversed);
        CCumulativeBars bars;
        bars.m_pFireStats = &s;
        bars.OnInitialUpdate();
        EXPECT_EQ(Sum(bars.m_pAllDayCounts), c.kept);
        EXPECT_EQ(Sum(bars.m_pFireDayCounts), c.fire);
        EXPECT_EQ(Sum(bars.m_pLargeDayCounts), c.large);
        EXPECT_EQ(Sum(bars.m_pMultiDayCounts), c.multi);
        EXPECT_EQ(s.m_nFilteredCount, int(all.size()) - c.kept);
        EXPECT_EQ(s.EveryValueFilteredOut(), c.kept == 0);

        // 640 x 480: the plot runs from x 64 to 634 and from y 48 down to
        // the base at 384.
        QImage image(640, 480, QImage::Format_RGB32);
        TextRecorder texts;
        {
            QPainter dc(&image);
            bars.DrawGraph(dc, 0, 0, 640, 480);
        }
        EXPECT_TRUE(texts.Find(s.Filter().LeftOutText(s.m_nFilteredCount)));
        if (c.firstLabel) {
            EXPECT_TRUE(texts.Find(QLatin1String(c.firstLabel)));
        }
        int inked = 0;
        for (int x = 67; x < 632; ++x)
            for (int y = 216; y < 382; ++y)
                inked += image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(inked > 0, c.kept > 0) << inked << " pixels inked in the plot's lower half";
    }
}

// The frequency axis counts whole days: few days give one tick a day, no
// label said twice.
TEST(CumulativeBars, FrequencyTicksAreWholeDays)
{
    for (const std::vector<double>& all : {std::vector<double>{3, 8, 18, 45}, std::vector<double>{3, 3, 3, 4, 8}}) {
        CFireStats s = RhStats(all, ValueFilter::kNone, false);
        CCumulativeBars bars;
        bars.m_pFireStats = &s;
        bars.OnInitialUpdate();
        QImage image(640, 480, QImage::Format_RGB32);
        TextRecorder texts;
        {
            QPainter dc(&image);
            bars.DrawGraph(dc, 0, 0, 640, 480);
        }
        // Left of the value axis at x 64, below the title rows.
        QStringList labels;
        for (const LaidText& t : texts.m_texts) {
            bool number = false;
            t.text.toInt(&number);
            if (number && t.ink.right() < 64 && t.ink.top() > 40)
                labels << t.text;
        }
        QStringList expected;
        for (int day = 0; day < bars.m_nMaxCount; ++day)
            expected << QString::number(day);
        EXPECT_EQ(labels.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    }
}

// The filter line says the filter value as typed, in the bars and in the
// percentile graph alike.
TEST(FilterValue, TheFilterLineSaysTheValueAsTyped)
{
    const struct
    {
        double filter;
        bool reversed;
        const char* line;
    } cases[] = {
        {20.5, false, "Filtered 4 <= 20.5"},
        {20.5, true, "Filtered 1 >= 20.5"},
        {20, false, "Filtered 4 <= 20"},
        {0.25, true, "Filtered 5 >= 0.25"},
        {-1.5, false, "Filtered 0 <= -1.5"},
    };
    const std::vector<double> values = {3, 8, 18, 20, 45};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ValueFilter filter{c.filter, c.reversed};
        int leftOut = 0;
        for (double v : values)
            leftOut += filter.LeavesOut(v);
        EXPECT_EQ(filter.LeftOutText(leftOut).toStdString(), c.line);

        CPercentileGraph percentiles;
        percentiles.m_strVarName = "Relative Humidity";
        percentiles.m_dFilterValue = c.filter;
        percentiles.m_nFilterDirection = c.reversed ? 1 : 0;
        for (double v : values)
            percentiles.AddFiltered(v);
        percentiles.Finish();
        const CPercentileGraph::Layout layout = percentiles.LayOut(0, 0, 800, 600, GraphDrawContext{});
        bool said = false;
        for (const LaidText& t : layout.texts)
            said = said || t.text == QLatin1String(c.line);
        EXPECT_TRUE(said);

        if (leftOut == 0)
            continue; // the bars say no line for a filter that left nothing out
        CFireStats s = RhStats(values, c.filter, c.reversed);
        CCumulativeBars bars;
        bars.m_pFireStats = &s;
        bars.OnInitialUpdate();
        QImage image(640, 480, QImage::Format_RGB32);
        TextRecorder texts;
        QPainter dc(&image);
        bars.DrawGraph(dc, 0, 0, 640, 480);
        EXPECT_TRUE(texts.Find(QLatin1String(c.line)));
    }
}

} // namespace filter_kept
