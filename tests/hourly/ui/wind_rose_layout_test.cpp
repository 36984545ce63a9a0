#include "hourly/WindRose.h"
#include "support/layout_fonts.h"

#include <gtest/gtest.h>

// Every text of a rose inside the window and clear of the others and of
// every ring, tick and bar, in both faces, at the size the window opens at,
// a larger one, maximised and the saved image's; also with one arm (WSW)
// that reaches past the last ring to the compass labels.
TEST(WindRoseLayout, TextsStayApartAndInside)
{
    WindRoseData d;
    for (int j = 0; j < 16; ++j) {
        for (int k = 1; k <= 9; ++k) {
            d.percent[size_t(j)][size_t(k)] = j == 0 ? 4.0 : 0.4;
        }
    }
    d.largestDirectionTotal = 36.0; // six rings of 6 %
    d.roseRecords = 2000;
    d.windowDays = 92;
    d.spareCount = 90;
    d.stationsText = "Station: 452701 Saddle Mountain";
    d.hoursText = "Hours: 1300-1300";
    d.windsText = "Winds: 20-ft";
    d.yearsText = "Data years:  2011 - 2020";
    d.filterText = "Annual filter dates:  6/1  thru  8/31";
    WindRoseData longArm = d;
    for (int k = 1; k <= 9; ++k) {
        longArm.percent[0][size_t(k)] = 0.4;
        longArm.percent[11][size_t(k)] = 29.3 / 9;
    }
    longArm.largestDirectionTotal = 29.3; // six rings of 5 %
    struct Case
    {
        const WindRoseData* data;
        double largest;
    };
    for (const Case& c : {Case{&d, 36.0}, Case{&d, 50.0}, Case{&longArm, 29.3}}) {
        WindRoseData data = *c.data;
        data.largestDirectionTotal = c.largest;
        for (QSize size : {QSize(510, 460), QSize(800, 600), QSize(1000, 800), QSize(1600, 1000)}) {
            EXPECT_EQ(DrawFaultsInEachFace(
                          [&](QPainter& dc, const QRect& r) {
                              DrawWindRose(dc, r.width(), r.height(), data);
                          },
                          size, QPoint(0, 0)),
                      "")
                << c.largest << " %, " << size.width() << " x " << size.height();
        }
    }
}
