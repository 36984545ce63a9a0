/*
 * Checks two fire imports against a test database: the column-based RAW record and the
 * tilde-separated FWS short file. RawRecord fills 262 characters by column and lays them out as
 * four card lines or three longer ones, while FwsLine fills ten fields by index. Both test classes
 * use the regions and units made in RawFwsTest::SetUp, agency 1 for RAW and agency 5 for FWS.
 * Tests compare the returned count, the stored rows, the counters of created units and the newly
 * added log text. Where an import fails midway, Counts must be the same before and after.
 */
#include "import_fixture.h"

#include "exchange/FwsFireImport.h"
#include "exchange/RawFireImport.h"
#include "platform/feedback/Prompt.h"

#include <cstdio>
#include <map>

namespace {

using importtest::ImportDb;

// A RAW record: 262 blank columns with fields put at their columns. The
// default is fire 007 of region 03, unit 12, discovered 7/4/1999 10:30.
class RawRecord
{
public:
    RawRecord()
    {
        // Columns 1-2 hold the region, 3-4 the unit, 5-7 the fire number and 10 the cause.
        // Latitude and longitude are written as degrees, minutes and seconds: 453000 is 45.5, and
        // 1161500 is 116 + 15/60, stored as -116.25.
        Put(1, "0312007").Put(10, "2").Put(16, "   12.5").Put(71, "453000").Put(77, "1161500");
        // These three dates end up as Discovery, Contain and StrategyMet.
        Put(144, "199907041030").Put(192, "199907051200").Put(204, "199907061300");
        Put(228, "  Ridge Fire");
    }
    // Columns count from 1. Exactly text.size() characters are overwritten, so the record stays
    // 262 long as long as the text ends by column 262. A text shorter than its field leaves the
    // old tail standing: Put(5, "G1") turns 007 into G17.
    RawRecord& Put(int col, const std::string& text)
    {
        m_s.replace(static_cast<size_t>(col - 1), text.size(), text);
        return *this;
    }
    // As card images: 80, 80, 80 and 22 characters, the last line padded
    // with ignored text.
    std::string Card() const
    {
        return m_s.substr(0, 80) + "\r\n" + m_s.substr(80, 80) + "\r\n" + m_s.substr(160, 80) + "\r\n" +
               m_s.substr(240, 22) + std::string(58, '#') + "\r\n";
    }
    // Splits the record into 100, 100 and 62 characters with a bare \n, so it differs from Card in
    // line length and in line end.
    std::string ThreeLines() const
    {
        return m_s.substr(0, 100) + "\n" + m_s.substr(100, 100) + "\n" + m_s.substr(200, 62) + "\n";
    }
    const std::string& Str() const { return m_s; }

private:
    std::string m_s = std::string(262, ' ');
};

class RawFwsTest : public ImportDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        Exec(QStringLiteral("DELETE FROM Fires"));
        // The regions of agencies 1 and 5 are replaced so that the codes the tests use are known.
        // A region is found by the code at the start of its name: 03, O' and %_ for RAW records,
        // 40000 for FWS files.
        Exec(QStringLiteral("DELETE FROM FireRegions WHERE AgencyID IN (1, 5)"));
        Exec(QStringLiteral("INSERT INTO FireRegions VALUES (3, 1, '03 Southern'), (9, 1, 'O''Brien'), "
                            "(10, 1, '%_ wild'), (40, 5, '40000 Refuges'), (41, 5, '5000 short')"));
        // Unit names start with their code as well. The tests expect new units to be numbered from
        // 1301, right after the 1300 inserted here.
        Exec(QStringLiteral("INSERT INTO FireUnits VALUES (12, 3, '12 Ridge'), (1300, 40, '41580 Marsh')"));
        m_ctx.pDb = &m_db;
        m_ctx.pLog = m_log;
        m_ctx.pSink = &m_sink;
        m_ctx.pImported = &m_imported;
    }
    QString Raw(const std::string& text, const char* name = "f.raw")
    {
        return WriteFile(name, QByteArray::fromStdString(text));
    }
    long ImportRaw(const QString& path) { return ImportRawFile(m_ctx, path, 1, m_created); }
    // Rows come back in the order they were inserted, which is not necessarily file order for FWS
    // files. Query joins columns with | and rows with a semicolon.
    std::string Fires(const char* cols = "FireNumber")
    {
        return Query(QStringLiteral("SELECT %1 FROM Fires ORDER BY rowid").arg(QLatin1String(cols)));
    }
    // The log written since the last call.
    QString NewLog()
    {
        const QString all = Log();
        const QString added = all.mid(m_logSeen);
        m_logSeen = static_cast<int>(all.size());
        return added;
    }
    // Gives fires, units and subunits in that order; one test cuts off the part before the first |
    // to compare units and subunits alone.
    std::string Counts()
    {
        return Query(QStringLiteral("SELECT (SELECT COUNT(*) FROM Fires), (SELECT COUNT(*) FROM FireUnits), "
                                    "(SELECT COUNT(*) FROM FireSubunits)"));
    }

    FireImportContext m_ctx;
    CreatedUnits m_created;
    int m_logSeen = 0;
    ScriptedPrompt m_prompt;
    // Has to be declared after m_prompt: members are built in order and destroyed in reverse, so
    // the prompt it points to outlives it.
    ScopedPrompt m_usePrompt{&m_prompt};
};

TEST_F(RawFwsTest, RawLayoutsReadTheSameFire)
{
    const RawRecord r;
    // Same line lengths as a card image, but with bare \n, no padding and nothing after the last
    // character.
    const std::string full = r.Str().substr(0, 80) + "\n" + r.Str().substr(80, 80) + "\n" + r.Str().substr(160, 80) +
                             "\n" + r.Str().substr(240, 22); // no line end at all
    // In card layout a control character is skipped. Three card lines with their ends take 3 * 82
    // = 246 characters, so the tab sits at the start of the fourth line, and the \x7f follows ten
    // characters later. In the three-line layout \x01 replaces column 11 and must count as a
    // blank, or the columns after it would shift.
    const struct
    {
        const char* layout;
        std::string text;
    } cases[] = {
        {"card", r.Card()},
        {"three lines", r.ThreeLines()},
        {"empty lines first", "\r\n  \t\r\n\n" + r.Card()},
        {"last line without its end", full},
        {"card, control characters skipped", r.Card().substr(0, 246) + "\t" + r.Card().substr(246, 10) + "\x7f" +
                                                 r.Card().substr(256)},
        {"three lines, a control character left blank", r.Str().substr(0, 10) + "\x01" + r.Str().substr(11, 89) +
                                                            "\n" + r.Str().substr(100, 100) + "\n" +
                                                            r.Str().substr(200, 62)},
    };
    for (const auto& c : cases) {
        Exec(QStringLiteral("DELETE FROM Fires"));
        // The streamed NewLog runs only if the check fails, so on success the log text is still
        // there for the check after the loop.
        EXPECT_EQ(ImportRaw(Raw(c.text)), 0) << c.layout << NewLog().toStdString();
        // The fire number consists of the discovery day, agency, region, unit, 0 for no subunit
        // and the number from columns 5-7. The leading zero of 007 is kept.
        EXPECT_EQ(Fires("FireNumber, AgencyID, RegionID, UnitID, IFNULL(SubunitID,'null'), StatisticalCause, "
                        "TotalAcres, Latitude, Longitude, Discovery, Contain, StrategyMet, FireName"),
                  "19990704-1-3-12-0-007|1|3|12|null|2|12.5|45.5|-116.25|1999-07-04 10:30:00|"
                  "1999-07-05 12:00:00|1999-07-06 13:00:00|Ridge Fire")
            << c.layout;
        // Stays 1 in each round, so the import sets this count for the file rather than adding to
        // it.
        EXPECT_EQ(m_imported, 1) << c.layout;
    }
    const QString log = NewLog();
    EXPECT_TRUE(log.endsWith(QStringLiteral("Processed 1 fire records\n\tAppended 1 fire records.\n\tRejected 0 "
                                            "duplicate fire records.\n\tRejected 0 fire records for bad data.\n")))
        << log.toStdString();
}

TEST_F(RawFwsTest, RawRecordChecksInOrder)
{
    // Two days ahead at midnight is in the future at whatever hour the test runs. The date varies,
    // so its case looks just for the words Invalid date.
    const QString future = QString::fromStdString(
        (DateTime::GetCurrentTime() + DateTimeSpan(2, 0, 0, 0)).Format("%Y%m%d0000"));
    // The second case has an unknown region and a bad date and must report the region, which shows
    // that the region is checked first. Hour 25 and minute 61 make a date invalid too, though the
    // message shows the day alone. The text 1999022912 leaves the old minutes 30 in place.
    const struct
    {
        std::map<int, std::string> with;
        const char* log;
    } cases[] = {
        {{{1, "07"}}, "\tRecord Number 1, Unrecognized Region ID: '07'\n"},
        {{{1, "07"}, {144, "1999022912"}}, "\tRecord Number 1, Unrecognized Region ID: '07'\n"},
        {{{144, "19990229"}}, "\tRecord Number 1, Invalid date: 2/29/1999\n"},
        {{{144, "19991304"}}, "\tRecord Number 1, Invalid date: 13/4/1999\n"},
        {{{144, "19000704"}}, "\tRecord Number 1, Invalid date: 7/4/1900\n"},
        {{{144, "199907042561"}}, "\tRecord Number 1, Invalid date: 7/4/1999\n"},
        {{{144, future.toStdString()}}, "Invalid date"},
        {{{10, "8"}}, "\tRecord Number 1, invalid statistical cause: 8\n"},
        {{{10, "x"}}, "\tRecord Number 1, invalid statistical cause: x\n"},
    };
    // The reference table decides which causes are valid, so removing 8 turns it into an invalid
    // one.
    Exec(QStringLiteral("DELETE FROM refFStatisticalCause WHERE StatisticalCause = 8"));
    int n = 0;
    for (const auto& c : cases) {
        RawRecord bad;
        for (const auto& [col, text] : c.with)
            bad.Put(col, text);
        // A number of its own keeps this record from being a duplicate of an earlier round.
        // Following the bad record, it also shows that a rejection leaves the reader at the start
        // of the next one.
        const RawRecord good = RawRecord().Put(5, "G" + std::to_string(++n));
        EXPECT_EQ(ImportRaw(Raw(bad.Card() + good.Card())), 1) << c.log;
        const QString log = NewLog();
        EXPECT_TRUE(log.contains(QLatin1String(c.log))) << c.log << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Processed 2 fire records\n\tAppended 1 fire records.\n\tRejected 0 "
                                                "duplicate fire records.\n\tRejected 1 fire records for bad data.\n")))
            << log.toStdString();
    }
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "9"); // the good ones
}

TEST_F(RawFwsTest, RawBlankFieldsAndBareDates)
{
    RawRecord r;
    // Blank degrees with minutes present make a coordinate null. A blank size becomes 0.0, while
    // the blank cause, third date and name become null. A date with a blank time means midnight:
    // column 152 is where the time of the date at 144 begins, and the hour at column 200 is
    // blanked by the two spaces after 19990705.
    r.Put(10, " ").Put(16, std::string(9, ' ')).Put(71, "  3000").Put(77, "   1500").Put(192, "19990705  ")
        .Put(204, std::string(12, ' ')).Put(228, std::string(20, ' ')).Put(152, "    ");
    ASSERT_EQ(ImportRaw(Raw(r.Card())), 0) << NewLog().toStdString();
    EXPECT_EQ(Fires("IFNULL(StatisticalCause,'null'), TotalAcres, IFNULL(Latitude,'null'), IFNULL(Longitude,'null'), "
                    "Discovery, Contain, IFNULL(StrategyMet,'null'), IFNULL(FireName,'null')"),
              "null|0.0|null|null|1999-07-04 00:00:00|1999-07-05 00:00:00|null|null");
}

TEST_F(RawFwsTest, EmptyCauseTableRejectsEveryCause)
{
    Exec(QStringLiteral("DELETE FROM refFStatisticalCause"));
    // With no valid causes left, cause 2 is refused, but a blank one still passes because it is
    // stored as null and not looked up.
    EXPECT_EQ(ImportRaw(Raw(RawRecord().Card() + RawRecord().Put(5, "002").Put(10, " ").Card())), 1);
    EXPECT_TRUE(NewLog().contains(QStringLiteral("\tRecord Number 1, invalid statistical cause: 2\n")));
    EXPECT_EQ(Fires("FireNumber, IFNULL(StatisticalCause,'null')"), "19990704-1-3-12-0-002|null");
}

TEST_F(RawFwsTest, RawUnitsAndSubunitsAreAddedOncePerCode)
{
    // Codes are normalised before they are looked up. Unit "7 " is stored right-aligned as " 7",
    // while subunits "5 " and " 5" both become "05". A subunit belongs to its unit, so 05 is added
    // once under 1301 and once under 1302.
    const RawRecord a = RawRecord().Put(3, "45").Put(5, "001");
    const RawRecord b = RawRecord().Put(3, "45").Put(5, "002").Put(8, "5 ");
    const RawRecord c = RawRecord().Put(3, "7 ").Put(5, "003").Put(8, " 5");
    const RawRecord d = RawRecord().Put(3, "7 ").Put(5, "004");
    ASSERT_EQ(ImportRaw(Raw(a.Card() + b.Card() + c.Card())), 0);
    // The second file must find the units and subunits of the first. Record d is new and b is not,
    // which gives one appended and one duplicate.
    ASSERT_EQ(ImportRaw(Raw(d.Card() + b.Card(), "g.raw")), 0); // b again: a duplicate
    const std::string units = Query(QStringLiteral("SELECT UnitID, Name FROM FireUnits WHERE UnitID > 1300 ORDER BY UnitID"));
    EXPECT_EQ(units, "1301|45 Unknown;1302| 7 Unknown");
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*), MIN(Name) FROM FireSubunits WHERE UnitID IN (1301, 1302)")),
              "2|05 Unknown");
    // The fifth part is the subunit's ID, not its code: 43 and 44 are two different rows named 05
    // Unknown.
    EXPECT_EQ(Fires("FireNumber"), "19990704-1-3-1301-0-001;19990704-1-3-1301-43-002;19990704-1-3-1302-44-003;"
                                   "19990704-1-3-1302-0-004");
    EXPECT_EQ(m_created.units, 2);
    EXPECT_EQ(m_created.subunits, 2);
    const QString log = NewLog();
    EXPECT_EQ(log.count(QStringLiteral("Added New Unit")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("\tRecord Number 1, Added New Unit: '45 Unknown'\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tRecord Number 3, Added New Unit: ' 7 Unknown'\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tRecord Number 2, Added New SubUnit: '05 Unknown'\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Processed 2 fire records\n\tAppended 1 fire records.\n\tRejected 1 "
                                            "duplicate fire records.\n\tRejected 0 fire records for bad data.\n")))
        << log.toStdString();
}

TEST_F(RawFwsTest, RawCodesWithQuotesAndWildcardsAreText)
{
    // Quotes, % and _ have meaning in SQL text and in LIKE patterns. Region %x must stay unknown;
    // with % taken as a wildcard it would match some region name.
    const RawRecord quote = RawRecord().Put(1, "O'").Put(3, "'%").Put(8, "_'");
    const RawRecord wild = RawRecord().Put(1, "%_").Put(3, "%_").Put(5, "002");
    const RawRecord percent = RawRecord().Put(1, "%x").Put(5, "003");
    EXPECT_EQ(ImportRaw(Raw(quote.Card() + wild.Card() + percent.Card())), 1);
    EXPECT_EQ(Query(QStringLiteral("SELECT RegionID, Name FROM FireUnits WHERE RegionID IN (9, 10) ORDER BY UnitID")),
              "9|'%;10|%_");
    EXPECT_EQ(Query(QStringLiteral("SELECT Name FROM FireSubunits ORDER BY SubunitID DESC LIMIT 1")), "_'");
    EXPECT_TRUE(NewLog().contains(QStringLiteral("Record Number 3, Unrecognized Region ID: '%x'")));
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "2");
}

// Markers in unit and subunit codes are text: each code is added once, and
// the next file finds them.
TEST_F(RawFwsTest, RawCodesHoldingMarkersAreAddedOnce)
{
    auto file = [](int first) {
        // QString::arg replaces %1, %3 and %4, so a code put into a text early could be changed by
        // a later argument. The codes are used crosswise for units and subunits to bring that out.
        const char* codes[][2] = {{"%1", "%3"}, {"%3", "%4"}, {"%4", "%1"}};
        std::string text;
        for (const auto& c : codes) {
            // Room for three digits and the closing zero, the width of the number field. The
            // counter first is the lambda's own copy, so file(1) gives 001 to 003 and file(4)
            // gives 004 to 006.
            char number[4];
            std::snprintf(number, sizeof number, "%03d", first++);
            text += RawRecord().Put(3, c[0]).Put(5, number).Put(8, c[1]).Card();
        }
        return text;
    };
    ASSERT_EQ(ImportRaw(Raw(file(1))), 0) << NewLog().toStdString();
    const std::string counts = Counts();
    const std::string units = Query(QStringLiteral("SELECT UnitID, Name FROM FireUnits WHERE UnitID > 1300 ORDER BY UnitID"));
    EXPECT_EQ(units, "1301|%1;1302|%3;1303|%4");
    ASSERT_EQ(ImportRaw(Raw(file(4), "g.raw")), 0) << NewLog().toStdString();
    // The second file has new fire numbers but the same codes, so the units must be unchanged.
    EXPECT_EQ(Query(QStringLiteral("SELECT UnitID, Name FROM FireUnits WHERE UnitID > 1300 ORDER BY UnitID")), units);
    // The part after the first | holds units and subunits; the fire count in front of it has grown
    // from 3 to 6.
    EXPECT_EQ(Query(QStringLiteral("SELECT (SELECT COUNT(*) FROM FireUnits), (SELECT COUNT(*) FROM FireSubunits)")),
              counts.substr(counts.find('|') + 1));
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "6");
    EXPECT_EQ(m_created.units, 3);
    EXPECT_EQ(m_created.subunits, 3);
}

// The text with the given line (from 1) made longer.
std::string Lengthened(const std::string& text, int line, size_t extra)
{
    size_t at = 0;
    // The line must exist and end in \n. If find fails it returns npos, and adding 1 wraps to 0,
    // which would start again at the first line.
    for (int i = 1; i < line; ++i)
        at = text.find('\n', at) + 1;
    size_t end = text.find('\n', at);
    // The extra characters go in front of the \r, so the line end stays a complete \r\n.
    if (end > at && text[end - 1] == '\r')
        --end;
    return text.substr(0, end) + std::string(extra, 'X') + text.substr(end);
}

TEST_F(RawFwsTest, RawOverlongLinesRejectOneRecordAndKeepStep)
{
    const RawRecord a = RawRecord().Put(5, "001"), b = RawRecord().Put(5, "002"), c = RawRecord().Put(5, "003");
    // Line 8 completes b: 300 characters, read as one line whose rest is
    // dropped, so c still starts on line 9.
    EXPECT_EQ(ImportRaw(Raw(Lengthened(a.Card() + b.Card() + c.Card(), 8, 220))), 1);
    EXPECT_TRUE(NewLog().contains(QStringLiteral("\tError: Line Number 8, line longer than 261 characters\n")));
    EXPECT_EQ(Fires(), "19990704-1-3-12-0-001;19990704-1-3-12-0-003");

    // Records a and c are read again below and would otherwise be duplicates.
    Exec(QStringLiteral("DELETE FROM Fires"));
    EXPECT_EQ(ImportRaw(Raw(Lengthened(a.ThreeLines() + b.ThreeLines() + c.ThreeLines(), 5, 10))), 1);
    EXPECT_TRUE(NewLog().contains(QStringLiteral("\tError: Line Number 5, line longer than 109 characters\n")));
    EXPECT_EQ(Fires(), "19990704-1-3-12-0-001;19990704-1-3-12-0-003");
}

TEST_F(RawFwsTest, RawFilesThatEndEarlyOrAreNotText)
{
    const RawRecord a;
    // 170 characters are two full card lines of 82 with their ends and 6 characters of the third.
    // The unfinished record counts as processed and as an error.
    const std::string cut = a.Card() + RawRecord().Put(5, "002").Card().substr(0, 170);
    EXPECT_EQ(ImportRaw(Raw(cut)), 1);
    QString log = NewLog();
    EXPECT_TRUE(log.contains(QStringLiteral("\tRecord Number 2, incomplete record at end of file\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Processed 2 fire records\n\tAppended 1")));
    // Record a is already stored, so it is a duplicate here, which does not count as an error in
    // the returned value.
    EXPECT_EQ(ImportRaw(Raw(a.Card() + "   \r\n\r\n", "blank.raw")), 0); // trailing blanks are no record

    const std::string before = Counts();
    const QString missing = m_dir.filePath(QStringLiteral("missing.raw"));
    EXPECT_EQ(ImportRaw(missing), 1);
    EXPECT_TRUE(NewLog().contains(QStringLiteral("Error opening %1 as input\n").arg(missing)));
    // The literals are split because a 0 after \xFE would extend the hex escape, and a 3 after \0
    // would become part of an octal one. The length is given because of the zero bytes.
    EXPECT_EQ(ImportRaw(WriteFile("u16.raw", QByteArray("\xFF\xFE" "0\0" "3\0", 6))), 1);
    EXPECT_TRUE(NewLog().contains(QStringLiteral("not a text file")));
    EXPECT_EQ(Counts(), before);
}

TEST_F(RawFwsTest, RawFailureMidwayLeavesProjectUnchanged)
{
    const std::string before = Counts();
    // The number field has three columns, hence BOO.
    Exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON Fires WHEN NEW.FireNumber LIKE '%BOO' "
                        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    const QString path = Raw(RawRecord().Put(3, "45").Card() + RawRecord().Put(5, "BOO").Put(8, "3").Card());
    EXPECT_EQ(ImportRaw(path), 1);
    EXPECT_EQ(Counts(), before);
    EXPECT_EQ(m_created.units, 0);
    EXPECT_EQ(m_created.subunits, 0);
    QString log = NewLog();
    EXPECT_TRUE(log.contains(QStringLiteral("\tError: Line Number 8, disk says no\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("File %1 was not imported.\n").arg(path)));
    // The trigger is dropped so that the next run can end by cancelling and not by the same
    // failure.
    Exec(QStringLiteral("DROP TRIGGER boom"));

    m_sink.m_bArmed = true; // cancels at once
    EXPECT_EQ(ImportRaw(path), kFireImportCancelled);
    EXPECT_EQ(Counts(), before);
    EXPECT_EQ(m_created.units, 0);
    EXPECT_TRUE(NewLog().contains(QStringLiteral("****** Import Cancelled by user. **********")));
    // A cancelled import has to close its transaction as well, or later work on this connection
    // would still be inside it.
    EXPECT_FALSE(m_db.InTransaction());
}

// ---- FWS short files

const char kFwsHeader[] = "ORGCODE~UNITIDENTIFIER~FIRENAME~FIRENUM~FIRESUBTYPE~IGNITIONCAUSE~DISCOVERYDATETIME~"
                          "LATITUDE~LONGITUDE~TOTALACRES";

// A FWS record with fields (numbered from 0) replaced.
std::string FwsLine(const std::map<int, std::string>& with = {})
{
    // Field 0 is the organisation code: 41580 belongs to region 40000 and unit 1300. The spaces
    // around the name are there to be trimmed.
    std::vector<std::string> f = {"41580", "FWS-41580", " Marsh Fire ", "F-1", "11", "2",
                                  "7/15/2005 14:30", "45.25", "-120.5", "12.5"};
    for (const auto& [k, v] : with)
        f[static_cast<size_t>(k)] = v;
    std::string s;
    for (size_t i = 0; i < f.size(); ++i)
        s += (i ? "~" : "") + f[i];
    return s;
}

class FwsTest : public RawFwsTest
{
protected:
    QString Fws(const std::vector<std::string>& lines, const char* name = "f.txt")
    {
        std::string text = std::string(kFwsHeader) + "\r\n";
        for (const std::string& l : lines)
            text += l + "\r\n";
        return WriteFile(name, QByteArray::fromStdString(text));
    }
    long Import(const QString& path) { return ImportFwsShortFile(m_ctx, path, m_filter, m_created); }
    // Unchanged, the filter takes type 11 and leaves out 12 and 17, as the first test shows.
    FireTypeFilter m_filter;
};

TEST_F(FwsTest, StagesChosenTypesAndCountsTheRest)
{
    // The five records are one plain fire, two of unselected types, one with blank fields and one
    // with latitude 91. A cause made of spaces is stored as 1, whereas an empty one is refused in
    // RecordChecks.
    const QString path = Fws({FwsLine(), FwsLine({{3, "F-2"}, {4, "12"}}), FwsLine({{3, "F-3"}, {4, "17"}}),
                              FwsLine({{3, "F-4"}, {7, ""}, {5, "   "}, {2, ""}}), FwsLine({{3, "F-5"}, {7, "91"}})});
    // The returned value counts the bad record but not the two unselected ones.
    EXPECT_EQ(Import(path), 1);
    EXPECT_EQ(Fires("FireNumber, AgencyID, RegionID, UnitID, IFNULL(SubunitID,'null'), StatisticalCause, Latitude, "
                    "Longitude, TotalAcres, Discovery, IFNULL(Contain,'null'), IFNULL(FireName,'null')"),
              "F-1|5|40|1300|null|2|45.25|-120.5|12.5|2005-07-15 14:30:00|null|Marsh Fire;"
              "F-4|5|40|1300|null|1|0.0|-120.5|12.5|2005-07-15 14:30:00|null|null");
    EXPECT_EQ(m_imported, 2);
    const QString log = NewLog();
    EXPECT_TRUE(log.startsWith(QStringLiteral("\n**********************************************\nImport File Name: %1\n"
                                              " FWS Short Format\n\tRecord Number 5, invalid LATITUDE: 91.000000\n"
                                              "Processed 5 fire records\n\tAppended 2 fire records.\n\tRejected 0 "
                                              "duplicate fire records.\n\tRejected 1 records for bad data.\n\tRejected "
                                              "2 records for unselected record type.\n")
                                   .arg(path)))
        << log.toStdString();

    m_filter.selected[1] = true; // 12
    // The totals add up to 5 again: F-2 is now appended, F-1 and F-4 are duplicates, F-5 is bad
    // and F-3 is still unselected.
    EXPECT_EQ(Import(path), 1);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "3");
    EXPECT_TRUE(NewLog().contains(QStringLiteral("Processed 5 fire records\n\tAppended 1 fire records.\n\tRejected 2 "
                                                 "duplicate fire records.\n\tRejected 1 records for bad data.\n"
                                                 "\tRejected 1 records for unselected record type.\n")));
}

TEST_F(FwsTest, RecordChecks)
{
    // The last minute of tomorrow is in the future whatever the time of day.
    const std::string tomorrow = (DateTime::GetCurrentTime() + DateTimeSpan(1, 0, 0, 0)).Format("%m/%d/%Y 23:59");
    // Checks of content count records without the header, so they say Record Number 1; length
    // checks count file lines and say Line Number 2. The region is the first digit of the code
    // followed by 0000, so 71580 looks for 70000. In the last case the fields of 70 characters are
    // within 79, but the whole line has 190, above the limit of 158.
    const struct
    {
        std::map<int, std::string> with;
        const char* log;
    } cases[] = {
        {{{0, ""}}, "\tRecord Number 1, could not read UNIT\n"},
        {{{3, ""}}, "\tRecord Number 1, could not read FIRENUM\n"},
        {{{5, ""}}, "\tRecord Number 1, could not read IGNITIONCAUSE\n"},
        {{{6, ""}}, "\tRecord Number 1, could not read DISCOVERYDATETIME\n"},
        {{{6, "15.07.2005"}}, "\tRecord Number 1, invalid date\n"},
        {{{6, tomorrow}}, "\tRecord Number 1, Date is in the furure!\n"},
        {{{7, "-90.5"}}, "\tRecord Number 1, invalid LATITUDE: -90.500000\n"},
        {{{8, "360.5"}}, "\tRecord Number 1, invalid LONGITUDE: 360.500000\n"},
        {{{9, "-0.1"}}, "\tRecord Number 1, invalid TOTALACRES: -0.100000\n"},
        {{{0, "71580"}}, "\tRecord Number 1, Unrecognized Region ID: '70000'\n"},
        {{{0, "'1580"}}, "\tRecord Number 1, Unrecognized Region ID: ''0000'\n"},
        {{{5, "8 "}}, "\tRecord Number 1, invalid statistical cause: 8\n"},
        {{{2, std::string(80, 'n')}}, "\tError: Line Number 2, field longer than 79 characters\n"},
        {{{0, std::string(16, '4')}}, "\tError: Line Number 2, ORGCODE longer than 15 characters\n"},
        {{{2, std::string(70, 'n')}, {1, std::string(70, 'u')}}, "\tError: Line Number 2, line longer than 158 characters\n"},
    };
    Exec(QStringLiteral("DELETE FROM refFStatisticalCause WHERE StatisticalCause = 8"));
    for (const auto& c : cases) {
        EXPECT_EQ(Import(Fws({FwsLine(c.with), FwsLine({{3, "OK"}})})), 1) << c.log;
        const QString log = NewLog();
        EXPECT_TRUE(log.contains(QLatin1String(c.log))) << c.log << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Processed 2 fire records\n"))) << c.log;
    }
    // The good line is the same in each round: stored once, then a duplicate. Had any bad record
    // been stored, it would show up here.
    EXPECT_EQ(Fires(), "OK");
}

TEST_F(FwsTest, ShortLinesLackTheirLastFields)
{
    // The first line ends before the type field, so it counts as unselected and not as an error.
    // Coordinates and size cut off at the end of a line become 0.0.
    EXPECT_EQ(Import(Fws({"41580~x~Fire", "41580~x~Fire~F-9~11~2~7/15/2005 14:30", "41580~x~~F-8~11~2~7/15/2005~1"})),
              0);
    EXPECT_TRUE(NewLog().contains(QStringLiteral("\tRejected 1 records for unselected record type.\n")));
    // F-9 comes first in the file but F-8 is stored first, so these rows do not keep the order of
    // the file.
    EXPECT_EQ(Fires("FireNumber, Latitude, Longitude, TotalAcres, Discovery, IFNULL(FireName,'null')"),
              "F-8|1.0|0.0|0.0|2005-07-15 00:00:00|null;F-9|0.0|0.0|0.0|2005-07-15 14:30:00|Fire");
}

TEST_F(FwsTest, WrongHeaderRefusesTheFile)
{
    for (const std::string& header : {std::string(kFwsHeader) + " ", QString::fromLatin1(kFwsHeader).toLower().toStdString(),
                                      std::string()}) {
        // The prompt collects messages across rounds; clearing it lets the check below prove that
        // one message appears per file.
        m_prompt.m_shown.clear();
        const QString path = WriteFile("h.txt", QByteArray::fromStdString(header + "\n" + FwsLine() + "\n"));
        EXPECT_EQ(Import(path), 1);
        // Ends the test if there is no message, since the next line reads element 0.
        ASSERT_EQ(m_prompt.m_shown.size(), 1u);
        EXPECT_EQ(m_prompt.m_shown[0].text.toStdString(), "Error. Incorrect Header for FWS Short format.");
        EXPECT_TRUE(NewLog().endsWith(QStringLiteral(" FWS Short Format\n\nError. Incorrect Header for FWS Short "
                                                     "format.\n")));
    }
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "0");
}

TEST_F(FwsTest, UnitsAreAddedOncePerOrgCode)
{
    // A short code is right-aligned to five characters, so 41 is stored as "   41", while 4158099
    // is kept whole and must not be taken for unit 41580. Repeated codes check that a unit added
    // earlier in the same file is found.
    const std::vector<std::string> lines = {
        FwsLine({{0, "41"}, {3, "A"}}),      FwsLine({{0, "41"}, {3, "B"}}),
        FwsLine({{0, "4158099"}, {3, "C"}}), FwsLine({{0, "4158099"}, {3, "D"}}),
        FwsLine({{0, "41581"}, {3, "E"}}),   FwsLine({{0, "41581"}, {3, "F"}, {5, "9"}})};
    EXPECT_EQ(Import(Fws(lines)), 0);
    // A second file must find the stored names again, including the padded one.
    EXPECT_EQ(Import(Fws({FwsLine({{0, "41"}, {3, "G"}}), FwsLine({{0, "4158099"}, {3, "H"}})}, "g.txt")), 0);
    EXPECT_EQ(Query(QStringLiteral("SELECT UnitID, Name FROM FireUnits WHERE RegionID = 40 ORDER BY UnitID")),
              "1300|41580 Marsh;1301|   41 Unknown;1302|4158099 Unknown;1303|41581 Unknown");
    EXPECT_EQ(Fires("UnitID"), "1301;1301;1302;1302;1303;1303;1301;1302");
    EXPECT_EQ(m_created.units, 3);
    EXPECT_EQ(NewLog().count(QStringLiteral("Added New Unit")), 3);
}

TEST_F(FwsTest, FailureMidwayLeavesProjectUnchanged)
{
    const std::string before = Counts();
    Exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON Fires WHEN NEW.FireNumber = 'BOOM' "
                        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    // The first line adds unit 41999 before the second one fails. The trigger can compare the
    // whole number because FWS files store FIRENUM as it stands.
    const QString path = Fws({FwsLine({{0, "41999"}}), FwsLine({{3, "BOOM"}})});
    EXPECT_EQ(Import(path), 1);
    EXPECT_EQ(Counts(), before);
    EXPECT_EQ(m_created.units, 0);
    EXPECT_TRUE(NewLog().contains(QStringLiteral("disk says no")));
}

} // namespace
