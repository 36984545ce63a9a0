/*
 * Feeds damaged copies of two small CSV samples, one weather and one fire, to the generic readers
 * and compares the database before and after each run. A round writes the damaged bytes to a file,
 * notes the row counts and the log length, runs the matching import and then reads only the log
 * text that run added. The database is not cleared between rounds, so rows from a round that did
 * import stay and later rounds work on top of them.
 */
#include "import_fixture.h"

#include "exchange/GenericFireImport.h"
#include "exchange/GenericWxImport.h"

#include <random>

namespace {

// Truncated and byte-flipped copies of a small file of each generic reader:
// no crash, and a file that is not imported leaves nothing behind.
class GenericImportMutation : public importtest::ImportDb
{
protected:
    std::string State()
    {
        // One row of five counts, so a single string comparison covers observations, stations,
        // fires, units and subunits together.
        return Query(QStringLiteral("SELECT (SELECT COUNT(*) FROM WXObs), (SELECT COUNT(*) FROM WxStation), "
                                    "(SELECT COUNT(*) FROM Fires), (SELECT COUNT(*) FROM FireUnits), "
                                    "(SELECT COUNT(*) FROM FireSubunits)"));
    }
};

const char kWx[] = "123456,7/15/2005,13:00,70,30,1,4,0.25\n"
                   "123456,7/15/2005,14:00,71,28,,250,\n"
                   "65432A,07/16/2005,,-9999,0,2,8,3.1\n";
const char kFire[] = "05,7,1,A1,7/15/2005,09:30,1.5,1,\"Ridge, North\",44.5,-120\n"
                     "06,,,A2,7/16/2005,,3,2,O'Brien,,\n"
                     ",01,x%_,A3,7/17/2005,,1,9,,,\n";

TEST_F(GenericImportMutation, MutatedFilesNeverHalfLand)
{
    Exec(QStringLiteral("DELETE FROM Fires"));
    Exec(QStringLiteral("INSERT INTO FireRegions VALUES (900, 1, '05 Pacific'), (901, 1, '06 Alpine')"));
    // The fixed seed repeats the same damage from run to run, so the reader and round printed on a
    // failure lead back to the same bytes.
    std::mt19937 rng(20261214);
    for (int reader = 0; reader < 2; ++reader) {
        const QByteArray original(reader == 0 ? kWx : kFire);
        for (int i = 0; i < 70; ++i) {
            QByteArray bytes = importtest::Mutated(original, i, rng);
            const QString path = WriteFile("m.csv", bytes);
            const std::string before = State();
            const qsizetype logBefore = Log().size();
            long result = 0;
            if (reader == 0) {
                GenericWxJob job;
                job.pDb = &m_db;
                job.pLog = m_log;
                job.path = path;
                job.layout.fields = {kWxStationID, kWxObsDate, kWxObsTime, kWxTemp, kWxRH, kWxSOW, kWxWindDir,
                                     kWxPPTAMT};
                result = ImportGenericWxFile(job, m_sink);
            } else {
                GenericFireJob job;
                job.pDb = &m_db;
                job.pLog = m_log;
                job.path = path;
                job.agencyId = 1;
                // Rounds 1, 5, 9 and so on fall back to region 900, inserted above; the others
                // pass -1.
                job.defaultRegion = i % 4 == 1 ? 900 : -1;
                job.layout.fields = {kFireRegion, kFireUnit, kFireSubunit, kFireNumber, kFireDiscoveryDate,
                                     kFireDiscoveryTime, kFireTotalAcres, kFireCause, kFireName,
                                     kFireLatitude, kFireLongitude};
                result = ImportGenericFireFile(job, m_sink);
            }
            EXPECT_GE(result, 0);
            EXPECT_FALSE(m_db.InTransaction());
            // Cutting the log at logBefore matters: a refusal logged by an earlier round would
            // otherwise match here.
            if (Log().mid(logBefore).contains(QStringLiteral("was not imported"))) {
                EXPECT_EQ(State(), before) << reader << ' ' << i;
            }
        }
    }
}

} // namespace
