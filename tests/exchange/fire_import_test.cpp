/*
 * Feeds small text files to the NASF, WFMI and DOI unit code importers and compares the rows
 * stored, the value returned and the lines logged; the date, time and name helpers are tested
 * directly from tables of cases. FireImportTest prepares regions, units, states and the import
 * context, and WfmiTest and DoiTest add the rows their formats need. Most records start as a valid
 * line with a few columns replaced, so the outcome can be put down to those columns. The log grows
 * during a test, so checks that must see one run alone either reopen it or look past the length it
 * had before.
 */
#include "import_fixture.h"

#include "exchange/FireImport.h"
#include "exchange/ImportDates.h"
#include "platform/feedback/Prompt.h"

#include <map>

namespace {

using importtest::ImportDb;

// Order matters: NasfLine writes its values in this order, and the header test changes columns 1,
// 2, 10 and 14 by index.
const std::vector<std::string> kNasfHeader = {
    "Local Incident ID", "Fire Discovery Date", "Incident Name", "Fire Discovery Time", "Fire Containment Date",
    "Fire Containment Time", "Fire Reporting Agency Unit ID", "District", "Latitude", "Longitude", "Cause Code",
    "Total Acres Burned", "State", "State FIPS", "County", "County FIPS"};

std::string Joined(const std::vector<std::string>& v, const char* sep = ",")
{
    // Puts the separator before each item but the first, so an empty list gives an empty string.
    // Nothing is quoted: a value that contains the separator would split into two fields.
    std::string s;
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? sep : "") + v[i];
    return s;
}

// A NASF record: a valid fire of Zedland's county 63 Jefferson, with the
// given columns replaced.
std::string NasfLine(const std::map<std::string, std::string>& with = {})
{
    std::map<std::string, std::string> v = {
        {"Local Incident ID", "INC1"}, {"Fire Discovery Date", "7/15/2005"}, {"Incident Name", "Ridge"},
        {"Fire Discovery Time", "0930"}, {"Fire Containment Date", "2005-07-16"},
        {"Fire Containment Time", "1415"}, {"Cause Code", "2"}, {"Total Acres Burned", "12.5"},
        {"State", "ZZ"}, {"County", "Jefferson"}, {"County FIPS", "063"}, {"Latitude", "44.5"},
        {"Longitude", "-121.25"}};
    // A replacement under a name that is not in kNasfHeader is dropped without notice, because the
    // loop below asks for the header's names alone. A misspelt column therefore leaves the record
    // valid.
    for (const auto& [k, x] : with)
        v[k] = x;
    std::vector<std::string> fields;
    // Columns without a default, such as District and State FIPS, come out empty, since operator[]
    // on the map creates an empty string for them.
    for (const std::string& c : kNasfHeader)
        fields.push_back(v[c]);
    return Joined(fields);
}


// Base of the NASF, WFMI and DOI tests. It empties Fires and refDOIUnits and replaces the regions
// of agency 6, so row counts and ids in the tests are exact.
class FireImportTest : public ImportDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        Exec(QStringLiteral("DELETE FROM Fires"));
        Exec(QStringLiteral("DELETE FROM refDOIUnits"));
        Exec(QStringLiteral("DELETE FROM FireRegions WHERE AgencyID = 6"));
        // The doubled blanks in the second name are deliberate: the DOI test checks at its end
        // that this name is still stored as written.
        Exec(QStringLiteral("INSERT INTO FireRegions VALUES (160, 6, 'ZZ Zedland'), (161, 6, 'YY  Old  Yland')"));
        Exec(QStringLiteral("DELETE FROM refState WHERE State IN ('ZZ', 'YY')"));
        Exec(QStringLiteral("INSERT INTO refState (State, StateName) VALUES ('ZZ', 'Zedland'), ('YY', 'Yland')"));
        // Unit names begin with the county's FIPS number without leading zeros, so FIPS 063 has to
        // find '63 Jefferson'. That name exists in both regions, as 600 and 610, so a lookup that
        // ignored the region could pick the wrong one.
        Exec(QStringLiteral("INSERT INTO FireUnits VALUES (600, 160, '63 Jefferson'), (601, 160, '5 St. Louis'), "
                            "(602, 160, '7 O''Brien'), (610, 161, '63 Jefferson')"));
        m_ctx.pDb = &m_db;
        // This is a copy of the file pointer. A test that reopens the log must set it again.
        m_ctx.pLog = m_log;
        m_ctx.pSink = &m_sink;
        m_ctx.pImported = &m_imported;
    }
    QString Nasf(const std::vector<std::string>& lines, const char* name = "nasf.csv")
    {
        return WriteFile(name, QByteArray::fromStdString(Joined(kNasfHeader) + "\r\n" + Joined(lines, "\r\n") + "\r\n"));
    }
    // Nulls are shown as 'null' to tell them from empty text, and ordering by rowid lists the
    // fires as they were inserted.
    std::string Fires(const char* cols = "FireNumber, RegionID, UnitID, IFNULL(SubunitID,'null'), FireName, "
                                         "StatisticalCause, Discovery, IFNULL(Contain,'null')")
    {
        return Query(QStringLiteral("SELECT %1 FROM Fires ORDER BY rowid").arg(QLatin1String(cols)));
    }
    FireImportContext m_ctx;
};

TEST(ImportDates, ReadsFixedFormatsOnly)
{
    struct Case
    {
        const char* text;
        const char* stored; // "" when refused
    } cases[] = {
        {"7/15/2005", "2005-07-15 00:00:00"},      {"2005-07-15", "2005-07-15 00:00:00"},
        {" 12/31/1999 ", "1999-12-31 00:00:00"},   {"2005-07-15T14:30", "2005-07-15 14:30:00"},
        {"7/15/2005 2:05:09 PM", "2005-07-15 14:05:09"}, {"7/15/2005 12:00 AM", "2005-07-15 00:00:00"},
        {"2/30/2005", ""},  {"15.07.2005", ""}, {"7/15/05x", ""}, {"", ""}, {"2005-07-15 25:00", ""},
        {"7/15/2005 13:00 PM", ""}, {"20050715", ""},
    };
    // Blanks around a date are accepted and a time is optional: 2:05:09 PM gives 14:05:09 and
    // 12:00 AM gives 00:00. Days that do not exist (2/30), hour 25, 13:00 PM, text left after the
    // date and eight bare digits are refused.
    for (const Case& c : cases) {
        DateTime d;
        const bool ok = ParseImportDate(c.text, d);
        // The date is formatted only when the parse succeeded; a refusal becomes "", which is what
        // the table holds for it.
        EXPECT_EQ(ok ? d.Format("%Y-%m-%d %H:%M:%S") : std::string(), c.stored) << c.text;
    }
}

TEST(NasfTimeRule, HourAndMinuteByLength)
{
    // The length of the text decides. One or two digits are an hour, so 7 is 7:00, while 25 comes
    // out as 13:00. Four digits are hour and minute; in 0975 the minute is out of range and
    // becomes 0. Three or six digits give 0:00, and 12:30, being five characters, keeps its hour
    // alone.
    struct Case
    {
        const char* text;
        int hour, minute;
    } cases[] = {{"", 0, 0},     {"7", 7, 0},      {"25", 13, 0},   {"930", 0, 0},  {"0930", 9, 30},
                 {"0975", 9, 0}, {"12:30", 12, 0}, {"123456", 0, 0}, {"1", 1, 0},   {"2359", 23, 59}};
    for (const Case& c : cases) {
        // Starting from -1 shows whether both values are set even for empty text, where 0 is
        // expected.
        int h = -1, m = -1;
        NasfTime(c.text, h, m);
        EXPECT_EQ(h, c.hour) << c.text;
        EXPECT_EQ(m, c.minute) << c.text;
    }
}

TEST_F(FireImportTest, NasfStagesMergesAndLogsInOrder)
{
    const QString path = WriteFile(
        "n.csv", QByteArray::fromStdString("comment one\ncomment two\n" + Joined(kNasfHeader) + "\n" +
                                           NasfLine({{"Incident Name", "Smith; Jones Ranch Road Fire Complex"},
                                                     {"Cause Code", "12"}}) +
                                           "\n" + NasfLine({{"Fire Containment Date", ""}, {"Latitude", ""}, {"Cause Code", "13"},
                                                     {"Incident Name", "Smith; Jones Ranch Road Fire Complex"}}) +
                                           "\n" + NasfLine({{"Cause Code", "14"}}) + "\nshort,line\n" +
                                           NasfLine({{"Local Incident ID", "O'Brien-2"}, {"County", "O'Brien"},
                                                     {"County FIPS", "7"}, {"State", "Zedland"}})));
    // The one error is cause 14. The short line is logged as a warning and does not count.
    EXPECT_EQ(ImportNasfFile(m_ctx, path), 1);
    EXPECT_EQ(Fires(),
              "20050715-6-160-600-0-INC1|160|600|null|Smith, Jones Ranch Road F|9|2005-07-15 09:30:00|2005-07-16 14:15:00;"
              "20050715-6-160-602-0-O'Brien-2|160|602|null|Ridge|2|2005-07-15 09:30:00|2005-07-16 14:15:00");
    EXPECT_EQ(Query(QStringLiteral("SELECT IFNULL(Latitude,'null'), TotalAcres FROM Fires ORDER BY rowid")),
              "44.5|12.5;44.5|12.5");
    // The position in the log proves the order: bad records first, then the short line, then the
    // summary. The 3 processed are the 2 appended and 1 updated; the rejected one is counted
    // apart. indexOf gives -1 for a missing text, which the comparisons also catch.
    const QString log = Log();
    const int rejected = log.indexOf(QStringLiteral("\tRecord Number 6, Invalid field: Statistical Cause Code'14'.\n"));
    const int warning = log.indexOf(QStringLiteral("Warning, line 7 has too few fields, skipping record\n"));
    const int summary = log.indexOf(QStringLiteral("Processed 3 fire records :\n\tAppended 2 records.\n\tUpdated 1 "
                                                   "existing records.\n\tRejected 1 records for bad data.\n"));
    EXPECT_TRUE(rejected > 0 && warning > rejected && summary > warning) << log.toStdString();
    EXPECT_EQ(m_imported, 2); // the two rows of Fires written
    // The import must not leave its temporary table behind in the project database.
    EXPECT_FALSE(TempFireTableExists(m_db));
}

TEST_F(FireImportTest, NasfRecordChecks)
{
    // The last two rows test the limits: a field of 250 characters is one too many, and a name of
    // 4100 makes the whole line longer than 4095, which is reported as a line error instead of a
    // field error.
    struct Case
    {
        std::map<std::string, std::string> with;
        const char* log;
    } cases[] = {
        {{{"Fire Discovery Date", "15.7.2005"}}, "\tRecord Number 2, Discovery date is not valid.\n"},
        {{{"Fire Discovery Date", "1/1/2999"}}, "\tRecord Number 2, Discovery Date/Time is not valid (future): 1/1/2999\n"},
        {{{"Total Acres Burned", ""}}, "\tRecord Number 2, Missing required field: Final Fire Acre Quantity.\n"},
        {{{"Cause Code", ""}}, "\tRecord Number 2, Missing required field: Statistical Cause Code.\n"},
        {{{"Cause Code", "0"}}, "\tRecord Number 2, Invalid field: Statistical Cause Code'0'.\n"},
        {{{"Fire Containment Date", "2/31/2005"}}, "\tRecord Number 2, Fire Containment Date is not valid.\n"},
        {{{"Fire Containment Date", "1/1/2999"}},
         "\tRecord Number 2, Fire Containment Date/Time is not valid (future): 1/1/2999\n"},
        {{{"Local Incident ID", ""}}, "\tRecord Number 2, Missing required field: Local Incident ID.\n"},
        {{{"County", ""}, {"County FIPS", ""}}, "\tRecord Number 2, Missing County and County FIPS\n"},
        {{{"State", ""}}, "\tRecord Number 2, Invalid state\n"},
        {{{"State", "QQ"}}, "\tRecord Number 2, Invalid Region for state: \n"},
        {{{"State", "Atlantis"}}, "\tRecord Number 2, Invalid Region for state: Atlantis\n"},
        {{{"County", "Nowhere"}, {"County FIPS", "099"}}, "\tRecord Number 2, Invalid County (Nowhere) or FIPS (99)\n"},
        {{{"County", "Jefferson"}, {"County FIPS", "000"}}, "\tRecord Number 2, Invalid County () or FIPS (0)\n"},
        {{{"Local Incident ID", std::string(250, 'x')}}, "\tError: Line Number 2, field longer than 249 characters\n"},
        {{{"Incident Name", std::string(4100, 'x')}}, "\tError: Line Number 2, line longer than 4095 characters\n"},
    };
    for (const Case& c : cases) {
        // Opening with "w" empties the log, so a message from an earlier case cannot satisfy this
        // one. The old pointer is invalid once closed, so the context has to be given the new one
        // before the import runs.
        std::fclose(m_log);
        m_log = std::fopen(m_logPath.toLocal8Bit().constData(), "w");
        m_ctx.pLog = m_log;
        EXPECT_EQ(ImportNasfFile(m_ctx, Nasf({NasfLine(c.with), NasfLine({{"Local Incident ID", "OK"}})})), 1)
            << c.log;
        EXPECT_TRUE(Log().contains(QLatin1String(c.log))) << c.log << Log().toStdString();
    }
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "1"); // the good line, updated each time
}

TEST_F(FireImportTest, NasfUnitLookupsByFipsAndCounty)
{
    // Either the FIPS number or the county name is enough. With both, a FIPS number that matches
    // wins over an unknown county: Nowhere with 5 still finds unit 601. An empty county is found
    // by 63, and O'Brien by name, apostrophe included.
    struct Case
    {
        const char* county;
        const char* fips;
        const char* unit;
    } cases[] = {{"Jefferson", "063", "600"}, {"St. Louis", "005", "601"}, {"Jefferson", "", "600"},
                 {"", "63", "600"},           {"Nowhere", "5", "601"},     {"O'Brien", "", "602"}};
    int n = 0;
    for (const Case& c : cases) {
        // A new id per case gives each its own fire; with a shared id the later cases could update
        // the first row and the query would find more than one meaning in it.
        const std::string id = "L" + std::to_string(++n);
        ASSERT_EQ(ImportNasfFile(m_ctx, Nasf({NasfLine({{"Local Incident ID", id}, {"County", c.county},
                                                        {"County FIPS", c.fips}})})),
                  0)
            << c.county << Log().toStdString();
        // In the pattern the first % is an SQL wildcard and %1 is the place Qt fills, which gives
        // '%-L1' for the first case.
        EXPECT_EQ(Query(QStringLiteral("SELECT UnitID FROM Fires WHERE FireNumber LIKE '%-%1'").arg(QString::fromStdString(id))),
                  c.unit)
            << c.county;
    }
}

TEST_F(FireImportTest, NasfUpdatesStoredFireKeepingItsDiscoveryAndValues)
{
    // The stored number ends in lower case inc1 while the file has INC1, so the row is updated
    // only if the comparison ignores case. The discovery of 2001 differs from the day in the
    // number, to show which of the two survives.
    Exec(QStringLiteral("INSERT INTO Fires (AgencyID, RegionID, UnitID, FireNumber, Discovery, FireName, "
                        "Latitude, SubunitID) VALUES (6, 160, 600, '20050715-6-160-600-0-inc1', "
                        "'2001-01-01 00:00:00', 'Old', 40.0, 3)"));
    ASSERT_EQ(ImportNasfFile(m_ctx, Nasf({NasfLine({{"Latitude", ""}, {"Incident Name", "New"}})})), 0);
    // The name comes from the file. The empty latitude leaves 40.0 in place, subunit 3 stays, and
    // the stored discovery is not replaced by the file's date.
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*), FireName, Latitude, SubunitID, Discovery FROM Fires")),
              "1|New|40.0|3|2001-01-01 00:00:00");
    EXPECT_TRUE(Log().contains(QStringLiteral("Appended 0 records.\n\tUpdated 1 existing")));
}

TEST_F(FireImportTest, NasfHeaderAndFileRefusals)
{
    // Two columns get other accepted titles, one of them with blanks around it and in lower case,
    // and the file must still import without errors.
    std::vector<std::string> header = kNasfHeader;
    header[1] = "Fire Date";
    header[10] = " statistical cause code ";
    QString path = WriteFile("alt.csv", QByteArray::fromStdString(Joined(header) + "\n" + NasfLine() + "\n"));
    EXPECT_EQ(ImportNasfFile(m_ctx, path), 0);

    header = kNasfHeader;
    // The later column is erased first; the other way round, index 14 would point at County FIPS.
    header.erase(header.begin() + 14); // County
    header.erase(header.begin() + 2);  // Incident Name
    path = WriteFile("bad.csv", QByteArray::fromStdString(Joined(header) + "\n"));
    const QString before = Log();
    EXPECT_EQ(ImportNasfFile(m_ctx, path), kFireImportBadHeader);
    EXPECT_TRUE(Log().mid(before.size()).endsWith(QStringLiteral("\nError, field County not found in header\n")))
        << Log().toStdString();

    EXPECT_EQ(ImportNasfFile(m_ctx, m_dir.filePath(QStringLiteral("missing.csv"))), kFireImportCannotOpen);
    EXPECT_TRUE(Log().contains(QStringLiteral("Error opening %1 as input\n").arg(m_dir.filePath(QStringLiteral("missing.csv")))));
    // The length is given because the text contains zero bytes, which would otherwise end it after
    // the third byte. The FF FE mark at the start says UTF-16, and such a file is turned down with
    // the same code as one that cannot be opened.
    const QString utf16 = WriteFile("u16.csv", QByteArray("\xFF\xFEL\0o\0c\0", 8));
    EXPECT_EQ(ImportNasfFile(m_ctx, utf16), kFireImportCannotOpen);
    // The one fire is from the first file; none of the refused ones added a row.
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "1");
}

TEST_F(FireImportTest, NasfFailureMidwayLeavesProjectUnchanged)
{
    Exec(QStringLiteral("INSERT INTO Fires (AgencyID, RegionID, UnitID, FireNumber) VALUES (6, 160, 600, 'keep')"));
    // The trigger fails the insert of the second record, after a good first one. This shows that
    // the file is stored as a whole or not at all.
    Exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON Fires WHEN NEW.FireNumber LIKE '%BOOM' "
                        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    const QString path = Nasf({NasfLine(), NasfLine({{"Local Incident ID", "BOOM"}})});
    EXPECT_EQ(ImportNasfFile(m_ctx, path), 1);
    // Neither the good record nor the failing one is there; the row from before the import is
    // untouched.
    EXPECT_EQ(Query(QStringLiteral("SELECT FireNumber FROM Fires")), "keep");
    EXPECT_TRUE(Log().contains(QStringLiteral("disk says no"))) << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("File %1 was not imported.\n").arg(path)));
    Exec(QStringLiteral("DROP TRIGGER boom"));

    // The trigger is dropped first, so a cancelled import is the sole reason for the unchanged
    // table here. Cancelling has its own return code, apart from the error count.
    m_sink.m_trigger = QStringLiteral("x"); // cancels at once
    m_sink.m_bArmed = true;
    EXPECT_EQ(ImportNasfFile(m_ctx, path), kFireImportCancelled);
    EXPECT_EQ(Query(QStringLiteral("SELECT FireNumber FROM Fires")), "keep");
    EXPECT_TRUE(Log().contains(QStringLiteral("****** Import Cancelled by user. **********")));
}

// ---- WFMI

// A WFMI data line: FireID, agency, -, unit code, name, number, -, fire
// type, protection, start, -, second date, acres, cause, -, lat, lon.
std::string WfmiLine(const std::map<int, std::string>& with = {})
{
    // The last item contains bars of its own, so the finished line splits into more fields than
    // this list has. The readers must cope with extra fields at the end.
    std::vector<std::string> f = {"100001", "BLM",  "x", "USIDBOF", "Ridge Fire", "F-1", "", "1", "1",
                                  "07/15/2005 14:30", "", "07/16/2005 08:00", "3.5", "2", "", "43.5", "-116.2",
                                  "", "", "", "", "tail|with|bars"};
    // Keys are column numbers from 1 and must lie in 1 to 22, the size of the list; others would
    // write outside it. Column 8 is the fire type, 10 the start and 14 the cause.
    for (const auto& [k, v] : with)
        f[static_cast<size_t>(k - 1)] = v;
    return Joined(f, "|");
}

// Adds the one known unit, IDBOF, as agency 2, region 11, unit 700, and cuts the list of causes to
// 1 and 2, so that cause 9 is invalid.
class WfmiTest : public FireImportTest
{
protected:
    void SetUp() override
    {
        FireImportTest::SetUp();
        Exec(QStringLiteral("INSERT INTO refDOIUnits VALUES ('IDBOF', 2, 11, 700, 0)"));
        Exec(QStringLiteral("DELETE FROM refFStatisticalCause"));
        Exec(QStringLiteral("INSERT INTO refFStatisticalCause (StatisticalCause) VALUES (1), (2)"));
    }
    // Two heading lines come first, and record numbers in the log start at 1 with the first data
    // line. The trailer line is not counted as a record.
    QString Wfmi(const std::vector<std::string>& lines, const char* name = "w.txt")
    {
        return WriteFile(name, QByteArray::fromStdString("Export Name: fires|PCHA 2005|x\nFireID|Agency|...\n" +
                                                          Joined(lines, "\n") + "\ntrailer line\n"));
    }
    ScriptedPrompt m_prompt;
    ScopedPrompt m_usePrompt{&m_prompt};
};

// The long fire number shows that the limit applies to the composed number: 40 characters would
// fit in 50, but "20050715-2-11-700-0-" adds 20 and makes 60. For unit codes the US prefix goes
// first, so US alone leaves no code and USIDBOFXX leaves seven characters, one too many.
TEST_F(WfmiTest, RecordOutcomes)
{
    struct Case
    {
        std::map<int, std::string> with;
        const char* log; // nullptr: skipped silently
    } cases[] = {
        {{{8, "1"}, {9, "2"}}, nullptr},
        {{{8, "1"}, {9, "7"}}, nullptr},
        {{{9, ""}}, nullptr},
        {{{8, "10"}}, "\tRecord Number 1, Invalid FireType  or ProtectionType (10 1)\n"},
        {{{10, "7"}}, "\tRecord Number 1, no StartTime\n"},
        {{{10, "07/15/1899 00:00"}}, "\tRecord Number 1, Invalid date: 7/15/1899\n"},
        {{{10, "07/15/2999 00:00"}}, "\tRecord Number 1, Invalid date: 7/15/2999\n"},
        {{{10, "02/30/2005"}}, "\tRecord Number 1, Invalid date: 2/30/2005\n"},
        {{{4, "US"}}, "\tRecord Number 1, No WFMI UnitCode: 7/15/2005\n"},
        {{{4, "USIDBOFXX"}}, "\tRecord Number 1, UnitCode: IDBOFXX longer than 6 characters: 7/15/2005\n"},
        {{{4, "ZZZ"}, {2, "Nobody"}},
         "\tRecord Number 1, UnitCode: ZZZ has no match in refDOIUnits, COULDN'T ADD (no agency):  7/15/2005\n"},
        {{{14, "9"}}, "\tRecord Number 1, invalid statistical cause: 9\n"},
        {{{6, std::string(40, 'n')}}, "longer than 50 characters"},
        {{{5, std::string(300, 'n')}}, "\tError: Line Number 1, field longer than 249 characters\n"},
    };
    for (const Case& c : cases) {
        // This log is not emptied between cases, so its length is remembered and the text added
        // since then is all that gets searched.
        const QString before = Log();
        // A record the filter leaves out is not an error and returns 0; it shows up in the
        // summary's skipped count instead.
        EXPECT_EQ(ImportWfmiFile(m_ctx, Wfmi({WfmiLine(c.with)}), FireTypeFilter{}), c.log ? 1 : 0);
        const QString added = Log().mid(before.size());
        if (c.log)
            EXPECT_TRUE(added.contains(QLatin1String(c.log))) << c.log << added.toStdString();
        else
            EXPECT_TRUE(added.contains(QStringLiteral("Skipped 1 fire records due to Fire Type filter.")));
    }
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "0");
}

TEST_F(WfmiTest, StagesFiresAndRejectsTheSameFileTwice)
{
    FireTypeFilter filter;
    // Without this the second line, with protection type 2, would be skipped, as the first case of
    // the test above shows.
    filter.selected[1] = true; // 12
    // The third line repeats the first and is the one rejected. In the fourth, the second date is
    // unreadable, yet the fire is stored with a null StrategyMet; a bad start date would have
    // rejected it.
    const QString path = Wfmi({WfmiLine(), WfmiLine({{9, "2"}, {6, "F-2"}, {16, ""}}), WfmiLine(),
                               WfmiLine({{6, "O'Neil"}, {12, "x"}})});
    EXPECT_EQ(ImportWfmiFile(m_ctx, path, filter), 1);
    EXPECT_EQ(Query(QStringLiteral("SELECT FireNumber, AgencyID, RegionID, UnitID, SubunitID, Discovery, "
                                   "IFNULL(StrategyMet,'null'), IFNULL(Latitude,'null'), FireName, TotalAcres "
                                   "FROM Fires ORDER BY rowid")),
              "20050715-2-11-700-0-F-1|2|11|700|0|2005-07-15 14:30:00|2005-07-16 08:00:00|43.5|Ridge Fire|3.5;"
              "20050715-2-11-700-0-F-2|2|11|700|0|2005-07-15 14:30:00|2005-07-16 08:00:00|null|Ridge Fire|3.5;"
              "20050715-2-11-700-0-O'Neil|2|11|700|0|2005-07-15 14:30:00|null|43.5|Ridge Fire|3.5");
    EXPECT_TRUE(Log().contains(QStringLiteral("\tRecord Number 3, FireNumber 20050715-2-11-700-0-F-1  Duplicate "
                                              "record:  7/15/2005\n")));
    EXPECT_TRUE(Log().contains(QStringLiteral("Processed 4 fire records\n\tSkipped 0 fire records due to Fire Type "
                                              "filter.\n\tAppended 3 fire records.\n\tRejected 1 fire records.\n")));
    // Now the three stored fires and the repeat are all duplicates of rows in Fires, so the 4
    // errors match the 4 lines.
    EXPECT_EQ(ImportWfmiFile(m_ctx, path, filter), 4);
    EXPECT_TRUE(Log().endsWith(QStringLiteral("Appended 0 fire records.\n\tRejected 4 fire records.\n")));
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "3");
}

TEST_F(WfmiTest, AddsUnknownUnitsAndReportsThem)
{
    // NEW1 comes first, then the known IDBOF, then NEW2, and last NEW1 again with another agency
    // and without the US prefix.
    const QString path = Wfmi({WfmiLine({{4, "USNEW1"}, {2, "FWS"}}), WfmiLine(),
                               WfmiLine({{4, "NEW2"}, {2, "FWS"}, {6, "F-3"}}), WfmiLine({{4, "NEW1"}, {6, "F-4"}})});
    EXPECT_EQ(ImportWfmiFile(m_ctx, path, FireTypeFilter{}), 0);
    const std::string maxUnit = Query(QStringLiteral("SELECT MAX(UnitID) FROM FireUnits WHERE Name <> 'NEW2'"));
    // NEW1 gets region 0, and NEW2, which follows the IDBOF line, gets region 11 as IDBOF has. The
    // last line finds the NEW1 added by the first, so no second row appears and its agency stays
    // 5.
    EXPECT_EQ(Query(QStringLiteral("SELECT WFMIcode, AgencyID, RegionID, SubunitID FROM refDOIUnits ORDER BY rowid")),
              "IDBOF|2|11|0;NEW1|5|0|0;NEW2|5|11|0");
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires WHERE SubunitID = 0")), "4");
    EXPECT_EQ(Query(QStringLiteral("SELECT RegionID FROM FireUnits WHERE Name IN ('NEW1','NEW2') ORDER BY UnitID")),
              "0;11");
    // Both new units are told in one message at the end of the import, not one message per unit.
    // Region 0 is shown there as N/A.
    ASSERT_EQ(m_prompt.m_shown.size(), 1u);
    EXPECT_EQ(m_prompt.m_shown[0].text,
              QStringLiteral("The WFMI import file included new units, which have been added to this database.\n\n"
                             "The following new units have been added:\n\nAgency: FWS\tRegion: N/A\tUnit: NEW1\n"
                             "Agency: FWS\tRegion: Mountain\tUnit: NEW2\n"));
    // The log has a line for an added unit too, although adding one is not an error and the import
    // returned 0.
    EXPECT_TRUE(Log().contains(QStringLiteral("\tRecord Number 1, UnitCode: NEW1 has no match in refDOIUnits, "
                                              "ADDED:  7/15/2005\n")));
}

// A cause code row left without its number lists no code: a cause of 0, or
// none, is as invalid as with the other fire readers and the fires browser.
TEST_F(WfmiTest, CauseRowWithoutNumberListsNoCode)
{
    // Read as a number, the NULL could pass for 0 and make a cause of 0 look listed.
    Exec(QStringLiteral("INSERT INTO refFStatisticalCause (StatisticalCause, Abbr) VALUES (NULL, 'GONE')"));
    const struct
    {
        const char* cause;
        const char* log; // nullptr: stored
    } cases[] = {
        {"0", "\tRecord Number 1, invalid statistical cause: 0\n"},
        {"", "\tRecord Number 1, invalid statistical cause: \n"},
        {"x", "\tRecord Number 1, invalid statistical cause: x\n"},
        {"2", nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString before = Log();
        // A fresh number per case rules out a refusal as duplicate, so a rejection can only be due
        // to the cause.
        const std::string number = "C-" + std::to_string(++n);
        EXPECT_EQ(ImportWfmiFile(m_ctx, Wfmi({WfmiLine({{6, number}, {14, c.cause}})}), FireTypeFilter{}),
                  c.log ? 1 : 0)
            << c.cause;
        const QString added = Log().mid(before.size());
        if (c.log) {
            EXPECT_TRUE(added.contains(QLatin1String(c.log))) << c.cause << added.toStdString();
        }
    }
    // Only the fourth case, cause 2, has left a fire, hence C-4.
    EXPECT_EQ(Query(QStringLiteral("SELECT FireNumber, StatisticalCause FROM Fires")), "20050715-2-11-700-0-C-4|2");
}

TEST_F(WfmiTest, HeaderlessFileCountsOneError)
{
    // Without the heading the data line is not taken as a record, and the whole file counts as one
    // error. A file with the heading and no records is fine and reports zeros.
    EXPECT_EQ(ImportWfmiFile(m_ctx, WriteFile("h.txt", "100001|BLM\n"), FireTypeFilter{}), 1);
    EXPECT_TRUE(Log().endsWith(QStringLiteral("No Export Name|PCHA header encountered.\n")));
    EXPECT_EQ(ImportWfmiFile(m_ctx, WriteFile("e.txt", "Export Name|PCHA\n"), FireTypeFilter{}), 0);
    EXPECT_TRUE(Log().endsWith(QStringLiteral("Processed 0 fire records\n\tSkipped 0 fire records due to Fire Type "
                                              "filter.\n\tAppended 0 fire records.\n\tRejected 0 fire records.\n")));
}

// ---- DOI unit codes

TEST(DoiMatchNames, ShortFullAndAlternative)
{
    // "National Forest" is shortened to NF and N.F., and "Ranger District" to RD. "National
    // Wildlife Refuge" is dropped after a name, which leaves a blank at the end, but becomes NWR
    // when it is the whole name. The short name also loses its apostrophe.
    struct Case
    {
        const char* name;
        const char* shortName;
        const char* alt;
    } cases[] = {
        {"Payette National Forest", "Payette NF", "Payette N.F."},
        {"Lowman Ranger District", "Lowman RD", "2359203580923509852"},
        {"Red Rock Lakes National Wildlife Refuge", "Red Rock Lakes ", "Red Rock Lakes "},
        {"National Wildlife Refuge", "NWR", ""},
        {"O'Leary Peak", "OLeary Peak", "2359203580923509852"},
        {"Big MTN Camp", "Big MTN Camp", "Big  MTN. Camp"},
    };
    for (const Case& c : cases) {
        const DoiMatchNames m = MakeDoiMatchNames(c.name);
        EXPECT_EQ(m.shortName, c.shortName) << c.name;
        EXPECT_EQ(m.altName, c.alt) << c.name;
        // The full name is kept exactly as given, apostrophe included.
        EXPECT_EQ(m.fullName, c.name);
    }
}

// Adds units whose names start with a letter code, one subunit under unit 902, and one unit
// without a region. Sawtooth occurs in both a unit and a subunit, which is what tests the order of
// the search.
class DoiTest : public FireImportTest
{
protected:
    void SetUp() override
    {
        FireImportTest::SetUp();
        Exec(QStringLiteral("INSERT INTO FireRegions VALUES (190, 2, 'Idaho')"));
        Exec(QStringLiteral("INSERT INTO FireUnits VALUES (900, 190, 'BOF Boise District'), (901, 190, 'PAF Payette NF'),"
                            " (902, 190, 'SAW Sawtooth Unit'), (903, 0, 'OLP O''Leary Peak')"));
        Exec(QStringLiteral("INSERT INTO FireSubunits VALUES (9001, 902, 'SAW1 Sawtooth Ranger Station')"));
    }
    long Import(const char* name, const char* text)
    {
        return ImportDoiUnitCodes(m_ctx, WriteFile(name, text));
    }
    std::string Codes()
    {
        // The rowid as second key fixes the order when one code has several rows.
        return Query(QStringLiteral("SELECT WFMIcode, AgencyID, RegionID, UnitID, SubunitID FROM refDOIUnits "
                                    "ORDER BY WFMIcode, rowid"));
    }
};

TEST_F(DoiTest, MatchesSubunitsBeforeUnitsAndKeepsOtherFilesRows)
{
    // Codes without a match are logged and do not count as errors, so the result is 0 although
    // IDLOW is not found.
    EXPECT_EQ(Import("a.txt", "IDBOF|BLM|x|Boise District\nIDBOX|blm|x|Boise District\nIDBOY|BLMX|x|Boise "
                              "District\nIDPAF|Tolva|x|Payette National Forest\nIDSAW|NPS|x|Sawtooth\n"
                              "IDLOW|BLM|x|Lowman Ranger District\nIDOLP|NPS|x|O'Leary Peak\n"),
              0);
    // IDSAW goes to subunit 9001 of unit 902, although the unit's own name also contains Sawtooth.
    // IDOLP takes region 0 from its unit and gets agency 0. IDBOX and IDBOY leave no row.
    EXPECT_EQ(Codes(), "IDBOF|2|190|900|0;IDOLP|0|0|903|0;IDPAF|2|190|901|0;IDSAW|2|190|902|9001");
    EXPECT_TRUE(Log().endsWith(QStringLiteral("Checking: IDLOW  (Lowman RD)(2359203580923509852) - not found\n")));
    EXPECT_EQ(m_imported, 4); // the four codes stored

    // A second file replaces the rows of its own codes only.
    EXPECT_EQ(Import("b.txt", "IDBOF|BLM|x|Payette National Forest\nIDBOF|BLM|x|Sawtooth Unit\n"), 0);
    // The old IDBOF row for unit 900 is gone, but both lines of the new file are kept: rows are
    // cleared per file, not per line. "Sawtooth Unit" fits the unit and not the subunit, so its
    // subunit is 0.
    EXPECT_EQ(Codes(), "IDBOF|2|190|901|0;IDBOF|2|190|902|0;IDOLP|0|0|903|0;IDPAF|2|190|901|0;IDSAW|2|190|902|9001");
    const std::string before = Codes();
    EXPECT_EQ(Import("c.txt", "IDBOF|XYZ|x|Boise\nTOOLONG|BLM|x|Boise District\n"), 0);
    // The third file names IDBOF but stores nothing for it, and the earlier rows for that code
    // must then stay.
    EXPECT_EQ(Codes(), before);
    EXPECT_TRUE(Log().contains(QStringLiteral("unit code TOOLONG longer than 6 characters")));
    // Matching names must not tidy the stored ones: the doubled blanks from the setup are still
    // there.
    EXPECT_EQ(Query(QStringLiteral("SELECT Name FROM FireRegions WHERE RegionID = 161")), "YY  Old  Yland");
    // A file that cannot be opened counts as one error here.
    EXPECT_EQ(ImportDoiUnitCodes(m_ctx, m_dir.filePath(QStringLiteral("none.txt"))), 1);
}

} // namespace
