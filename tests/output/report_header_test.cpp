/*
 * Checks the text block printed at the head of reports, comparing it line by line with fixed
 * expected text. The fixture empties the station, state-of-weather and group tables and fills a
 * working set in memory; tests add rows, then call Header for the whole block or Details for the
 * station part. Working set, database rows and option switches together decide the output, for a
 * single station as well as for a "SIG - " group with several members. Two further tests cover
 * FitText, which pads and cuts text, and the stored list of report kinds.
 */
#include "output_fixture.h"

#include "database/CReportOptionsSet.h"
#include "database/CReportsSet.h"
#include "database/CVantrelSet.h"
#include "output/ReportHeader.h"
#include "output/ReportText.h"

#include <QStringList>

namespace {

// Holds no line end, so expected texts add their own after it.
const QString kRule = QStringLiteral("------------------------------------------------------");

class ReportHeaderTest : public ::testing::Test
{
protected:
    // The three tables are emptied so that the rows a test adds are the only ones the header can
    // find. The working set fields are only assigned, not stored: the formatters receive the
    // object itself.
    void SetUp() override
    {
        m_p.Exec(QStringLiteral("DELETE FROM [WxStation]"));
        m_p.Exec(QStringLiteral("DELETE FROM [vtlSowOptions]"));
        m_p.Exec(QStringLiteral("DELETE FROM [vtlSIGCatalog]"));
        m_ws.m_SIGStation = QStringLiteral("041001");
        m_ws.m_StartYear = 1995;
        m_ws.m_EndYear = 2004;
        m_ws.m_StartMonth = QStringLiteral("May");
        m_ws.m_StartDay = 1;
        m_ws.m_EndMonth = QStringLiteral("October");
        m_ws.m_EndDay = 31;
        m_ws.m_PeriodLength = QStringLiteral("28 (Monthly)");
    }

    // A catalogue row; extra is SQL of further "column = value" settings.
    void AddStation(const QString& id, const QString& name, const QString& extra = QString())
    {
        // Single quotes in the name are doubled for SQL, so Bob's Lookout is stored with its one
        // quote. Both values go into one arg call, which replaces the markers in a single pass; a
        // percent sign in a name is not taken for a marker.
        m_p.Exec(QStringLiteral(
                     "INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],"
                     "[LonDegrees],[Elevation],[ClimateCls],[SlopeCls],[HerbAnnual],"
                     "[GreenJulian],[FreezeJulian],[StartKBDI],[Deciduous],[AvgPrecip],"
                     "[Start1000],[FM1Eq10],[Aspect],[PsnOnSlope],[UseStick],[UseDormant],"
                     "[DormantJulian]) VALUES ('%1','%2','G',1,44.25,-121.5,3200,2,3,0,"
                     "'1900-04-15 00:00:00','1900-10-20 00:00:00',100,1,18.5,25,0,'N','M',"
                     "1,0,NULL)")
                     .arg(id, QString(name).replace(QLatin1Char('\''), QStringLiteral("''"))));
        // Runs after the insert, so the extra settings override the defaults above, including
        // setting a column to NULL.
        if (!extra.isEmpty())
            m_p.Exec(QStringLiteral("UPDATE [WxStation] SET %1 WHERE [StationID] = '%2'")
                         .arg(extra, id));
    }

    void AddSow(const QString& id, int sow, int wet)
    {
        // No column list is given, so the values must follow the table's own column order:
        // station, SOW choice, wet flag choice.
        m_p.Exec(QStringLiteral("INSERT INTO [vtlSowOptions] VALUES ('%1',%2,%3)")
                     .arg(id)
                     .arg(sow)
                     .arg(wet));
    }

    // The switches are set on a recordset that is not opened here, so the options stored in the
    // table play no part.
    QString Header(bool ws, bool filter, bool station)
    {
        CReportOptionsSet options(m_p.db());
        options.m_WorkingSet = ws;
        options.m_AnnualFilter = filter;
        options.m_SIGStation = station;
        QString text;
        AppendReportHeader(options, &text, &m_ws);
        return text;
    }

    // Bypasses the option switches and formats only the station part, for whatever station or
    // group m_ws names at the time of the call.
    QString Details()
    {
        QString text;
        FormatStationDetailsHeader(&text, m_ws.m_SIGStation, &m_ws);
        return text;
    }

    // Splitting lets a failed comparison point at the differing line. Text that ends in a line end
    // yields one extra empty string at the end of the list.
    static QStringList Lines(const QString& text) { return text.split(QLatin1Char('\n')); }

    // Must stay declared before m_ws: members are initialised in declaration order, and m_ws takes
    // its database from m_p.
    ProjectDb m_p;
    CVantrelSet m_ws{m_p.db()};
};

TEST_F(ReportHeaderTest, StationWorkingSetPrintsEveryBlockLineByLine)
{
    // The default row shows up converted: the stored dates print as 04/15 and 10/20, 18.5 as
    // 18.50, and the 12 letters of the name are padded to 20 columns. The SOW row 1, 0 selects
    // "Use Only" for SOW and "if Missing" for the wet flag.
    AddStation(QStringLiteral("041001"), QStringLiteral("Cold Springs"));
    AddSow(QStringLiteral("041001"), 1, 0);
    const QString expected = kRule + QStringLiteral(
        "\nActive Working Set:\n"
        "   Station: 041001  - Cold Springs        \n"
        "   Data years:  1995 - 2004\n"
        "   Analysis Period Length: 28 (Monthly) days\n"
        "   Annual filter dates:  May 1  thru  October 31\n") +
        kRule + QStringLiteral(
        "\nStation Details:\n"
        "   041001 Cold Springs           Fuel model: G   (Use 88?: Y)\n\n"
        "   Slope class: 3   Climate class: 2   Greenup: 04/15   Freeze: 10/20\n"
        "   Start KBDI: 100  Start FM1000:25   Avg. Precip: 18.50\n"
        "   FM1 = FM10?  N   Herb Annual?   N   Deciduous?  Y\n"
        "   Aspect:      N   Slope posit.:  M   Elevation: 3200\n"
        "   Latitude:   44.25   Longitude: -121.50\n"
        "   Weighed Stick Moistures Used:   Yes\n"
        "   SOW:       Use Only SR_SOW\n"
        "   WetFlag:   Use SR_WetFlag if WetFlag is Missing\n") +
        kRule + QStringLiteral("\n\n");
    EXPECT_EQ(Lines(Header(true, true, true)), Lines(expected));
}

TEST_F(ReportHeaderTest, AllSwitchesOffGiveOneLineEnd)
{
    // A station row exists, so the short output is due to the switches and not to missing data.
    AddStation(QStringLiteral("041001"), QStringLiteral("Cold Springs"));
    EXPECT_EQ(Header(false, false, false), QStringLiteral("\n"));
}

TEST_F(ReportHeaderTest, EmptyOptionsTableReadsAsAllSwitchesOff)
{
    m_p.Exec(QStringLiteral("DELETE FROM [vtlReportOptions]"));
    // Unlike in Header, the set is opened here, and the switches keep whatever an open on an empty
    // table leaves in them.
    CReportOptionsSet options(m_p.db());
    options.Open();
    EXPECT_TRUE(options.IsEOF());
    QString text;
    AppendReportHeader(options, &text, &m_ws);
    EXPECT_EQ(text, QStringLiteral("\n"));
}

TEST_F(ReportHeaderTest, NullArgumentsAppendNothing)
{
    CReportOptionsSet options(m_p.db());
    // With the three switches on, only the null working set can keep the text at "x".
    options.m_WorkingSet = options.m_AnnualFilter = options.m_SIGStation = 1;
    QString text = QStringLiteral("x");
    AppendReportHeader(options, &text, nullptr);
    FormatWorkingSetHeader(&text, nullptr);
    FormatStationDetailsHeader(&text, QStringLiteral("041001"), nullptr);
    EXPECT_EQ(text, QStringLiteral("x"));
    AppendReportHeader(options, nullptr, &m_ws); // no crash
}

TEST_F(ReportHeaderTest, StationLinesFollowTheCatalogueValues)
{
    // A wanted entry must equal a whole line, while an unwanted one is tested as the start of a
    // line. That way "Dormancy Date Used: " catches the line whatever date might follow. A null
    // entry skips its check. The stick cases show that NULL counts as Yes and only zero gives No.
    const struct
    {
        const char* name;
        const char* extra;
        const char* wanted;   // a line that must be there
        const char* unwanted; // a line that must not
    } cases[] = {
        {"UseStick null", "[UseStick] = NULL", "   Weighed Stick Moistures Used:   Yes",
         "   Weighed Stick Moistures Used:   No"},
        {"UseStick zero", "[UseStick] = 0", "   Weighed Stick Moistures Used:   No",
         "   Weighed Stick Moistures Used:   Yes"},
        {"dormancy used", "[UseDormant] = 1, [DormantJulian] = '1900-11-05 00:00:00'",
         "   Dormancy Date Used: 11/05", nullptr},
        {"dormancy off", "[UseDormant] = 0, [DormantJulian] = '1900-11-05 00:00:00'", nullptr,
         "   Dormancy Date Used: 11/05"},
        {"dormancy without date", "[UseDormant] = 1, [DormantJulian] = NULL", nullptr,
         "   Dormancy Date Used: "},
        {"longitude missing", "[LonDegrees] = NULL", "   Latitude:   44.25   Longitude: NA",
         nullptr},
    };
    for (const auto& c : cases) {
        // The row is rebuilt for each case, since the settings of the previous case would
        // otherwise still be in it.
        m_p.Exec(QStringLiteral("DELETE FROM [WxStation]"));
        AddStation(QStringLiteral("041001"), QStringLiteral("Cold Springs"),
                   QString::fromLatin1(c.extra));
        const QStringList lines = Lines(Details());
        if (c.wanted) {
            EXPECT_TRUE(lines.contains(QString::fromLatin1(c.wanted))) << c.name;
        }
        if (c.unwanted) {
            for (const QString& line : lines)
                EXPECT_FALSE(line.startsWith(QString::fromLatin1(c.unwanted))) << c.name;
        }
    }
}

TEST_F(ReportHeaderTest, StateOfWeatherLinesFollowTheOptionsRow)
{
    // Together with the other tests this fixes the mapping: 0 prints "if Missing", 1 prints "Use
    // Only", and a value outside these, such as 2 or 7, reads the same as having no row.
    const struct
    {
        int sow, wet; // -1: no row
        const char* sowLine;
        const char* wetLine;
    } cases[] = {
        {-1, -1, "   SOW:       Never Use SR_SOW", "   WetFlag:   Never Use SR_WetFlag"},
        {0, 1, "   SOW:       Use SR_SOW if SOW is Missing", "   WetFlag:   Use Only SR_WetFlag"},
        {2, 7, "   SOW:       Never Use SR_SOW", "   WetFlag:   Never Use SR_WetFlag"},
    };
    AddStation(QStringLiteral("041001"), QStringLiteral("Cold Springs"));
    for (const auto& c : cases) {
        m_p.Exec(QStringLiteral("DELETE FROM [vtlSowOptions]"));
        // For -1 the table stays empty, which is the case of a station without stored options.
        if (c.sow >= 0)
            AddSow(QStringLiteral("041001"), c.sow, c.wet);
        const QStringList lines = Lines(Details());
        const int at = lines.indexOf(QString::fromLatin1(c.sowLine));
        ASSERT_GE(at, 0) << c.sow;
        // value gives an empty string past the end of the list, so a missing wet flag line fails
        // the comparison instead of reading out of range.
        EXPECT_EQ(lines.value(at + 1), QString::fromLatin1(c.wetLine)) << c.sow;
    }
}

TEST_F(ReportHeaderTest, SigWithAQuoteListsItsMembersInTheMemberForm)
{
    // The group table stores the name without the "SIG - " prefix, so the prefix has to come off
    // and the quote has to survive the query for the members to be found.
    m_ws.m_SIGStation = QStringLiteral("SIG - Bob's Ridge");
    AddStation(QStringLiteral("041001"), QStringLiteral("Cold Springs"));
    AddStation(QStringLiteral("041002"), QStringLiteral("Bob's Lookout"), "[UseStick] = 0");
    AddSow(QStringLiteral("041002"), 1, 1);
    for (const char* id : {"041001", "041002"})
        m_p.Exec(QStringLiteral("INSERT INTO [vtlSIGCatalog] VALUES ('Bob''s Ridge','%1',1,1)")
                     .arg(QString::fromLatin1(id)));
    // The same station also belongs to another group. If the query ignored the group name, a third
    // block would appear and the count of 2 below would fail.
    m_p.Exec(QStringLiteral("INSERT INTO [vtlSIGCatalog] VALUES ('Other','041001',1,1)"));

    const QStringList lines = Lines(Header(true, false, true));
    EXPECT_EQ(lines.value(2), QStringLiteral("   SIG:     SIG - Bob's Ridge   "));
    EXPECT_EQ(lines.count(QStringLiteral("Station Details:")), 2);
    const int first = lines.indexOf(QStringLiteral(
        "   041001 Cold Springs           Fuel model: G   (Use 88?: Y)"));
    const int second = lines.indexOf(QStringLiteral(
        "   041002 Bob's Lookout          Fuel model: G   (Use 88?: Y)"));
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    // The member form has two spaces before the FM1000 value, where the single station form prints
    // it straight after the colon.
    EXPECT_EQ(lines.value(first + 3),
              QStringLiteral("   Start KBDI: 100  Start FM1000:  25  Avg. Precip: 18.50"));
    // Each member has its own stick and state-of-weather settings.
    EXPECT_EQ(lines.value(first + 7), QStringLiteral("   Weighed Stick Moistures Used:   Yes"));
    // Only 041002 has an options row, so 041001 falls back to "Never Use" while the second block
    // prints "Use Only".
    EXPECT_EQ(lines.value(first + 8), QStringLiteral("   SOW:       Never Use SR_SOW"));
    EXPECT_EQ(lines.value(second + 7), QStringLiteral("   Weighed Stick Moistures Used:   No"));
    EXPECT_EQ(lines.value(second + 8), QStringLiteral("   SOW:       Use Only SR_SOW"));
    // One closing rule after the last member, then the blank line.
    EXPECT_EQ(lines.mid(second + 10), (QStringList{kRule, QString(), QString()}));
}

TEST_F(ReportHeaderTest, SigWithoutMembersPrintsOnlyTheClosingRule)
{
    m_ws.m_SIGStation = QStringLiteral("SIG - Bob's Ridge");
    AddStation(QStringLiteral("041001"), QStringLiteral("Cold Springs"));
    // The station row is present but no group row names it, so it must not be printed.
    EXPECT_EQ(Details(), kRule + QLatin1Char('\n'));
}

TEST_F(ReportHeaderTest, MembershipMatchesTheNameCutToTwentyCharacters)
{
    // Without its prefix the name has 29 characters; the first 20 are "A Very Long Group Na",
    // exactly what the group row below holds.
    m_ws.m_SIGStation = QStringLiteral("SIG - A Very Long Group Name Indeed");
    AddStation(QStringLiteral("041001"), QStringLiteral("Cold Springs"));
    m_p.Exec(QStringLiteral(
        "INSERT INTO [vtlSIGCatalog] VALUES ('A Very Long Group Na','041001',1,1)"));
    EXPECT_TRUE(Lines(Details()).contains(
        QStringLiteral("   041001 Cold Springs           Fuel model: G   (Use 88?: Y)")));
}

TEST_F(ReportHeaderTest, StationWithoutCatalogueRowGetsAnEmptyBlock)
{
    // A row read before must not leak into the block of the missing one.
    AddStation(QStringLiteral("041001"), QStringLiteral("Cold Springs"));
    m_ws.m_SIGStation = QStringLiteral("SIG - Pair");
    // Both ids are members, but only 041001 has a station row. Its block comes first, so values
    // left over from it would show in the block of 049999.
    for (const char* id : {"041001", "049999"})
        m_p.Exec(QStringLiteral("INSERT INTO [vtlSIGCatalog] VALUES ('Pair','%1',1,1)")
                     .arg(QString::fromLatin1(id)));
    const QStringList lines = Lines(Details());
    const int at = lines.indexOf(
        QStringLiteral("   049999                        Fuel model:    (Use 88?: N)"));
    ASSERT_GE(at, 0) << Details().toStdString();
    // Numbers fall back to zero and dates to nothing. The offsets count from the station line: 2
    // is the class line, 3 the KBDI line and 6 the position line.
    EXPECT_EQ(lines.value(at + 2),
              QStringLiteral("   Slope class: 0   Climate class: 0   Greenup:    Freeze: "));
    EXPECT_EQ(lines.value(at + 3),
              QStringLiteral("   Start KBDI:   0  Start FM1000:  0  Avg. Precip: 0.00"));
    EXPECT_EQ(lines.value(at + 6), QStringLiteral("   Latitude:   0.00   Longitude: 0.00"));

    // Now the missing station is named directly rather than through a group; the name column is
    // still filled, with 20 blanks.
    m_ws.m_SIGStation = QStringLiteral("049999");
    EXPECT_EQ(Lines(Header(true, false, false)).value(2),
              QStringLiteral("   Station: 049999  - ") + QString(20, QLatin1Char(' ')));
}

TEST_F(ReportHeaderTest, NamesAreCutByCharactersNotBytes)
{
    // The cut after 20 characters falls on the H. Seven of those 20 letters take two bytes in
    // UTF-8, so a cut at 20 bytes would end the name earlier.
    AddStation(QStringLiteral("041001"), QStringLiteral("Sømåsøø Ærøskøbing Høj"));
    EXPECT_EQ(Lines(Header(true, false, false)).value(2),
              QStringLiteral("   Station: 041001  - Sømåsøø Ærøskøbing H"));
}

TEST(ReportText, FitTextPadsAndCutsWholeCharacters)
{
    // The fourth input holds a character of four UTF-8 bytes, which QString stores as two units.
    // At width 2 both units must be kept and only the b dropped, so width counts characters, not
    // units. The literal is split before the b because a hex escape would otherwise take it in as
    // another digit.
    const struct
    {
        QString in;
        int width;
        QString out;
    } cases[] = {
        {QStringLiteral("abc"), 5, QStringLiteral("abc  ")},
        {QStringLiteral("abcdef"), 3, QStringLiteral("abc")},
        {QStringLiteral("ééé"), 2, QStringLiteral("éé")},
        {QString::fromUtf8("a\xF0\x9F\x94\xA5" "b"), 2, QString::fromUtf8("a\xF0\x9F\x94\xA5")},
        {QString(), 2, QStringLiteral("  ")},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitText(c.in, c.width), c.out) << c.in.toStdString() << " " << c.width;
}

TEST_F(ReportHeaderTest, ReportKindsAreListedById)
{
    CReportsSet reports(m_p.db());
    // The sort order has to be set before Open, as it becomes part of the query.
    reports.m_strSort = QStringLiteral("[reportID]");
    reports.Open();
    EXPECT_EQ(reports.GetRecordCount(), 16);
    // Positions start at 1, so 16 is the last of the 16 rows, while the id found there is 15.
    reports.SetAbsolutePosition(16);
    EXPECT_EQ(reports.m_reportID, 15);
    EXPECT_EQ(reports.m_reportName, QStringLiteral("Fires/Analysis"));
}

} // namespace
