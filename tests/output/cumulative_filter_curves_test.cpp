// The cumulative curves follow the filter the bars beside them apply: they
// are drawn from the values it keeps and say what it left out, and a filter
// that keeps nothing draws no curve and says so.

#include "database/ValueFilter.h"
#include "fireanalysis/CFireStats.h"
#include "output/CumulativeGraphs.h"
#include "platform/draw/DrawTools.h"

#include <QImage>
#include <QPainter>
#include <QString>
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
        CCumulativePcnt pcnt;
        pcnt.m_pFireStats = &s;
        QImage image(640, 480, QImage::Format_RGB32);
        TextRecorder texts;
        {
            QPainter dc(&image);
            pcnt.DrawGraph(dc, 0, 0, 640, 480);
        }
        // The same line and note as the bars.
        EXPECT_TRUE(texts.Find(QLatin1String(c.leftOut)));
        EXPECT_EQ(texts.Find(note) != nullptr, c.keepsNone);
        if (c.keepsNone) {
            // No curve anywhere in the plot's lower half.
            EXPECT_EQ(Pixels(image, 67, 632, 216, 381), 0);
            continue;
        }
        double low = 0, high = 0, range = 0;
        pcnt.ValueRange(low, high, range);
        EXPECT_EQ(high, 45);
        // Of the kept fire days 18 and 45, none is at or below 30 (x 444):
        // the fire-day curve lies on the base there, not at a third (y 272)
        // as the fire day of 8 would have put it.
        EXPECT_EQ(Pixels(image, 440, 450, 262, 283, fireColour), 0);
        EXPECT_GT(Pixels(image, 440, 450, 378, 390, fireColour), 0);
    }
}
