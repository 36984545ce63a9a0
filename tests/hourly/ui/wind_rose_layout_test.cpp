#include "hourly/WindRose.h"
#include "support/layout_fonts.h"

#include <gtest/gtest.h>

// Every text of a rose inside the window and clear of the others, in both
// faces, at the size the window opens at, a larger one and the saved image's.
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
    for (double largest : {36.0, 50.0}) {
        d.largestDirectionTotal = largest;
        for (QSize size : {QSize(510, 460), QSize(800, 600), QSize(1000, 800)}) {
            // Texts only until its lines are clear of the texts.
            EXPECT_EQ(DrawFaultsInEachFace(
                          [&](QPainter& dc, const QRect& r) {
                              DrawWindRose(dc, r.width(), r.height(), d);
                          },
                          size, QPoint(0, 0), LayoutCheck::TextsOnly),
                      "")
                << largest << " %, " << size.width() << " x " << size.height();
        }
    }
}
