#pragma once

// Roses of one station's 13:00 winds over ten years, and where the outer
// circle of a drawn rose is.
#include "hourly/WindRose.h"

#include <QColor>
#include <QImage>

#include <cstddef>
#include <vector>

namespace windrosetest {

// The west south west arm on the rose.
inline constexpr int kWestSouthWest = 11;

// Counts and texts of a whole year's window, 2011 - 2020.
inline void SetYearRoundTexts(WindRoseData& d)
{
    d.roseRecords = 8328;
    d.windowDays = 347;
    d.spareCount = 347;
    d.stationsText = "Station: 452701 Saddle Mountain";
    d.hoursText = "Hours: 1300-1300";
    d.yearsText = "Data years:  2011 - 2020";
    d.filterText = "Annual filter dates:  1/1  thru  12/31";
}

// Every speed class of the west south west arm at armClass percent, of each
// other direction at otherClass.
inline void SetArms(WindRoseData& d, double armClass, double otherClass)
{
    for (int j = 0; j < 16; ++j) {
        for (int k = 1; k <= 9; ++k) {
            d.percent[size_t(j)][size_t(k)] = j == kWestSouthWest ? armClass : otherClass;
        }
    }
}

// Three periods of winds with their names: a year of 13:00 winds (29.3 %
// to the west south west), all calm, and one direction only.
struct NamedRose
{
    const char* name;
    WindRoseData data;
};
inline std::vector<NamedRose> ThreeRoses()
{
    WindRoseData year;
    SetArms(year, 29.3 / 9, 0.4);
    SetYearRoundTexts(year);
    year.largestDirectionTotal = 29.3;
    year.windsText = "Winds: Ave.";
    WindRoseData calm = year;
    SetArms(calm, 0, 0);
    calm.largestDirectionTotal = 0;
    WindRoseData north = calm;
    for (int k = 1; k <= 9; ++k) {
        north.percent[0][size_t(k)] = 100.0 / 9;
    }
    north.largestDirectionTotal = 100;
    return {{"year", year}, {"all calm", calm}, {"north", north}};
}

// The outer circle's radius: the first black pixel above the calm circle,
// one column left of the north tick; 0 when there is none.
inline int OuterCircleRadius(const QImage& image, const RoseGeometry& g)
{
    const int centre = g.centre;
    for (int y = centre - 25 * g.s - 4; y > 0; --y) {
        if (image.pixel(centre - 1, y) == qRgb(0, 0, 0)) {
            return centre - y;
        }
    }
    return 0;
}

} // namespace windrosetest
