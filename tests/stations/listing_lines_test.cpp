/*
 * Checks the fixed-width text lines that list weather and fire records, and their headings. A line
 * is put together from a list of column numbers, each field padded to its width and followed by a
 * space, so a NULL must leave blanks or later fields would shift.
 */
#include "climatology/clim_fixture.h"

#include "database/CFiresSet.h"
#include "database/CWxSet.h"
#include "stations/ListingLines.h"

using climtest::Project;

namespace {

TEST(ListingLines, WeatherLinesKeepColumnsForNullsAndFloorRh)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [WXObs]"));
    p.Insert("WXObs", {{"StationID", QStringLiteral("123456")},
                       {"ObsDate", QStringLiteral("2001-07-04 13:05:00")},
                       {"ObsType", QStringLiteral("O")},
                       {"Temp", QVariant()},
                       {"RH", 0},
                       {"PPTAMT", 0.25},
                       {"FuelTemperature", 21.5},
                       {"FM_1", QVariant()}});
    CWxSet rs(p.db());
    rs.Open();
    ASSERT_FALSE(rs.IsEOF());
    // Without a record number (-1) the station comes first. The NULL Temp leaves four blanks and
    // the stored RH 0 is listed as 1.
    EXPECT_EQ(WxListingLine(rs, {0, 1, 2, 5, 6, 7}, -1),
              "123456 07/04/2001 13:05        1   0.25 ");
    // 12 is the record number, set right in six places ahead of the chosen field.
    EXPECT_EQ(WxListingLine(rs, {32}, 12), "    12 21.50 ");
    EXPECT_EQ(WxListingLine(rs, {28, 3}, -1), "          O ");
    EXPECT_EQ(ListingHeading({0, 5, 6}, false, true), "Record Sta.   Temp RH  ");
}

TEST(ListingLines, FireNameIsFiftyWideUnderItsNineteenLetterLabel)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [Fires]"));
    p.Insert("Fires", {{"Discovery", QStringLiteral("1999-08-09 07:30:00")},
                       {"TotalAcres", 12.34},
                       {"StatisticalCause", 3},
                       {"FireName", QStringLiteral("  Ridge  ")},
                       {"FireNumber", QVariant()}});
    CFiresSet rs(p.db());
    rs.Open();
    ASSERT_FALSE(rs.IsEOF());
    const QString line = FireListingLine(rs, {0, 1, 2, 3, 4, 5}, 1);
    // The name is trimmed to the five letters of Ridge, so 45 blanks fill it to 50. The NULL fire
    // number leaves 25 blanks, and each field adds its closing space.
    EXPECT_EQ(line, QStringLiteral("     1 08/09/1999 07:30       12.3     3 ") +
                        QString(45, QLatin1Char(' ')) + QStringLiteral("Ridge ") +
                        QString(25, QLatin1Char(' ')) + QLatin1Char(' '));
    EXPECT_EQ(ListingHeading({4}, true, false), "Name                ");
}

} // namespace
