#include "import_fixture.h"

#include <gtest/gtest.h>

#include <string>

// FW13 records whose numbers do not read, or read out of their range, are
// refused with their line named; nothing of them is stored. The codes the
// format gives for a missing value still read as missing.

namespace {

class Fw13BadNumbers : public importtest::ImportDb
{
};

TEST_F(Fw13BadNumbers, RefusedWithTheirLineAndMissingCodesKept)
{
    // Line 1 is good; line 2, of another station, is spoiled in one field.
    const importtest::Fw13Line good = importtest::Fw13Line("000001", "2020070113", 'O', '2').Put(24, " 75").Put(52, "  1.5");
    const struct
    {
        int col;
        const char* text;
        const char* logPart; // empty: the record is kept
        const char* stored;  // Temp|RH|TmpMax|PPTAMT of the kept record
    } cases[] = {
        {52, "  -50", "\tError: Line Number 2, Negative value in Precipitation Amount (columns 52-56): '  -50'\n", ""},
        {52, "  nan", "\tError: Line Number 2, Invalid number in Precipitation Amount (columns 52-56): '  nan'\n", ""},
        {52, "0x1p3", "Line Number 2, Invalid number in Precipitation Amount", ""},
        {52, "1e999", "Line Number 2, Invalid number in Precipitation Amount", ""},
        {52, " 1.5x", "Line Number 2, Invalid number in Precipitation Amount", ""},
        // A fixed-width field holds no exponent, in any of its forms.
        {52, "  1e5", "\tError: Line Number 2, Invalid number in Precipitation Amount (columns 52-56): '  1e5'\n", ""},
        {52, "1.E+2", "Line Number 2, Invalid number in Precipitation Amount", ""},
        {52, " 2E-1", "Line Number 2, Invalid number in Precipitation Amount", ""},
        {52, "   1.", "", "NULL|NULL|NULL|0.0394"},
        {36, "1e", "Line Number 2, Invalid number in 10-Hour Fuel Moisture (columns 36-37): '1e'", ""},
        {24, "1e2", "Line Number 2, Invalid number in Temperature (columns 24-26): '1e2'", ""},
        {65, "  1e", "Line Number 2, Invalid number in Solar Radiation", ""},
        {52, "  inf", "Line Number 2, Invalid number in Precipitation Amount", ""},
        {50, "-1", "Line Number 2, Negative value in Precipitation Duration (columns 50-51): '-1'", ""},
        {24, "abc", "\tError: Line Number 2, Invalid number in Temperature (columns 24-26): 'abc'\n", ""},
        {24, " 7x", "Line Number 2, Invalid number in Temperature", ""},
        {27, "4 5", "Line Number 2, Invalid number in Moisture (columns 27-29): '4 5'", ""},
        {38, "1.5", "Line Number 2, Invalid number in Maximum Temperature", ""},
        {33, " -+", "Line Number 2, Invalid number in Wind Speed", ""},
        {65, "12a4", "Line Number 2, Invalid number in Solar Radiation", ""},
        {14, "0a", "\tError: Line Number 2, Invalid date: 0/1/2020\n", ""},
        // Blanks, "000" and a temperature below zero are what the format
        // allows: the record is kept.
        {24, "-12", "", "-12|NULL|NULL|0.0"},
        {38, "000", "", "NULL|NULL|NULL|0.0"},
        {52, "     ", "", "NULL|NULL|NULL|0.0"},
        {52, "  2.5", "", "NULL|NULL|NULL|0.0984"},
    };
    for (const auto& c : cases) {
        Exec(QStringLiteral("DELETE FROM WXObs"));
        Exec(QStringLiteral("DELETE FROM WxStation"));
        const importtest::Fw13Line bad = importtest::Fw13Line("000002", "2020070113", 'O', '2').Put(c.col, c.text);
        const Fw13Counts counts = Import(WriteLines("bad.fw13", {good, bad}));
        const QString log = Log();
        if (c.logPart[0]) {
            EXPECT_TRUE(log.contains(QLatin1String(c.logPart))) << c.logPart << "\n" << log.toStdString();
            EXPECT_EQ(counts.errors, 1) << c.logPart;
            EXPECT_EQ(Query(QStringLiteral("SELECT group_concat(StationID) FROM WXObs")), "000001") << c.logPart;
            EXPECT_EQ(Query(QStringLiteral("SELECT group_concat(StationID) FROM WxStation")), "000001") << c.logPart;
        } else {
            EXPECT_EQ(counts.errors, 0) << c.text << "\n" << log.toStdString();
            EXPECT_EQ(Query(QStringLiteral("SELECT Temp, RH, TmpMax, round(PPTAMT, 4) FROM WXObs "
                                           "WHERE StationID = '000002'")),
                      c.stored)
                << c.text;
        }
    }
}

} // namespace
