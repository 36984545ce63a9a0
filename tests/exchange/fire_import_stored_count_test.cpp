/*
 * Runs seven importers over small files that mix good records with duplicates or refused ones, and
 * holds three figures against each other: the rows that really appeared or changed in the target
 * table, the count the importer hands back, and the text built for the done box. One table of
 * cases drives a single loop, which prepares the database, writes the file, takes a snapshot of
 * the table, runs the importer and compares snapshots. The importers work through the fixture's
 * m_ctx, whose pointers lead to the shared database, log, sink and count. The generic importer
 * takes a job of its own, so its case copies the count across.
 */
#include "import_fixture.h"

#include "exchange/FireImport.h"
#include "exchange/FwsFireImport.h"
#include "exchange/GenericFireImport.h"
#include "exchange/InformsImport.h"
#include "exchange/RawFireImport.h"
#include "exchange/ui/ImportRoad.h"
#include "platform/feedback/Prompt.h"

#include <functional>
#include <map>

namespace storedcount {

// A RAW record of agency 1, region 03, unit 12, discovered 7/4/1999 10:30,
// as card images.
std::string RawCard(const char* fire)
{
    // The blank record is 262 columns wide, and fields are laid over it in place, so a field that
    // is not set stays blank.
    std::string s(262, ' ');
    // Columns count from 1, so column 228 is index 227. As many characters are replaced as are put
    // in, which keeps the record at 262 and later fields in their columns.
    const auto put = [&s](int col, const std::string& text) { s.replace(size_t(col - 1), text.size(), text); };
    put(1, std::string("0312") + fire);
    put(10, "2");
    put(16, "   12.5");
    put(71, "453000");
    put(77, "1161500");
    put(144, "199907041030");
    put(228, "  Ridge Fire");
    // Three cards of 80 columns and one of 22 make up the 262. The discovery time in columns 144
    // to 155 and the name in 228 to 239 each stay within one card.
    return s.substr(0, 80) + "\r\n" + s.substr(80, 80) + "\r\n" + s.substr(160, 80) + "\r\n" + s.substr(240, 22) +
           "\r\n";
}

// A WFMI data line of unit IDBOF; cause and fire number as given.
std::string WfmiLine(const char* number, const char* cause = "2")
{
    // The unit code carries a US prefix here, while the setup row in refDOIUnits is plain IDBOF;
    // the import has to bring the two together for the line to be stored.
    return std::string("100001|BLM|x|USIDBOF|Ridge Fire|") + number + "||1|1|07/15/2005 14:30||07/16/2005 08:00|3.5|" +
           cause + "||43.5|-116.2|||||tail";
}

const char kNasfHeader[] = "Local Incident ID,Fire Discovery Date,Incident Name,Fire Discovery Time,Fire Containment "
                           "Date,Fire Containment Time,Fire Reporting Agency Unit ID,District,Latitude,Longitude,"
                           "Cause Code,Total Acres Burned,State,State FIPS,County,County FIPS\r\n";

std::string NasfLine(const char* id, const char* cause = "2")
{
    // The sixteen values follow the order of kNasfHeader. Reporting unit, district and state FIPS
    // stay empty, so the place is found from state ZZ, county Jefferson and FIPS 063.
    return std::string(id) + ",7/15/2005,Ridge,0930,2005-07-16,1415,,,44.5,-121.25," + cause +
           ",12.5,ZZ,,Jefferson,063\r\n";
}

const char kInformsHeader[] = "UniqueFireIdentifier,FireDiscoveryDateTime,ContainmentDateTime,ControlDateTime,"
                              "IncidentName,IncidentSize,Latitude,Longitude,FORID,RelatedIrwinIDs,Fire Cause,GACC,"
                              "POOProtectingUnit,Status,IncidentTypeCategory,Fire Cause General\r\n";

std::string InformsRow(const char* id)
{
    // Rows differ in their identifier alone, so two rows with the same id are exact duplicates.
    return std::string(id) + ",7/15/2019 2:30:00 PM,2019-07-16,,Elk,12.5,46.5,-114.25,F-9,{ABC},Human,NRCC,MTMTS,"
                             "Certified,WF,Arson\r\n";
}

const char kFwsHeader[] = "ORGCODE~UNITIDENTIFIER~FIRENAME~FIRENUM~FIRESUBTYPE~IGNITIONCAUSE~DISCOVERYDATETIME~"
                          "LATITUDE~LONGITUDE~TOTALACRES\n";

// Members are public because the run functions of the cases are lambdas inside the test body. That
// body belongs to a derived class, and C++ does not let it reach protected members through a plain
// StoredCount reference.
class StoredCount : public importtest::ImportDb
{
public:
    void SetUp() override
    {
        ImportDb::SetUp();
        Exec(QStringLiteral("DELETE FROM Fires"));
        Exec(QStringLiteral("DELETE FROM refDOIUnits"));
        m_ctx.pDb = &m_db;
        m_ctx.pLog = m_log;
        m_ctx.pSink = &m_sink;
        m_ctx.pImported = &m_imported;
    }
    // Every row of a table by rowid.
    std::map<long long, std::string> Rows(const char* table)
    {
        // Query gives rows parted by ';' and columns by '|'. Asking for rowid after '*' makes it
        // the last column, whatever the table's own columns are. No stored value may contain ';',
        // or a row would be cut and std::stoll could throw on the piece.
        std::map<long long, std::string> rows;
        const std::string text =
            Query(QStringLiteral("SELECT * , rowid FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(';', start);
            // The last row has no ';' after it. Taking the end of the text then sets start one
            // past the size, which ends the loop; an empty table never enters it.
            if (end == std::string::npos)
                end = text.size();
            const std::string row = text.substr(start, end - start);
            rows[std::stoll(row.substr(row.rfind('|') + 1))] = row;
            start = end + 1;
        }
        return rows;
    }
    // Rows added or changed between two looks at a table.
    static long Stored(const std::map<long long, std::string>& before, const std::map<long long, std::string>& after)
    {
        // Takes {1: A} before and {1: B, 2: C} after as 2: one row changed, one added. Rows that
        // vanished are not counted, and neither is a row rewritten with the same contents under
        // the same rowid.
        long n = 0;
        for (const auto& [rowid, row] : after) {
            const auto it = before.find(rowid);
            // The whole condition is evaluated before +=, so it adds 0 or 1. The test for end()
            // comes first because it->second must not be read for a new rowid.
            n += it == before.end() || it->second != row;
        }
        return n;
    }

    using ImportDb::m_db;
    using ImportDb::m_imported;
    using ImportDb::m_log;
    using ImportDb::m_sink;

    FireImportContext m_ctx;
    CreatedUnits m_created;
    ScriptedPrompt m_prompt;
    // Declared after m_prompt because it takes that object's address: members are built in this
    // order and destroyed in reverse, so the prompt outlives its user.
    ScopedPrompt m_usePrompt{&m_prompt};
};

} // namespace storedcount

using storedcount::StoredCount;

// Every fire import counts, for its done box, the rows it stored: records
// refused, left out as duplicates or folded into another record's row are
// not counted.
TEST_F(StoredCount, TheDoneBoxCountsTheRowsEachImportStored)
{
    struct Case
    {
        // Also a key: the loop below compares this name to decide which importers get a second
        // run, so renaming a case can change what is checked.
        const char* importer;
        const char* table;
        std::vector<const char*> setup;
        std::string file;
        std::function<long(StoredCount&, const QString&)> run; // the errors; sets the count
        long stored;
    };
    // The expected counts follow from the lines. WFMI has F-1 twice, F-2 and F-3 with cause 9,
    // which the setup does not list, and F-4: two rows. NASF has INC1 twice, INC2 refused for
    // cause 14, and INC3: two rows, since the repeat is merged into the first. RAW stores 007 and
    // 008 once each. Of the DOI codes, IDBOF alone is stored.
    const Case cases[] = {
        {"WFMI",
         "Fires",
         {"INSERT INTO refDOIUnits VALUES ('IDBOF', 2, 11, 700, 0)", "DELETE FROM refFStatisticalCause",
          "INSERT INTO refFStatisticalCause (StatisticalCause) VALUES (1), (2)"},
         "Export Name: fires|PCHA 2005|x\nFireID|Agency|...\n" + storedcount::WfmiLine("F-1") + "\n" + storedcount::WfmiLine("F-1") + "\n" +
             storedcount::WfmiLine("F-2", "9") + "\n" + storedcount::WfmiLine("F-3", "9") + "\n" + storedcount::WfmiLine("F-4") + "\ntrailer line\n",
         [](StoredCount& t, const QString& path) { return ImportWfmiFile(t.m_ctx, path, FireTypeFilter{}); },
         2},
        {"NASF",
         "Fires",
         {"DELETE FROM FireRegions WHERE AgencyID = 6", "INSERT INTO FireRegions VALUES (160, 6, 'ZZ Zedland')",
          "DELETE FROM refState WHERE State = 'ZZ'", "INSERT INTO refState (State, StateName) VALUES ('ZZ', 'Zedland')",
          "INSERT INTO FireUnits VALUES (600, 160, '63 Jefferson')"},
         storedcount::kNasfHeader + storedcount::NasfLine("INC1") + storedcount::NasfLine("INC1") + storedcount::NasfLine("INC2", "14") + storedcount::NasfLine("INC3"),
         [](StoredCount& t, const QString& path) { return ImportNasfFile(t.m_ctx, path); },
         2},
        {"RAW",
         "Fires",
         {"DELETE FROM FireRegions WHERE AgencyID IN (1, 5)", "INSERT INTO FireRegions VALUES (3, 1, '03 Southern')",
          "INSERT INTO FireUnits VALUES (12, 3, '12 Ridge')"},
         storedcount::RawCard("007") + storedcount::RawCard("007") + storedcount::RawCard("008"),
         [](StoredCount& t, const QString& path) { return ImportRawFile(t.m_ctx, path, 1, t.m_created); },
         2},
        {"FWS short",
         "Fires",
         {"DELETE FROM FireRegions WHERE AgencyID IN (1, 5)", "INSERT INTO FireRegions VALUES (40, 5, '40000 Refuges')",
          "INSERT INTO FireUnits VALUES (1300, 40, '41580 Marsh')"},
         std::string(storedcount::kFwsHeader) + "41580~x~Marsh~F-1~11~2~7/15/2005 14:30~45~-120~1\n" +
             "41580~x~Marsh~F-1~11~2~7/15/2005 14:30~45~-120~1\n" + "41580~x~Bog~F-2~11~2~7/16/2005 14:30~45~-120~1\n",
         [](StoredCount& t, const QString& path) {
             return ImportFwsShortFile(t.m_ctx, path, FireTypeFilter{}, t.m_created);
         },
         2},
        {"InFORMS",
         "Fires",
         {"INSERT INTO FireUnits VALUES (1400, 58, 'MTMTS'), (1401, 57, 'MTMTS')"},
         storedcount::kInformsHeader + storedcount::InformsRow("2019-MTMTS-17") + storedcount::InformsRow("2019-MTMTS-17") + storedcount::InformsRow("2019-MTMTS-18"),
         [](StoredCount& t, const QString& path) { return ImportInformsFile(t.m_ctx, path, 7, t.m_created); },
         2},
        {"generic delimited",
         "Fires",
         {"DELETE FROM FireRegions", "DELETE FROM FireUnits", "DELETE FROM FireSubunits",
          "INSERT INTO FireRegions VALUES (1, 1, '05 Pacific')"},
         // A1 appended, then changed by its later line: one row.
         "05,,,A1,7/15/2005,,1,1\n05,,,A1,7/20/2005,,3,2\n05,,,A2,7/15/2005,,2,1\n05,,,,7/15/2005,,2,1\n",
         [](StoredCount& t, const QString& path) {
             GenericFireJob job;
             job.pDb = &t.m_db;
             job.pLog = t.m_log;
             job.agencyId = 1;
             job.path = path;
             // The order of the fields is the order of values in a line: in
             // "05,,,A1,7/20/2005,,3,2" the unit, subunit and time are empty, 3 is the acres and 2
             // the cause. The last line of the file has no fire number and adds no row.
             job.layout.fields = {kFireRegion, kFireUnit, kFireSubunit, kFireNumber, kFireDiscoveryDate,
                                  kFireDiscoveryTime, kFireTotalAcres, kFireCause};
             const long errors = ImportGenericFireFile(job, t.m_sink);
             // This importer reports its count in the job, so it is copied to where the common
             // checks look.
             t.m_imported = job.stored;
             return errors;
         },
         2},
        {"DOI unit codes",
         "refDOIUnits",
         {"INSERT INTO FireRegions VALUES (190, 2, 'Idaho')", "INSERT INTO FireUnits VALUES (900, 190, 'BOF Boise District')"},
         "IDBOF|BLM|x|Boise District\nIDBOY|BLMX|x|Boise District\nIDXXX|BLM|x|Nowhere\n",
         [](StoredCount& t, const QString& path) { return ImportDoiUnitCodes(t.m_ctx, path); },
         1},
    };
    // The cases share one database, so regions and units left by an earlier case are still there.
    // Each setup deletes what would get in its way, and a new case may have to do the same.
    for (const Case& c : cases) {
        Exec(QStringLiteral("DELETE FROM Fires"));
        Exec(QStringLiteral("DELETE FROM refDOIUnits"));
        for (const char* sql : c.setup)
            Exec(QString::fromLatin1(sql));
        const QString path = WriteFile("fires.txt", QByteArray::fromStdString(c.file));
        // Taken after the setup and right before the run, so that rows the setup put in are not
        // counted as stored.
        const auto before = Rows(c.table);
        // A count of rows cannot be -1, so an importer that leaves the count unset fails the
        // comparison below.
        m_imported = -1;
        const long errors = c.run(*this, path);
        const long stored = Stored(before, Rows(c.table));
        // The fixed number guards against the table and the count being wrong together; the next
        // check ties the importer's own count to what the table shows.
        EXPECT_EQ(stored, c.stored) << c.importer << Log().toStdString();
        EXPECT_EQ(m_imported, stored) << c.importer;
        // What the done box says of the run.
        const QString box = ImportCompleteText(errors, {{path, m_imported}});
        EXPECT_TRUE(box.contains(QStringLiteral("Records imported: %1").arg(stored))) << c.importer << box.toStdString();

        // The same file again adds nothing new and says so.
        if (QLatin1String(c.table) == QLatin1String("Fires") && QLatin1String(c.importer) != QLatin1String("NASF") &&
            QLatin1String(c.importer) != QLatin1String("generic delimited")) {
            // NASF and the generic import change the row they find instead of refusing the
            // duplicate, and the DOI import writes another table, so those three are left out. For
            // the others a repeat is refused and the count must drop to 0.
            const auto again = Rows(c.table);
            const long errorsAgain = c.run(*this, path);
            EXPECT_EQ(m_imported, Stored(again, Rows(c.table))) << c.importer << " again";
            EXPECT_EQ(m_imported, 0) << c.importer << " again";
            // The sentence has to appear whatever number of errors the second run returned.
            EXPECT_TRUE(ImportCompleteText(errorsAgain, {{path, m_imported}}).contains(QStringLiteral("Nothing was imported.")))
                << c.importer;
        }
    }
}
