/*
 * Builds catalogue texts, imports them into WxStation and compares the stored row, the returned
 * error count and the log. Block gives a valid nine-line station block, and a test changes the
 * parts it needs before the fixture writes the text to a file and imports it. A new station is
 * appended and a known one updated. A bad value costs only that value, while a bad station ID or a
 * line that is not text costs the whole block.
 */
#include "import_fixture.h"

#include "exchange/StationCatalog.h"

#include <gtest/gtest.h>

namespace {

// Text() writes this line directly above the fuel model line, or leaves out both.
const char* const kRule = "   - -- - --------- --------- - - - -  -- -- --- --- --- ---";

// The default values import without an error, so whatever goes wrong in a test comes from the
// field it changed.
struct Block
{
    std::string marker = "WLSTINV1 page 1";
    std::string id = "020207";
    // Degrees, minutes and seconds: 46 + 55/60 + 30/3600 gives 46.925. A longitude without a sign
    // is stored as negative, here -114.0833.
    std::string latlon = "Lat/Lon: 46 55 30, 114 05 00";
    // Read back as model G with Use88 1, greenup on 15 March, Deciduous 1, SlopeCls 2, HerbAnnual
    // 0 and ClimateCls 3. The greenup year is stored as 2000, not as the 1999 given here.
    std::string fuel = "1  8G     15-MAR-1999 D 2 P 3";
    bool bFuelTable = true;

    // The order of the lines fixes the line numbers expected in the log, so a line added here
    // shifts those in the tests.
    std::string Text() const
    {
        std::string station = "Station: " + id + "         Pine Ridge          NESDIS: 3261A5E2";
        std::string s = marker + "\n" + station + "\n";
        s += "Type: 1    Obs Time/Z: 13/MST\n";
        s += "State: 4  County: 5  " + latlon + "\n";
        s += "Obs Agy: 2  Unit: AZ-COF        Tolva Reg: 3\n";
        s += "Site: 2  Elev: 7020  Asp: 4  Ann Prec: 22.5\n";
        s += "   Wind Spd code: 1  KBDI: 100  One/Ten Fl: Y\n";
        if (bFuelTable)
            s += std::string(kRule) + "\n" + fuel + "\n";
        return s;
    }
};

class StationCatalog : public importtest::ImportDb
{
protected:
    // Returns the number of errors. fromStdString copies by length, so a zero byte inside the text
    // reaches the file.
    long Run(const std::string& text, bool bHumid = true)
    {
        return ImportStationCatalog(m_db, WriteFile("cat.txt", QByteArray::fromStdString(text)), m_log, bHumid);
    }
    // Names are trimmed and coordinates rounded to four places, so padding and the last digits of
    // a double do not matter to the comparison.
    std::string Row(const char* id = "020207")
    {
        return Query(QStringLiteral("SELECT StationID, trim(Name), NESDIS_ID, StnType, RegSchedObs, TimeZoneOffset, "
                                    "State, County, round(LatDegrees, 4), round(LonDegrees, 4), ObsAgy, trim(ObsUnit), "
                                    "TolvaRegion, PsnOnSlope, Elevation, Aspect, AvgPrecip, StartKBDI, FM1Eq10, "
                                    "NFDRSFM, Use88, GreenJulian, Deciduous, SlopeCls, HerbAnnual, ClimateCls, "
                                    "Start1000, SCM_Z, MX_Humid_Z, FreezeJulian FROM WxStation WHERE StationID = '") +
                     QLatin1String(id) + QLatin1String("'"));
    }
};

} // namespace

TEST_F(StationCatalog, BlockFieldsAndUpdates)
{
    Block b;
    EXPECT_EQ(Run(b.Text()), 0) << Log().toStdString();
    EXPECT_EQ(Row(), "020207|Pine Ridge|3261A5E2|1|13|-7|AZ|5|46.925|-114.0833|2|AZ-COF|3|M|7020|4|22.5|100|1|G|1|"
                     "2000-03-15 13:00:00|1|2|0|3|25.0|19|1|1999-10-15 14:00:00");
    EXPECT_TRUE(Log().contains(QStringLiteral("\tAppended station 020207\n\t0 errors encountered.\n")));

    // Sets a freeze date that differs from the one the first import stored, to show that an update
    // leaves it alone.
    Exec(QStringLiteral("UPDATE WxStation SET FreezeJulian = '2001-10-01 00:00:00'"));
    // No greenup date and a climate class of 9: neither counts as an error, and the station keeps
    // its earlier date and class 3. Model 16V changes the letter to V and Use88 to 0.
    b.fuel = "1  16V    D 2 P 9";
    // With the minus sign written out, the stored longitude stays the same as without it.
    b.latlon = "Lat/Lon: 46 55 30, -114 05 00";
    EXPECT_EQ(Run(b.Text()), 0) << Log().toStdString();
    EXPECT_EQ(Row(), "020207|Pine Ridge|3261A5E2|1|13|-7|AZ|5|46.925|-114.0833|2|AZ-COF|3|M|7020|4|22.5|100|1|V|0|"
                     "2000-03-15 13:00:00|1|2|0|3|25.0|19|1|2001-10-01 00:00:00");
    EXPECT_TRUE(Log().contains(QStringLiteral("\tUpdated station 020207\n")));
}

TEST_F(StationCatalog, RepeatedMarkersAndBadBlocks)
{
    const struct
    {
        std::vector<Block> blocks;
        // Exact count for the case. The line with 31 April expects two, so reading goes on after
        // the bad date to the values behind it.
        long errors;
        const char* ids;     // stations written
        const char* logPart; // one line expected in the log
    } cases[] = {
        {{Block(), Block()}, 0, "020207", "Imported 1 stations"},
        {{[] { Block b; b.id = "02-207"; return b; }()}, 1, "",
         "\tError: Line Number 2, \tStationID '02-207' is invalid.\n"},
        // Other errors drop only their value.
        {{[] { Block b; b.fuel = "1  7G     31-APR-1999 D 9 A 3"; return b; }()}, 2, "020207",
         "\tError: Line Number 9, Invalid greenup date: 31-APR-19\n"},
        {{[] { Block b; b.fuel = "1  7G     15-MAR-1999 D"; return b; }()}, 1, "020207",
         "\tError: Line Number 9, Fuel model line 1 appears invalid.\n"},
        {{[] { Block b; b.latlon = "Lat/Lon: 46 55 30, 114 xx 00   "; return b; }()}, 1, "020207",
         "\tError: Line Number 4, Missing Lat/Lon fields in line:\n"},
        {{[] { Block b; b.latlon = "Lat/Lon: 95 00 00, 114 05 00"; return b; }()}, 1, "020207",
         "\tError: Line Number 4, Invalid Latitude degrees: 95.000000\n"},
    };
    for (const auto& c : cases) {
        Exec(QStringLiteral("DELETE FROM WxStation"));
        std::string text;
        for (const Block& b : c.blocks)
            text += b.Text();
        EXPECT_EQ(Run(text), c.errors) << c.logPart << Log().toStdString();
        // group_concat over no rows gives NULL, which Query returns as the text "NULL"; that
        // stands for a block that stored no station.
        EXPECT_EQ(Query(QStringLiteral("SELECT group_concat(StationID) FROM WxStation")), c.ids[0] ? c.ids : "NULL");
        EXPECT_TRUE(Log().contains(QLatin1String(c.logPart))) << c.logPart;
    }
    // The unreadable Lat/Lon stored nothing for it.
    EXPECT_EQ(Query(QStringLiteral("SELECT LatDegrees FROM WxStation")), "NULL");
}

TEST_F(StationCatalog, MissingTableTakesNextBlocksAndFilesWithoutMarker)
{
    Block first;
    first.bFuelTable = false;
    Block second;
    second.marker = "WLSTINV1 page 2";
    second.id = "030303";
    // Model C and climate class 1 differ from the default block, so finding them under 020207
    // proves whose table was read.
    second.fuel = "1  8C     01-JUN-1999 D 1 A 1";
    EXPECT_EQ(Run(first.Text() + second.Text()), 0) << Log().toStdString();
    // The first block took the second's table and the scan went on after it.
    EXPECT_EQ(Query(QStringLiteral("SELECT StationID, NFDRSFM, ClimateCls FROM WxStation")), "020207|C|1");

    // A text without a marker and a file that does not exist each count as one error.
    EXPECT_EQ(Run("no stations here\n"), 1);
    EXPECT_TRUE(Log().contains(QStringLiteral("\tError: Could not find catalog header in file:\n")));
    EXPECT_EQ(ImportStationCatalog(m_db, m_dir.filePath(QStringLiteral("none.txt")), m_log, false), 1);
}

TEST_F(StationCatalog, BadValuesAreRefusedNamingTheirLines)
{
    // Line 1 is the marker, 2 "Station:", 3 "Type:", 4 "State:", 5 "Obs Agy:",
    // 6 "Site:", 7 the wind line, 8 the rule and 9 the fuel model line.
    const auto with = [](const std::string& from, const std::string& to) {
        // The first match is replaced, and it has to exist: with npos, replace() throws. A
        // replacement must not add a line break either, or the expected line numbers no longer
        // fit.
        std::string text = Block().Text();
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The refused degrees in the log are worked out from such a line: 999 55 30 gives 999 + 55/60
    // + 30/3600 = 999.925.
    const std::string latlon = "Lat/Lon: 46 55 30, 114 05 00";
    // Among the replacements are nan, 0x1p3 and 1e999, which strtod would read as a number or
    // infinity, and 22.5mm, of which it would read the start. The import has to refuse them all.
    const std::string prec = "Ann Prec: 22.5";
    // column: the value that must not be stored; none when the whole block is
    // refused (a line that is not text).
    const struct
    {
        std::string text;
        std::string logPart;
        const char* column;
    } cases[] = {
        {"WLSTINV1 page 1\nStation: 020207         Pine Ridge\n",
         "\tError: Line Number 2, Could not find station type line.\n", "LatDegrees"},
        {with(latlon, "Lat/Lon: 999 55 30"), "\tError: Line Number 4, Missing Lat/Lon fields in line:\n",
         "LatDegrees"},
        {with(latlon, "Lat/Lon: 999 55 30, 114 05 00"),
         "\tError: Line Number 4, Invalid Latitude degrees: 999.925000\n", "LatDegrees"},
        {with(latlon, "Lat/Lon: 46 55 30, 194 05 00"),
         "\tError: Line Number 4, Invalid Longitude degrees: -194.083333\n", "LonDegrees"},
        {with(prec, "Ann Prec: -22.5"), "\tError: Line Number 6, Invalid Annual Precip in line:\n", "AvgPrecip"},
        {with(prec, "Ann Prec: abc"), "\tError: Line Number 6, Invalid Annual Precip in line:\n", "AvgPrecip"},
        {with(prec, "Ann Prec: 22.5mm"), "\tError: Line Number 6, Invalid Annual Precip in line:\n", "AvgPrecip"},
        {with(prec, "Ann Prec: nan"), "\tError: Line Number 6, Invalid Annual Precip in line:\n", "AvgPrecip"},
        {with(prec, "Ann Prec: 0x1p3"), "\tError: Line Number 6, Invalid Annual Precip in line:\n", "AvgPrecip"},
        {with(prec, "Ann Prec: 1e999"), "\tError: Line Number 6, Invalid Annual Precip in line:\n", "AvgPrecip"},
        {with("Elev: 7020", "Elev: 70x0"), "\tError: Line Number 6, Invalid Elevation in line:\n", "Elevation"},
        {with("KBDI: 100", "KBDI: 9999"), "\tError: Line Number 7, Invalid Start KBDI in line:\n", "StartKBDI"},
        {with("8G     15-MAR", "8G     15-XYZ"), "\tError: Line Number 9, Invalid greenup date: 15-XYZ-19\n",
         "GreenJulian"},
        {with("Pine Ridge", std::string("Pine") + '\0' + "Ridge"),
         "\tError: Line Number 2, Invalid character (not text) in line.\n", nullptr},
    };
    EXPECT_EQ(Run(Block().Text()), 0) << Log().toStdString();
    // Taken from a valid import and used by every case as the row that must survive a refused
    // value.
    const std::string stored = Row();
    for (const auto& c : cases) {
        // A stored station keeps its old value where the new one is refused...
        EXPECT_GE(Run(c.text), 1) << c.logPart;
        EXPECT_EQ(Row(), stored) << c.logPart;
        EXPECT_TRUE(Log().contains(QString::fromStdString(c.logPart))) << c.logPart << Log().toStdString();
        // ...and a new one is stored without it, or not at all.
        Exec(QStringLiteral("DELETE FROM WxStation"));
        EXPECT_GE(Run(c.text), 1) << c.logPart;
        if (c.column) {
            // The answer is "1" only if a row exists and its column is NULL, so this also shows
            // that the station itself was stored.
            EXPECT_EQ(Query(QStringLiteral("SELECT %1 IS NULL FROM WxStation").arg(QLatin1String(c.column))), "1")
                << c.logPart;
        } else {
            EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WxStation")), "0") << c.logPart;
        }
        // Leaves a complete station behind for the next case, whose first import must meet a
        // stored row.
        Exec(QStringLiteral("DELETE FROM WxStation"));
        EXPECT_EQ(Run(Block().Text()), 0);
    }
    // Read after the loop's last valid import, so the log must still hold the lines of earlier
    // runs.
    EXPECT_TRUE(Log().contains(QStringLiteral("\tRefused station 020207\n")));
}
