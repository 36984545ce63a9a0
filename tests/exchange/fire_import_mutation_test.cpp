#include "import_fixture.h"

#include "exchange/FireImport.h"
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
        Exec(QStringLiteral("INSERT INTO FireRegions VALUES (160, 6, 'ZZ Zedland')"));
        Exec(QStringLiteral("INSERT INTO FireUnits VALUES (600, 160, '63 Jefferson'), (601, 11, 'BOF Boise District')"));
        Exec(QStringLiteral("INSERT INTO refState (State, StateName) VALUES ('ZZ', 'Zedland')"));
        Exec(QStringLiteral("DELETE FROM refDOIUnits"));
        Exec(QStringLiteral("INSERT INTO refDOIUnits VALUES ('IDBOF', 2, 11, 601, 0)"));
        m_ctx.pDb = &m_db;
        m_ctx.pLog = m_log;
        m_ctx.pSink = &m_sink;
        m_ctx.pImported = &m_imported;
    }
    std::string State()
    {
        return Query(QStringLiteral("SELECT (SELECT COUNT(*) FROM Fires), (SELECT COUNT(*) FROM refDOIUnits), "
                                    "(SELECT COUNT(*) FROM FireUnits)"));
    }
    FireImportContext m_ctx;
    ScriptedPrompt m_prompt;
    ScopedPrompt m_usePrompt{&m_prompt};
};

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

TEST_F(FireImportMutation, MutatedFilesNeverHalfLand)
{
    std::mt19937 rng(20261214);
    const std::pair<const char*, const char*> fixtures[] = {{"n.csv", kNasf}, {"w.txt", kWfmi}, {"d.txt", kDoi}};
    int reader = 0;
    for (const auto& [name, text] : fixtures) {
        const QByteArray original(text);
        for (int i = 0; i < 70; ++i) {
            QByteArray bytes = original;
            if (i % 2 == 0) {
                bytes.truncate(static_cast<int>(rng() % static_cast<unsigned>(bytes.size() + 1)));
            } else {
                for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips)
                    bytes[static_cast<int>(rng() % static_cast<unsigned>(bytes.size()))] =
                        static_cast<char>(rng() & 0xFF);
            }
            const QString path = WriteFile(name, bytes);
            const std::string before = State();
            long result = 0;
            if (reader == 0)
                result = ImportNasfFile(m_ctx, path);
            else if (reader == 1)
                result = ImportWfmiFile(m_ctx, path, FireTypeFilter{});
            else
                result = ImportDoiUnitCodes(m_ctx, path);
            EXPECT_NE(result, kFireImportCancelled);
            EXPECT_FALSE(m_db.InTransaction());
            if (result < 0)
                EXPECT_EQ(State(), before) << name << ' ' << i;
        }
        ++reader;
    }
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires WHERE SubunitID = -999 OR LENGTH(FireNumber) > 50")),
              "0");
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM refDOIUnits WHERE LENGTH(WFMIcode) > 6")), "0");
    EXPECT_NE(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "0");
}

} // namespace
