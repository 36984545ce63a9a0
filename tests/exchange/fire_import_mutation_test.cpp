/*
 * Feeds damaged copies of six small import files to their readers, 70 for each, against one
 * database that is not reset in between. Row counts taken before and after a file show whether a
 * refused file left anything behind, and whether the units added match those the reader reports.
 * Files that do land stay in, so the comparisons are relative to the state just before each file.
 * Closing queries check limits over everything that was stored.
 */
#include "import_fixture.h"

#include "exchange/FireImport.h"
#include "exchange/FwsFireImport.h"
#include "exchange/InformsImport.h"
#include "exchange/RawFireImport.h"
#include "platform/feedback/Prompt.h"

#include <random>

namespace {

// Truncated and byte-flipped copies of a small file of each reader: no
// crash, and every file either lands whole or leaves nothing behind.
class FireImportMutation : public importtest::ImportDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        Exec(QStringLiteral("DELETE FROM Fires"));
        Exec(QStringLiteral("INSERT INTO FireRegions VALUES (160, 6, 'ZZ Zedland'), (170, 5, '10000 Refuges')"));
        // These rows give the fixtures something to match: state ZZ with county 63 for the NASF
        // file, and the code IDBOF, which leads to agency 2, region 11 and unit 601, for the WFMI
        // file.
        Exec(QStringLiteral("INSERT INTO FireUnits VALUES (600, 160, '63 Jefferson'), (601, 11, 'BOF Boise District')"));
        Exec(QStringLiteral("INSERT INTO refState (State, StateName) VALUES ('ZZ', 'Zedland')"));
        Exec(QStringLiteral("DELETE FROM refDOIUnits"));
        Exec(QStringLiteral("INSERT INTO refDOIUnits VALUES ('IDBOF', 2, 11, 601, 0)"));
        m_ctx.pDb = &m_db;
        m_ctx.pLog = m_log;
        m_ctx.pSink = &m_sink;
        m_ctx.pImported = &m_imported;
    }
    // Joins three counts with '|', fires first and units last. The order matters: the test reads
    // the fires with stol, which stops at the first '|', and the units from behind the last one.
    std::string State()
    {
        return Query(QStringLiteral("SELECT (SELECT COUNT(*) FROM Fires), (SELECT COUNT(*) FROM refDOIUnits), "
                                    "(SELECT COUNT(*) FROM FireUnits)"));
    }
    FireImportContext m_ctx;
    ScriptedPrompt m_prompt;
    ScopedPrompt m_usePrompt{&m_prompt};
};

// Covers a quoted comma, an apostrophe, a two-digit time, missing coordinates, and the state given
// once by code and once by name.
const char kNasf[] =
    "Local Incident ID,Fire Discovery Date,Incident Name,Fire Discovery Time,Fire Containment Date,"
    "Fire Containment Time,Fire Reporting Agency Unit ID,District,Latitude,Longitude,Cause Code,"
    "Total Acres Burned,State,State FIPS,County,County FIPS\n"
    "A1,7/15/2005,\"Ridge, North\",0930,2005-07-16,1415,u,d,44.5,-120,2,1.5,ZZ,41,Jefferson,063\n"
    "A2,7/16/2005,O'Brien,12,,,u,d,,,12,3,Zedland,41,,63\n";
const char kWfmi[] =
    "Export Name: x|PCHA 2005\n"
    "100001|BLM|x|USIDBOF|Ridge|F-1||1|1|07/15/2005 14:30||07/16/2005 08:00|3.5|1||43.5|-116.2|||||t\n"
    "100002|FWS|x|USNEW1|Creek|F-2||1|1|07/17/2005 10:00|||1.0|1||||||||t\n";
const char kDoi[] = "IDBOF|BLM|x|Boise District\nIDJEF|NPS|x|Jefferson\nIDXX|BIA|x|Nowhere National Forest\n";

// Two RAW records in three-line layout: region "No" of the master, a new
// unit and subunit, then a known unit.
std::string RawRecord(const char* head, const char* when)
{
    std::string r(262, ' ');
    // The head must have 10 characters and the time 12; another length would shift the fields
    // placed after it. The record is cut into lines of 100, 100 and 62.
    r.replace(0, 10, head).replace(15, 4, "12.5").replace(70, 6, "453000").replace(143, 12, when);
    r.replace(227, 5, "Ridge");
    return r.substr(0, 100) + "\n" + r.substr(100, 100) + "\n" + r.substr(200) + "\n";
}
const std::string kRaw = RawRecord("No45001 32", "199907041030") + RawRecord("NoAl002  1", "200001020304");
const char kFws[] = "ORGCODE~UNITIDENTIFIER~FIRENAME~FIRENUM~FIRESUBTYPE~IGNITIONCAUSE~DISCOVERYDATETIME~LATITUDE~"
                    "LONGITUDE~TOTALACRES\n"
                    "12345~x~Marsh~F-1~11~2~7/15/2005 14:30~45.5~-120~1.5\n"
                    "1~x~Bog~F-2~11~  ~2005-07-16~~~\n";
const char kInforms[] =
    "UniqueFireIdentifier,FireDiscoveryDateTime,ContainmentDateTime,ControlDateTime,IncidentName,IncidentSize,"
    "Latitude,Longitude,FORID,RelatedIrwinIDs,Fire Cause,GACC,POOProtectingUnit,Status,IncidentTypeCategory,"
    "Fire Cause General\n"
    "2019-A-1,7/15/2019 14:30,2019-07-16,,\"Elk, North\",12,46.5,-114,F,I,Human,NRCC,MTNEW,Certified,WF,Arson\n"
    "2019-A-2,2019-07-17,,,Ridge,0,,,F,I,Natural,GBCC,NVNEW,Complete,CX,\n";

TEST_F(FireImportMutation, MutatedFilesNeverHalfLand)
{
    // A fixed seed repeats the same damage on each run, so the file name and index in a failure
    // message are enough to find the case again.
    std::mt19937 rng(20261214);
    const std::pair<const char*, std::string> fixtures[] = {{"n.csv", kNasf}, {"w.txt", kWfmi}, {"d.txt", kDoi},
                                                            {"r.raw", kRaw},  {"f.txt", kFws},  {"i.csv", kInforms}};
    // Running total over the files of readers 3 to 5, which is why a copy is taken before each
    // file.
    CreatedUnits created;
    FireTypeFilter fws;
    // Position in the fixtures array, and the number the switch selects by. The array and the
    // cases must keep the same order.
    int reader = 0;
    for (const auto& [name, text] : fixtures) {
        const QByteArray original = QByteArray::fromStdString(text);
        for (int i = 0; i < 70; ++i) {
            QByteArray bytes = importtest::Mutated(original, i, rng);
            if (i == 0 && reader >= 3)
                bytes = original; // the fixture itself lands
            const QString path = WriteFile(name, bytes);
            const std::string before = State();
            const CreatedUnits createdBefore = created;
            long result = 0;
            switch (reader) {
            case 0: result = ImportNasfFile(m_ctx, path); break;
            case 1: result = ImportWfmiFile(m_ctx, path, FireTypeFilter{}); break;
            case 2: result = ImportDoiUnitCodes(m_ctx, path); break;
            case 3: result = ImportRawFile(m_ctx, path, 1, created); break;
            case 4: result = ImportFwsShortFile(m_ctx, path, fws, created); break;
            default: result = ImportInformsFile(m_ctx, path, 7, created); break;
            }
            EXPECT_NE(result, kFireImportCancelled);
            EXPECT_FALSE(m_db.InTransaction());
            // A negative result means the file was refused, so all three counts must be as before.
            // A damaged file may also be accepted, and then this check doesn't apply.
            if (result < 0) {
                EXPECT_EQ(State(), before) << name << ' ' << i;
            }
            // Units the readers add are in the project exactly when counted.
            const long addedUnits = std::stol(Query(QStringLiteral("SELECT COUNT(*) FROM FireUnits"))) -
                                    std::stol(before.substr(before.rfind('|') + 1));
            // The first three readers are not given the counter, so their units can't be compared
            // with it.
            if (reader >= 3) {
                EXPECT_EQ(addedUnits, created.units - createdBefore.units) << name << ' ' << i;
            }
            if (i == 0 && reader >= 3) {
                // The undamaged fixture holds two records, and both must arrive; otherwise the
                // damaged copies might be refused for an unrelated reason.
                EXPECT_EQ(std::stol(State()) - std::stol(before), 2) << name << Log().toStdString();
            }
        }
        ++reader;
    }
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires WHERE SubunitID = -999 OR LENGTH(FireNumber) > 50")),
              "0");
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM refDOIUnits WHERE LENGTH(WFMIcode) > 6")), "0");
    // Without at least one stored fire, the check for bad fire rows above would pass on an empty
    // table.
    EXPECT_NE(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "0");
}

} // namespace
