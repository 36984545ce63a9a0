// The cumulative curves follow the filter the bars beside them apply: they
// are drawn from the values it keeps and say what it left out, and a filter
// that keeps nothing draws no curve and says so.

#include "database/ValueFilter.h"
#include "fireanalysis/CFireStats.h"
#include "output/CumulativeGraphs.h"
#include "output/FireDayData.h"
#include "platform/draw/DrawTools.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Relative humidity of four days, fires on three of them.
CFireStats Humidity(double filter, bool reversed)
{
    CFireStats s("RH", 4, 3, 0, 0, false, 5);
    s.m_pAllDays = {3, 8, 18, 45};
    s.m_pFireDays = {8, 18, 45};
    s.m_dBinSize = 5;
    s.m_dFilterValue = filter;
    s.m_bReversed = reversed ? 1 : 0;
    return s;
}

// Relative humidity of all days only, unfiltered unless the filter says.
FireDayData AllDays(const std::vector<double>& all, double filter = ValueFilter::kNone, bool reversed = false)
{
    FireDayData s;
    s.m_strVarName = "RH";
    s.m_dBinSize = 5;
    s.m_pAllDays = all;
    s.m_dFilterValue = filter;
    s.m_bReversed = reversed ? 1 : 0;
    return s;
}

// The percentile graph at 640 x 480 and the texts it wrote.
QImage DrawnPcnt(FireDayData& s, QStringList& texts)
{
    CCumulativePcnt pcnt;
    pcnt.m_pFireStats = &s;
    QImage image(640, 480, QImage::Format_RGB32);
    TextRecorder recorder;
    {
        QPainter dc(&image);
        pcnt.DrawGraph(dc, 0, 0, 640, 480);
    }
    for (const LaidText& t : recorder.m_texts)
        texts << t.text;
    return image;
}

// Pixels of the rectangle that differ between two images.
int Differing(const QImage& a, const QImage& b, const QRect& r)
{
    int n = 0;
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Pixels of a colour (or, with 0, of any colour but white) in the rectangle.
int Pixels(const QImage& image, int x0, int x1, int y0, int y1, QRgb colour = 0)
{
    int n = 0;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            n += colour ? image.pixel(x, y) == colour : image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

} // namespace

// At 640 x 480 the plot runs from x 64 to 634 and from y 48 down to the
// base at 384; the value axis of the kept values here is 0 to 45.
TEST(CumulativePcnt, TheCurvesFollowTheBarsFilter)
{
    const QString note = QString::fromLatin1(kEveryValueFilteredText);
    const QRgb fireColour = ColorFromRGB(RGB(0, 200, 200)).rgb();
    const struct
    {
        const char* name;
        double filter;
        bool reversed;
        const char* leftOut;
        bool keepsNone;
    } cases[] = {
        {"keeps none at or above 0", 0, true, "Filtered 4 >= 0", true},
        {"keeps none at or below 50", 50, false, "Filtered 4 <= 50", true},
        {"keeps those above 10", 10, false, "Filtered 2 <= 10", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFireStats s = Humidity(c.filter, c.reversed);
        CCumulativeBars bars;
        bars.m_pFireStats = &s;
        bars.OnInitialUpdate();
        QStringList texts;
        const QImage image = DrawnPcnt(s, texts);
        // The same line and note as the bars.
        EXPECT_TRUE(texts.contains(QLatin1String(c.leftOut)));
        EXPECT_EQ(texts.contains(note), c.keepsNone);
        if (c.keepsNone) {
            // No curve anywhere in the plot's lower half.
            EXPECT_EQ(Pixels(image, 67, 632, 216, 381), 0);
            continue;
        }
        double low = 0, high = 0, range = 0;
        CCumulativePcnt pcnt;
        pcnt.m_pFireStats = &s;
        pcnt.ValueRange(low, high, range);
        EXPECT_EQ(high, 45);
        // Of the kept fire days 18 and 45, none is at or below 30 (x 444):
        // the fire-day curve lies on the base there, not at a third (y 272)
        // as the fire day of 8 would have put it.
        EXPECT_EQ(Pixels(image, 440, 450, 262, 283, fireColour), 0);
        EXPECT_GT(Pixels(image, 440, 450, 378, 390, fireColour), 0);
    }
}

// A filter that leaves values out at either end: the all-days curve and the
// value axis are those of the kept values alone, 2 to 10 here, as the bars
// beside them count them: the plot with its value ticks is the picture of
// those values unfiltered, the axis labelled by twos, and the curve lies at
// three fifths (y 182) from 8 to 9 (x 520 to 577).
TEST(CumulativePcnt, AllDaysCurveAndValueAxisAreOfTheKeptValues)
{
    const std::vector<double> kept = {2, 4, 6, 8, 10};
    const struct
    {
        const char* name;
        std::vector<double> all;
        double filter;
        bool reversed;
    } cases[] = {
        {"leaves out those at or above 20", {2, 4, 6, 8, 10, 30, 40}, 20, true},
        {"leaves out those at or below 0", {-30, -20, 0, 2, 4, 6, 8, 10}, 0, false},
    };
    FireDayData keptOnly = AllDays(kept);
    QStringList keptTexts;
    const QImage expected = DrawnPcnt(keptOnly, keptTexts);
    ASSERT_GT(Pixels(expected, 540, 560, 178, 187, qRgb(0, 0, 0)), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FireDayData s = AllDays(c.all, c.filter, c.reversed);
        QStringList texts;
        const QImage image = DrawnPcnt(s, texts);
        // The plot and the value ticks under it, left of the frame.
        EXPECT_EQ(Differing(image, expected, QRect(60, 40, 576, 353)), 0);
        for (const char* label : {"0 ", "2 ", "4 ", "6 ", "8 ", "10 "})
            EXPECT_TRUE(texts.contains(QLatin1String(label))) << label;
    }
}
