/*
 * Runs the comma-separated incident import against a test database and checks the return value,
 * the rows in Fires and FireUnits, and the log text together. Tests build rows by naming the
 * columns that differ from a default row, write them out through File and pass the path to Import.
 * One context and one created-units counter serve all imports of a test. The log grows during a
 * test, so NewLog hands back what was added since its last call; text nobody fetched turns up in
 * the next call. The last test calls CauseFromInforms directly and needs no database.
 */
#include "import_fixture.h"

#include "exchange/InformsImport.h"

#include <map>

namespace {

using importtest::ImportDb;

// The order matters. Row writes its values in this order, and tests reach columns by index: 0 is
// UniqueFireIdentifier, 8 FORID, 13 Status and 15 Fire Cause General. Inserting a column in the
// middle shifts those indexes, and a change in the number of columns also changes the 16 messages
// expected for an empty file.
const std::vector<std::string> kColumns = {
    "UniqueFireIdentifier", "FireDiscoveryDateTime", "ContainmentDateTime", "ControlDateTime", "IncidentName",
    "IncidentSize", "Latitude", "Longitude", "FORID", "RelatedIrwinIDs", "Fire Cause", "GACC",
    "POOProtectingUnit", "Status", "IncidentTypeCategory", "Fire Cause General"};

// Adds no quoting, so a value that holds a comma has to bring its own quotes, as the default
// IncidentName does.
std::string Joined(const std::vector<std::string>& v)
{
    std::string s;
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? "," : "") + v[i];
    return s;
}

// A row: a certified wildfire of NRCC's unit MTMTS, columns replaced.
std::string Row(const std::map<std::string, std::string>& with = {})
{
    std::map<std::string, std::string> v = {
        {"UniqueFireIdentifier", "2019-MTMTS-17"}, {"FireDiscoveryDateTime", "7/15/2019 2:30:00 PM"},
        {"ContainmentDateTime", "2019-07-16"}, {"ControlDateTime", ""}, {"IncidentName", "\"Elk, North\""},
        {"IncidentSize", "12.5"}, {"Latitude", "46.5"}, {"Longitude", "-114.25"}, {"FORID", "F-9"},
        {"RelatedIrwinIDs", "{ABC}"}, {"Fire Cause", "Human"}, {"GACC", "NRCC"},
        {"POOProtectingUnit", "MTMTS"}, {"Status", "Certified"}, {"IncidentTypeCategory", "WF"},
        {"Fire Cause General", "Arson"}};
    // A key that is not in kColumns goes into the map but is not written out, so a misspelt column
    // name silently leaves the default row unchanged.
    for (const auto& [k, x] : with)
        v[k] = x;
    std::vector<std::string> fields;
    for (const std::string& c : kColumns)
        fields.push_back(v[c]);
    return Joined(fields);
}

class InformsTest : public ImportDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        Exec(QStringLiteral("DELETE FROM Fires"));
        // Two units share the name MTMTS, one in region 58 and one in 57. A lookup by name alone
        // could land on 1401, while the tests expect 1400 for GACC NRCC. The pair also makes 1402
        // the next UnitID to be given out.
        Exec(QStringLiteral("INSERT INTO FireUnits VALUES (1400, 58, 'MTMTS'), (1401, 57, 'MTMTS')"));
        m_ctx.pDb = &m_db;
        m_ctx.pLog = m_log;
        m_ctx.pSink = &m_sink;
        m_ctx.pImported = &m_imported;
    }
    QString File(const std::vector<std::string>& rows, const std::string& header = Joined(kColumns),
                 const char* name = "i.csv")
    {
        std::string text = header + "\r\n";
        for (const std::string& r : rows)
            text += r + "\r\n";
        return WriteFile(name, QByteArray::fromStdString(text));
    }
    // The 7 is the agency, which shows up as the second part of a fire number such as
    // 20190715-7-58-1400-0-2019-MTMTS-17.
    long Import(const QString& path) { return ImportInformsFile(m_ctx, path, 7, m_created); }
    QString NewLog()
    {
        const QString all = Log();
        const QString added = all.mid(m_logSeen);
        m_logSeen = static_cast<int>(all.size());
        return added;
    }
    // Puts both counts in one string, so a single comparison shows whether an import changed
    // either table.
    std::string State()
    {
        return Query(QStringLiteral("SELECT (SELECT COUNT(*) FROM Fires), (SELECT COUNT(*) FROM FireUnits)"));
    }
    FireImportContext m_ctx;
    CreatedUnits m_created;
    int m_logSeen = 0;
};

TEST_F(InformsTest, ImportsCompletedWildfiresWithTheirUnits)
{
    std::vector<std::string> header = kColumns;
    // Header names are matched without outer spaces and without regard to case, so this name and
    // the upper-case one at index 15 must still be found.
    header[0] = " uniquefireidentifier ";
    header[15] = "FIRE CAUSE GENERAL";
    // The rows are records 2 to 7. The RX row and the Draft row are passed over without a message,
    // the short line gives a warning, and the other three become fires.
    const QString path = File(
        {Row(),
         Row({{"UniqueFireIdentifier", "2"}, {"IncidentTypeCategory", "CX"}, {"Status", "Complete"},
              {"POOProtectingUnit", "IDNEW"}, {"IncidentSize", "0"}, {"Latitude", ""}, {"Fire Cause", "natural"},
              {"RelatedIrwinIDs", std::string(40, 'i')}, {"ControlDateTime", "7/20/2019 08:00"}}),
         Row({{"UniqueFireIdentifier", "3"}, {"IncidentTypeCategory", "RX"}}),
         Row({{"UniqueFireIdentifier", "4"}, {"Status", "Draft"}}),
         "5,7/15/2019",
         Row({{"UniqueFireIdentifier", "6"}, {"POOProtectingUnit", "IDNEW"}, {"IncidentSize", "x"},
              {"Fire Cause", "Undetermined"}, {"ContainmentDateTime", "16.7.2019"}})},
        Joined(header));
    EXPECT_EQ(Import(path), 0);
    // Unusable values are replaced rather than refused: sizes 0 and x become 0.1, a blank latitude
    // becomes 0.0, 40 characters of RelatedIrwinIDs are cut to 38, and the containment date
    // 16.7.2019 is stored as null. The fire number is built from day, agency, region, unit, 0 for
    // no subunit, and the identifier.
    EXPECT_EQ(Query(QStringLiteral(
                  "SELECT FireNumber, AgencyID, RegionID, UnitID, IFNULL(SubunitID,'null'), Discovery, "
                  "IFNULL(Contain,'null'), IFNULL(StrategyMet,'null'), FireName, TotalAcres, Latitude, Longitude, "
                  "FORID, IRWINID, StatisticalCause FROM Fires ORDER BY rowid")),
              "20190715-7-58-1400-0-2019-MTMTS-17|7|58|1400|null|2019-07-15 14:30:00|2019-07-16 00:00:00|null|"
              "Elk, North|12.5|46.5|-114.25|F-9|{ABC}|7;"
              "20190715-7-58-1402-0-2|7|58|1402|null|2019-07-15 14:30:00|2019-07-16 00:00:00|2019-07-20 08:00:00|"
              "Elk, North|0.1|0.0|-114.25|F-9|" + std::string(38, 'i') + "|1;"
              "20190715-7-58-1402-0-6|7|58|1402|null|2019-07-15 14:30:00|null|null|Elk, North|0.1|46.5|-114.25|"
              "F-9|{ABC}|9");
    EXPECT_EQ(Query(QStringLiteral("SELECT UnitID, RegionID, Name FROM FireUnits WHERE UnitID >= 1400 ORDER BY UnitID")),
              "1400|58|MTMTS;1401|57|MTMTS;1402|58|IDNEW");
    EXPECT_EQ(m_created.units, 1);
    // The whole text is compared, so order counts too. The two warnings do not raise the error
    // count, and IDNEW is added once although two rows use it.
    EXPECT_EQ(NewLog().toStdString(),
              "**************************************************\nImport File Name: " + path.toStdString() +
                  "\n"
                  "Added new FireUnit \"IDNEW\" for FireRegion \"NRCC\", UnitID = 1402\n"
                  "Warning, line 6 has too few fields, skipping record\n"
                  "Warning, ContainmentDateTime (16.7.2019) is invalid, record 7\n"
                  "\t0 errors encountered\n\t3 fires imported\n\t0 fires updated\n"
                  "\tRejected 0 duplicate fire records.\n\t1 new FireUnits created\n");

    const std::string imported = State();
    EXPECT_EQ(Import(path), 0); // again: every fire a duplicate, no unit added
    EXPECT_TRUE(NewLog().endsWith(QStringLiteral("\t0 errors encountered\n\t0 fires imported\n\t0 fires updated\n"
                                                 "\tRejected 3 duplicate fire records.\n\t0 new FireUnits created\n")));
    EXPECT_EQ(State(), imported);
    // The counter is a running total over imports: it stays 1 here although the log of the second
    // run reports 0 new units.
    EXPECT_EQ(m_created.units, 1);
}

TEST_F(InformsTest, PlainQuotedAndHighByteRowsReadAlike)
{
    // The literal is split after \x80 because C is a hex digit and would otherwise become part of
    // the escape. The row with an empty last field ends in a comma, which must still count as the
    // sixteenth field.
    const struct
    {
        const char* how;
        std::string row;
    } cases[] = {
        {"plain", Row({{"IncidentName", "Elk North"}})},
        {"quoted", Row({{"IncidentName", "\"Elk North\""}, {"GACC", "\"NRCC\""}})},
        {"high bytes dropped", Row({{"IncidentName", "Elk\xC3\xA9 North"}, {"GACC", "NR\x80" "CC"}})},
        {"empty last field", Row({{"IncidentName", "Elk North"}, {"Fire Cause General", ""}})},
    };
    for (const auto& c : cases) {
        // The cases describe the same fire, so without this the next case would be rejected as a
        // duplicate.
        Exec(QStringLiteral("DELETE FROM Fires"));
        // The second row has a seventeenth field, which must be ignored; it then has the same fire
        // number as the first and is the one duplicate expected below.
        EXPECT_EQ(Import(File({c.row, c.row + ",extra"})), 0) << c.how;
        EXPECT_EQ(Query(QStringLiteral("SELECT FireNumber, RegionID, UnitID, FireName, Discovery, Contain, "
                                       "StatisticalCause FROM Fires")),
                  "20190715-7-58-1400-0-2019-MTMTS-17|58|1400|Elk North|2019-07-15 14:30:00|2019-07-16 00:00:00|" +
                      std::string(c.row.ends_with(",") ? "9" : "7"))
            << c.how;
        EXPECT_TRUE(NewLog().contains(QStringLiteral("\tRejected 1 duplicate fire records.\n"))) << c.how;
    }
}

TEST_F(InformsTest, RowErrors)
{
    // GACC is compared with regard to case, so nrcc fails where NRCC succeeds. The quote and
    // percent sign in O'Neil% must reach the log as plain text.
    const struct
    {
        std::map<std::string, std::string> with;
        const char* log;
    } cases[] = {
        {{{"FireDiscoveryDateTime", ""}}, "Error, FireDiscoveryDateTime is blank, record 2\n"},
        {{{"FireDiscoveryDateTime", "July 15"}}, "Error, FireDiscoveryDateTime (July 15) is invalid, record 2\n"},
        {{{"GACC", ""}}, "Error, GACC is blank, record 2\n"},
        {{{"POOProtectingUnit", ""}}, "Error, POOProtectingUnit is blank, record 2\n"},
        {{{"GACC", "nrcc"}}, "Error, GACC nrcc is unrecognized, record 2\n"},
        {{{"GACC", "O'Neil%"}}, "Error, GACC O'Neil% is unrecognized, record 2\n"},
        {{{"IncidentName", std::string(3000, 'n')}}, "\tError: Line Number 2, line longer than 2999 characters\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Import(File({Row(c.with)})), 1) << c.log;
        const QString log = NewLog();
        EXPECT_TRUE(log.contains(QLatin1String(c.log))) << c.log << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("\t1 errors encountered\n\t0 fires imported\n")));
    }
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "0");
}

TEST_F(InformsTest, MissingColumnsAndUnreadableFilesImportNothing)
{
    std::vector<std::string> header = kColumns;
    // Index 13 is erased before 8; the other way round, Status would already have moved to 12.
    header.erase(header.begin() + 13); // Status
    header.erase(header.begin() + 8);  // FORID
    const std::string before = State();
    EXPECT_EQ(Import(File({Row()}, Joined(header))), kFireImportBadHeader);
    EXPECT_TRUE(NewLog().endsWith(QStringLiteral("Error, field FORID not found in header\n"
                                                 "Error, field Status not found in header\n")));
    // An empty file has no header line, so each of the 16 columns is reported as not found.
    EXPECT_EQ(Import(WriteFile("empty.csv", QByteArray())), kFireImportBadHeader);
    EXPECT_EQ(NewLog().count(QStringLiteral("not found in header")), 16);
    const QString missing = m_dir.filePath(QStringLiteral("missing.csv"));
    EXPECT_EQ(Import(missing), kFireImportCannotOpen);
    EXPECT_TRUE(NewLog().endsWith(QStringLiteral("Error opening %1 as input\n").arg(missing)));
    // The length 6 is passed because the text holds zero bytes. The first two bytes are a UTF-16
    // byte order mark, and such a file is treated like one that cannot be opened.
    EXPECT_EQ(Import(WriteFile("u16.csv", QByteArray("\xFF\xFEU\0n\0", 6))), kFireImportCannotOpen);
    EXPECT_EQ(State(), before);
}

TEST_F(InformsTest, AgencyWithoutRegionsRecognisesNoGacc)
{
    // Agency 99 replaces the 7 used by Import, so NRCC finds no region and both rows are errors,
    // which gives the return value 2.
    EXPECT_EQ(ImportInformsFile(m_ctx, File({Row(), Row({{"UniqueFireIdentifier", "2"}})}), 99, m_created), 2);
    EXPECT_EQ(NewLog().count(QStringLiteral("Error, GACC NRCC is unrecognized")), 2);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "0");
}

TEST_F(InformsTest, FailureMidwayLeavesProjectUnchanged)
{
    const std::string before = State();
    // The trigger tests the end of the number because the import puts day, agency, region and unit
    // in front of the identifier.
    Exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON Fires WHEN NEW.FireNumber LIKE '%BOOM' "
                        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    const QString path = File({Row({{"POOProtectingUnit", "IDNEW"}}), Row({{"UniqueFireIdentifier", "BOOM"}})});
    EXPECT_EQ(Import(path), 1);
    EXPECT_EQ(State(), before);
    // The counter has to be taken back together with the rows, or it would report a unit that no
    // longer exists.
    EXPECT_EQ(m_created.units, 0);
    const QString log = NewLog();
    EXPECT_TRUE(log.contains(QStringLiteral("\tError: Line Number 3, disk says no\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("File %1 was not imported.\n").arg(path)));
}

TEST(CauseFromInformsTable, HumanCausesByGeneralCause)
{
    // A natural cause gives 1 and an undetermined one 9 whatever the general cause says. For human
    // fires the general cause decides, and text that matches no entry gives 9; " Arson" is such a
    // text because the leading space is not trimmed.
    const struct
    {
        const char* cause;
        const char* general;
        int code;
    } cases[] = {
        {"Natural", "Arson", 1},
        {"NATURAL", "", 1},
        {"Human", "Equipment and vehicle use", 2},
        {"Human", "smoking", 3},
        {"human", "Recreation and ceremony", 4},
        {"Human", "Debris and open burning", 5},
        {"Human", "Railroad operations and maintenance", 6},
        {"Human", "Arson", 7},
        {"Human", "Misuse of fire by a minor", 8},
        {"Human", "Firearms", 9},
        {"Human", " Arson", 9},
        {"Undetermined", "Arson", 9},
        {"", "", 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CauseFromInforms(QLatin1String(c.cause), QLatin1String(c.general)), c.code)
            << c.cause << '/' << c.general;
}

} // namespace
