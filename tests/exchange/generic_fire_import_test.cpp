/*
 * Imports generic comma-separated fire files through ImportGenericFireFile and compares the Fires
 * table, the job's counters and the log with exact expected text. The fixture replaces the region,
 * unit and subunit tables with a few known rows, because the importer turns the codes of a file
 * into the IDs of these rows. Each test sets the job's layout, agency, defaults or duplicate
 * handling, runs a file and queries the result. The cases go from the checks of single fields
 * through code lookup and duplicates to files that fail half way and decimal points under other
 * locales.
 */
#include "import_fixture.h"

#include "exchange/GenericFireImport.h"
#include "exchange/GenericWxImport.h"
#include "support/real_data.h"

#include <QFile>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace {

class GenericFire : public importtest::ImportDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        // The four tables are emptied first so that the IDs inserted below are the only ones, and
        // the next unit or subunit an import adds gets ID 4.
        Exec(QStringLiteral("DELETE FROM Fires"));
        Exec(QStringLiteral("DELETE FROM FireRegions"));
        Exec(QStringLiteral("DELETE FROM FireUnits"));
        Exec(QStringLiteral("DELETE FROM FireSubunits"));
        // Columns are the region's ID, its agency and its name. A file's code is matched with the
        // start of the name, so 05 finds '05 Pacific' for agency 1. The name 'A%B Range' is there
        // to show that wildcard characters in a code are plain text.
        Exec(QStringLiteral("INSERT INTO FireRegions VALUES (1, 1, '05 Pacific'), (2, 1, '06 Alpine'), "
                            "(3, 8, 'North Woods'), (4, 8, 'A%B Range'), (5, 2, 'CEN Central')"));
        // The second column is the region the unit belongs to, and for subunits below it is the
        // unit, so a code is looked up only within its parent.
        Exec(QStringLiteral("INSERT INTO FireUnits VALUES (1, 1, '01 Coast'), (2, 3, 'NW1 Pines'), (3, 5, 'CEN1 Hub')"));
        Exec(QStringLiteral("INSERT INTO FireSubunits VALUES (1, 1, '02 Bay'), (2, 2, 'AB1 Lake'), (3, 2, 'AB2 Hill')"));
        m_job.pDb = &m_db;
        m_job.pLog = m_log;
        m_job.agencyId = 1;
        // The order of the fields is the order of the columns in the file. Most tests use this
        // one, so "05,,,A1,7/15/2005,,1,1" is region 05, no unit or subunit, number A1, a date, no
        // time, 1 acre and cause 1. Columns missing at the end of a line count as empty.
        m_job.layout.fields = {kFireRegion, kFireUnit, kFireSubunit, kFireNumber, kFireDiscoveryDate,
                               kFireDiscoveryTime, kFireTotalAcres, kFireCause, kFireName, kFireLatitude};
    }
    // Returns the number of rejected records: bad ones, and duplicates when these are refused. The
    // text ends at its first NUL, so a file that holds one has to be written another way. The job
    // is kept between calls, so a layout or default set for one run still holds for the next.
    long Run(const char* text)
    {
        m_job.path = WriteFile("fires.csv", QByteArray(text));
        return ImportGenericFireFile(m_job, m_sink);
    }
    // Rows come in the order they were appended. A fire that is updated keeps its place, which
    // lets a test tell an update from a new row.
    std::string Fires(const char* columns = "RegionID, UnitID, SubunitID, FireNumber, Discovery, TotalAcres, "
                                            "StatisticalCause, FireName, Latitude")
    {
        return Query(QStringLiteral("SELECT %1 FROM Fires ORDER BY rowid").arg(QLatin1String(columns)));
    }
    // The counters describe the latest run only, although the same job is used again.
    std::string Counts() const
    {
        return std::to_string(m_job.read) + " read " + std::to_string(m_job.appended) + " appended " +
               std::to_string(m_job.updated) + " updated " + std::to_string(m_job.duplicates) + " dup " +
               std::to_string(m_job.badData) + " bad";
    }
    GenericFireJob m_job;
};

TEST_F(GenericFire, ChecksEachRecordInOrder)
{
    m_job.layout.fields = {kFireRegion,      kFireNumber,       kFireDiscoveryDate,   kFireDiscoveryTime,
                           kFireTotalAcres,  kFireCause,        kFireContainDate,     kFireContainTime,
                           kFireStrategyMetDate, kFireStrategyMetTime};
    const std::string longNumber(51, 'N');
    // One bad record for each rule, and a last one that passes. Several lines have more than one
    // fault, such as A2 with no date, acres or cause, but the log gives only the first, so the
    // lines also fix the order of the checks. Records are counted from 1 with the rejected ones
    // included.
    const std::string file = "05,  ,7/15/2005\n"
                             "05,A2,,\n"
                             "05,A3,7/1/05\n"
                             "05,A4,7-15-2005\n"
                             "05,A5,7/15/1899\n"
                             "05,A6,13/15/2005\n"
                             "05,A7,7/32/2005\n"
                             "05,A8,7/15/2005,123\n"
                             "05,A9,7/15/2005,25\n"
                             "05,B1,7/15/2005,12:60\n"
                             "05,B2,2/30/2005\n"
                             "05,B3,1/1/2099\n"
                             "05," + longNumber + ",7/15/2005,,1,1\n"
                             "05,B5,7/15/2005,,,1\n"
                             "05,B6,7/15/2005,,1,\n"
                             "05,B7,7/15/2005,,1,10\n"
                             "05,B8,7/15/2005,,1,1,7/1/1899\n"
                             "05,B9,7/15/2005,,1,1,7/16/2005,3:00:00\n"
                             "05,C1,7/15/2005,,1,1,,,7/16/2005,24\n"
                             "99,C2,7/15/2005,,1,1\n"
                             ",C3,7/15/2005,,1,1\n"
                             "05,C4,7/15/2005,,1.5,9,7/16/2005,0800,7/17/2005,9\n";
    // Of the 22 records only C4 is kept, and the 21 others make up the result.
    EXPECT_EQ(Run(file.c_str()), 21);
    EXPECT_EQ(Log().toStdString(),
              "**************************************************\nImport File Name: " + m_job.path.toStdString() +
                  "\n"
                  "\tRecord Number 1, no FireID or FireNumber\n"
                  "\tRecord Number 2, no Discovery date\n"
                  "\tRecord Number 3, Discovery date is not valid.\n"
                  "\tRecord Number 4, Discovery date is not valid.\n"
                  "\tRecord Number 5, Discovery date is not valid (bad year).\n"
                  "\tRecord Number 6, Discovery date is not valid (bad month).\n"
                  "\tRecord Number 7, Discovery date is not valid (bad day).\n"
                  "\tRecord Number 8, DiscoveryTime is not valid (bad format).\n"
                  "\tRecord Number 9, Discovery time is not valid (bad hour).\n"
                  "\tRecord Number 10, Discovery time is not valid (bad minute).\n"
                  "\tRecord Number 11, Discovery Date/Time is not valid: 2/30/2005\n"
                  "\tRecord Number 12, Discovery Date/Time is not valid (future): 1/1/2099\n"
                  "\tRecord Number 13, FireNumber longer than 50 characters: " + longNumber + "\n"
                  "\tRecord Number 14, Missing required field: Total Acres.\n"
                  "\tRecord Number 15, Missing required field: Statistical Cause.\n"
                  "\tRecord Number 16, Invalid field: Statistical Cause '10'.\n"
                  "\tRecord Number 17, Contain date is not valid (bad year).\n"
                  "\tRecord Number 18, ContainTime is not valid (bad format).\n"
                  "\tRecord Number 19, StrategyMet time is not valid (bad hour).\n"
                  "\tRecord Number 20, Bad or Unknown region: 99\n"
                  "\tRecord Number 21, Bad or Unknown region: \n"
                  "Processed 22 fire records :\n\tAppended 1 records.\n\tUpdated 0 existing records.\n"
                  "\tRejected 21 records for bad data.\n");
    // An empty discovery time becomes 13:00. Other times may be four digits or a bare hour: 0800
    // gives 08:00 and 9 gives 09:00. Cause 9 is the highest used here that passes, as 10 was
    // refused above.
    EXPECT_EQ(Fires("RegionID, FireNumber, Discovery, Contain, StrategyMet, TotalAcres, StatisticalCause"),
              "1|C4|2005-07-15 13:00:00|2005-07-16 08:00:00|2005-07-17 09:00:00|1.5|9");
}

TEST_F(GenericFire, NumbersNamesAndQuotedCommas)
{
    // Commas inside quotes do not split a field, and the quotes and the blanks within them are
    // stored as part of the text. A long name is cut to its first 25 characters instead of
    // refusing the record.
    Run("05,,,\"  ABCDEFGHIJKLMNO \",7/15/2005,,2,1,\"Smith, John\",44.5\n"
        "05,,,B2,07/16/2005,09:30,3,2,Nameless fire that goes on and on,\n");
    EXPECT_EQ(Fires("FireNumber, Discovery, FireName, Latitude, UnitID, SubunitID"),
              "\"  ABCDEFGHIJKLMNO \"|2005-07-15 13:00:00|\"Smith, John\"|44.5|NULL|NULL;"
              "B2|2005-07-16 09:30:00|Nameless fire that goes o|NULL|NULL|NULL");
    Exec(QStringLiteral("DELETE FROM Fires"));
    // Without quotes the blanks around the number are removed.
    Run("05,,,  ABCDEFGHIJKLMNO ,7/15/2005,,2,1\n");
    EXPECT_EQ(Fires("FireNumber"), "ABCDEFGHIJKLMNO");
}

TEST_F(GenericFire, RegionsByPrefixAndTheDefault)
{
    // "6" is not "06"; with a default region it lands there.
    Run("06,,,A1,7/15/2005,,1,1\n6,,,A2,7/15/2005,,1,1\n");
    // The second record is missing because it had no region to go to: no default is set yet.
    EXPECT_EQ(Fires("RegionID, FireNumber"), "2|A1");
    m_job.defaultRegion = 1;
    // The default serves both a code that matches nothing and an empty code.
    Run("6,,,A2,7/15/2005,,1,1\n,,,A3,7/15/2005,,1,1\n");
    EXPECT_EQ(Fires("RegionID, FireNumber"), "2|A1;1|A2;1|A3");
    // Agency other than 1 to 5: the text's own length; wildcards are plain text.
    m_job.agencyId = 8;
    // Turns the default off again, since otherwise A_B would be given a region and not be refused.
    m_job.defaultRegion = -1;
    Run("Nor,,,W1,7/15/2005,,1,1\nA%,,,W2,7/15/2005,,1,1\nA_B,,,W3,7/15/2005,,1,1\nA%B,,,W4,7/15/2005,,1,1\n");
    // A% is the beginning of 'A%B Range' and matches. A_B would match it too if the underscore
    // were a wildcard, so its absence shows that the code is compared as text.
    EXPECT_EQ(Query(QStringLiteral("SELECT AgencyID, RegionID, FireNumber FROM Fires WHERE AgencyID = 8")),
              "8|3|W1;8|4|W2;8|4|W4");
    EXPECT_NE(Log().indexOf(QStringLiteral("Bad or Unknown region: A_B")), -1);
}

TEST_F(GenericFire, UnknownUnitsAndSubunitsAreAddedOnce)
{
    // Code 7 is no unit of region 05 and code 9 is no subunit of unit 01, so the first record with
    // each adds a row and the next one finds it. The last record names a subunit without a unit;
    // it loses the subunit but is still stored.
    Run("05,7,,A1,7/15/2005,,1,1\n"
        "05,7,,A2,7/15/2005,,1,1\n"
        "05,01,02,A3,7/15/2005,,1,1\n"
        "05,01,9,A4,7/15/2005,,1,1\n"
        "05,01,9,A5,7/15/2005,,1,1\n"
        "05,,03,A6,7/15/2005,,1,1\n");
    // A one-digit code is stored with a blank in front for agency 1, which keeps the two-character
    // width of codes such as 01. The log shows it without the blank.
    EXPECT_EQ(Query(QStringLiteral("SELECT UnitID, RegionID, Name FROM FireUnits WHERE UnitID > 3")), "4|1| 7 Unknown");
    EXPECT_EQ(Query(QStringLiteral("SELECT SubunitID, UnitID, Name FROM FireSubunits WHERE SubunitID > 3")),
              "4|1| 9 Unknown");
    EXPECT_EQ(Fires("FireNumber, UnitID, SubunitID"), "A1|4|NULL;A2|4|NULL;A3|1|1;A4|1|4;A5|1|4;A6|NULL|NULL");
    const QString log = Log();
    EXPECT_EQ(log.count(QStringLiteral("Added New Unit: '7 Unknown'")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Added New Unit Subunit: '9 Unknown'")), 1);
    EXPECT_NE(log.indexOf(QStringLiteral("\tRecord Number 6, Subunit '03' ignored: the record has no unit\n")), -1);
}

// Markers in the texts of a file are text: looked up, added once and found
// again by the next file.
TEST_F(GenericFire, UnitAndSubunitTextsHoldingMarkersAreText)
{
    // Both ways of matching are covered: agency 1 uses codes of a fixed width, agency 8 the length
    // of the text itself. The units added for the first agency stay in the table, but they belong
    // to another region than those of the second.
    for (long agency : {1L, 8L}) {
        SCOPED_TRACE(agency);
        m_job.agencyId = agency;
        const char* region = agency == 1 ? "05" : "North";
        // Numbers the fires from 1 on each call, so A1 and B1 carry the same unit and subunit and
        // can be paired later by what follows the first letter.
        auto file = [&](const char* prefix) {
            std::string text;
            // %1, %3 and %4 are also the placeholders of QString::arg. If a text were put into a
            // pattern and filled in again, it would be changed, and the lookup by the next file
            // would miss it.
            const char* fields[][2] = {{"%1", "%3"}, {"%3", "%4"}, {"%4", "%1"}};
            int n = 0;
            for (const auto& f : fields)
                text += std::string(region) + "," + f[0] + "," + f[1] + "," + prefix + std::to_string(++n) +
                        ",7/15/2005,,1,1\n";
            return text;
        };
        // Only the fires go, or the second agency's count of pairs would include those of the
        // first.
        Exec(QStringLiteral("DELETE FROM Fires"));
        Run(file("A").c_str());
        EXPECT_EQ(Counts(), "3 read 3 appended 0 updated 0 dup 0 bad") << Log().toStdString();
        const std::string units = Query(QStringLiteral("SELECT UnitID, Name FROM FireUnits ORDER BY UnitID"));
        const std::string subunits =
            Query(QStringLiteral("SELECT SubunitID, UnitID, Name FROM FireSubunits ORDER BY SubunitID"));
        // Shows that a marker reached the table as it was, so the comparisons below do not merely
        // repeat the same wrong name.
        EXPECT_NE(units.find("%3"), std::string::npos) << units;

        Run(file("B").c_str());
        EXPECT_EQ(Counts(), "3 read 3 appended 0 updated 0 dup 0 bad") << Log().toStdString();
        // The same texts again must find the rows of the first file; a failed lookup would add a
        // second set.
        EXPECT_EQ(Query(QStringLiteral("SELECT UnitID, Name FROM FireUnits ORDER BY UnitID")), units);
        EXPECT_EQ(Query(QStringLiteral("SELECT SubunitID, UnitID, Name FROM FireSubunits ORDER BY SubunitID")),
                  subunits);
        // Each fire of the second file lies where its twin of the first does.
        EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM Fires a JOIN Fires b ON "
                                       "substr(a.FireNumber, 2) = substr(b.FireNumber, 2) AND "
                                       "a.FireNumber LIKE 'A%' AND b.FireNumber LIKE 'B%' AND "
                                       "a.UnitID = b.UnitID AND a.SubunitID IS b.SubunitID")),
                  "3");
    }
}

TEST_F(GenericFire, SubunitsOfOtherAgenciesMatchByTheirTextsPrefix)
{
    m_job.agencyId = 8;
    // NW1 is matched against 'NW1 Pines'. AB2 fits only 'AB2 Hill', while A fits both subunits of
    // the unit and takes the one with the lower ID, 2.
    Run("North,NW1,AB2,W1,7/15/2005,,1,1\nNorth,NW1,A,W2,7/15/2005,,1,1\n");
    EXPECT_EQ(Fires("FireNumber, UnitID, SubunitID"), "W1|2|3;W2|2|2");
}

TEST_F(GenericFire, DefaultUnitAndSubunitFillEmptyFields)
{
    m_job.defaultRegion = 1;
    m_job.defaultUnit = 1;
    m_job.defaultSubunit = 1;
    // The three codes are empty and each is filled from its own default, which the job gives as a
    // row ID and not as a code.
    Run(",,,A1,7/15/2005,,1,1\n");
    EXPECT_EQ(Fires("RegionID, UnitID, SubunitID"), "1|1|1");
}

TEST_F(GenericFire, RejectAndOverwriteDuplicates)
{
    const char* file = "05,,,A1,7/15/2005,,1,1,Ridge,44.5\n05,01,,A2,7/15/2005,,2,1\n";
    Run(file);
    // Only the handling changes; the same two lines now meet the fires stored by the first run.
    // Both are refused and counted as duplicates, not as bad data, yet they are part of the
    // result.
    m_job.layout.dupHandling = kDupReject;
    EXPECT_EQ(Run(file), 2);
    EXPECT_EQ(Counts(), "2 read 0 appended 0 updated 2 dup 0 bad");
    const QString log = Log();
    EXPECT_NE(log.indexOf(QStringLiteral("\tDuplicate record rejected  Date: 7/15/2005 FireNumber: A1\n")), -1);
    EXPECT_NE(log.indexOf(QStringLiteral("Processed 2 fire records :\n\tAppended 0 records.\n\tRejected 2 duplicate "
                                         "records.\n\tRejected 0 records for bad data.\n")),
              -1);

    m_job.layout.dupHandling = kDupOverwrite;
    // A1 loses its latitude and keeps its name; another year is another fire.
    EXPECT_EQ(Run("05,,,a1,7/16/2005,,5,3,,\n05,,,A1,7/15/2006,,1,1\n"), 0);
    // A fire is known by its number, without regard to case, and the year of its discovery, so a1
    // on 16 July 2005 updates the A1 of 15 July. Updated records are not rejected, which is why
    // the run returned 0.
    EXPECT_EQ(Counts(), "2 read 1 appended 1 updated 0 dup 0 bad");
    EXPECT_EQ(Fires("FireNumber, Discovery, TotalAcres, StatisticalCause, FireName, Latitude"),
              "a1|2005-07-16 13:00:00|5.0|3|Ridge|NULL;A2|2005-07-15 13:00:00|2.0|1|NULL|NULL;"
              "A1|2006-07-15 13:00:00|1.0|1|NULL|NULL");
}

TEST_F(GenericFire, RepeatedFireOfOneFileIsADuplicateOfTheFirst)
{
    // The 2006 fire sorts after the first 2005 line and is appended after it.
    Run("05,,,A1,7/15/2005,,1,1\n05,,,A1,7/15/2006,,7,1\n05,,,A1,7/20/2005,,3,2\n");
    // The third line meets the first one, which comes from the same file, and replaces its date,
    // acres and cause. The fire of 2006 is left alone because its year differs.
    EXPECT_EQ(Fires("FireNumber, Discovery, TotalAcres, StatisticalCause"),
              "A1|2005-07-20 13:00:00|3.0|2;A1|2006-07-15 13:00:00|7.0|1");
    EXPECT_EQ(Counts(), "3 read 2 appended 1 updated 0 dup 0 bad");
}

TEST_F(GenericFire, FileFailingMidWayLeavesTheProjectUnchanged)
{
    // The trigger makes the insert of Z9 fail in the database itself, after its line has passed
    // the importer's checks and after an earlier fire has been handled.
    Exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON Fires WHEN NEW.FireNumber = 'Z9' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const long result = Run("05,7,,A1,7/15/2005,,1,1\n05,01,5,Z9,7/15/2005,,1,1\n");
    EXPECT_EQ(result, 1);
    // The first line alone would have added unit 7 and fire A1, and the second a subunit 5. Three
    // units and three subunits are what SetUp inserted, so the whole file was rolled back and not
    // just the failing line.
    EXPECT_EQ(Query(QStringLiteral("SELECT (SELECT COUNT(*) FROM Fires), (SELECT COUNT(*) FROM FireUnits), "
                                   "(SELECT COUNT(*) FROM FireSubunits)")),
              "0|3|3");
    // A transaction left open would hold up the next import or swallow its changes.
    EXPECT_FALSE(m_db.InTransaction());
    const QString log = Log();
    EXPECT_NE(log.indexOf(QStringLiteral("\tError: Line Number 2, refused")), -1) << log.toStdString();
    EXPECT_NE(log.indexOf(QStringLiteral("was not imported.\n")), -1);
}

TEST_F(GenericFire, NothingValidAndUnreadableFiles)
{
    // Both cases give 1, here for the one bad record and below for the file that cannot be opened,
    // so only the log tells them apart.
    EXPECT_EQ(Run("05,,,,7/15/2005\n"), 1);
    EXPECT_NE(Log().indexOf(QStringLiteral("\tNo valid fires to import!\nProcessed 1 fire records :")), -1);
    m_job.path = m_dir.filePath(QStringLiteral("missing.csv"));
    EXPECT_EQ(ImportGenericFireFile(m_job, m_sink), 1);
    EXPECT_NE(Log().indexOf(QStringLiteral("Error opening ") + m_job.path + QStringLiteral(" as input\n")), -1);
}

// The real fire file stores the same numbers when the process's decimal
// point is a comma, as QApplication leaves it for a German user.
TEST_F(GenericFire, RealFileStoresTheSameNumbersUnderACommaLocale)
{
    const QString path = RealDataFile(QStringLiteral("fires_wa_fpafod_large_generic.csv"));
    if (!QFile::exists(path))
        GTEST_SKIP() << "no real fire file here";
    // The file names its region by the letters WA, which need a region of agency 1 to match.
    Exec(QStringLiteral("INSERT INTO FireRegions VALUES (6, 1, 'WA Washington')"));
    m_job.layout.fields = {kFireRegion,  kFireUnit,       kFireNumber,        kFireName,
                           kFireDiscoveryDate, kFireDiscoveryTime, kFireTotalAcres, kFireCause,
                           kFireLatitude, kFireLongitude, kFireContainDate, kFireContainTime};
    m_job.layout.dateFormat = kDateYYYYMMDD;
    m_job.layout.timeFormat = kTimeHHMM;
    m_job.path = path;
    // Starts from an empty table each time, then returns totals followed by the numbers of each
    // fire, so that a single wrong digit makes the two results differ. The formatting is done by
    // SQLite, whose printf writes a point under any locale.
    const auto import = [this] {
        Exec(QStringLiteral("DELETE FROM Fires"));
        ImportGenericFireFile(m_job, m_sink);
        return Query(QStringLiteral("SELECT printf('%.1f', SUM(TotalAcres)), printf('%.6f', MIN(Latitude)), "
                                    "printf('%.6f', MAX(Latitude)), COUNT(*) FROM Fires")) +
               Fires("FireNumber, TotalAcres, Latitude, Longitude");
    };
    // With a null name setlocale only reports the current setting. The text is copied because
    // later calls may overwrite the buffer it points to.
    const std::string before = setlocale(LC_NUMERIC, nullptr);
    setlocale(LC_NUMERIC, "C");
    const std::string inC = import();
    bool comma = false;
    // The empty name stands for the locale of the user's environment. Having a locale is not
    // enough, as it may use a point, so 0.5 is printed and must read "0,5". A locale that is not
    // installed gives null and the next one is tried.
    for (const char* name : {"", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        char point[8];
        if (setlocale(LC_NUMERIC, name) && std::snprintf(point, sizeof point, "%.1f", 0.5) > 0 &&
            std::string(point) == "0,5") {
            comma = true;
            break;
        }
    }
    const std::string inComma = comma ? import() : std::string();
    // Restored before the checks and the skip, because the locale belongs to the process and tests
    // run afterwards would otherwise inherit the comma.
    setlocale(LC_NUMERIC, before.c_str());
    // The 19 characters are the sum of the acres, a bar and the lowest latitude. Fixed figures are
    // needed here, since two runs that were wrong in the same way would still equal each other.
    EXPECT_EQ(inC.substr(0, 19), "4586275.5|45.633333") << inC.substr(0, 80);
    if (!comma)
        GTEST_SKIP() << "no comma-decimal locale on this machine";
    EXPECT_EQ(inComma, inC);
}

TEST_F(GenericFire, OtherDateForms)
{
    m_job.layout.dateFormat = kDateYYYYMMDD;
    m_job.layout.timeFormat = kTimeHHMM;
    // Both forms are read without separators: 1405 is 14:05, and 07162005 is 16 July 2005 once the
    // layout puts the month first. The time format stays set for the second file.
    Run("05,,,A1,20050715,1405,1,1\n");
    m_job.layout.dateFormat = kDateMMDDYYYY;
    Run("05,,,A2,07162005,0730,1,1\n");
    EXPECT_EQ(Fires("Discovery"), "2005-07-15 14:05:00;2005-07-16 07:30:00");
}

} // namespace

// Numbers that do not read, or lie out of their range, and control
// characters refuse the record with its line named; nothing of it is stored.
TEST_F(GenericFire, BadNumbersRefusedWithTheirLineAndNothingStored)
{
    m_job.layout.fields = {kFireRegion, kFireNumber, kFireDiscoveryDate, kFireTotalAcres, kFireCause,
                           kFireName,   kFireLatitude, kFireLongitude};
    const std::string good = "05,A1,7/15/2005,10.5,1,Ridge,45.5,-120.25\n";
    const struct
    {
        std::string line;
        std::string logPart; // empty: the record is kept
        const char* stored;  // TotalAcres|FireName|Latitude|Longitude of the kept record
    } cases[] = {
        {"05,A2,7/15/2005,nan,1,Ridge,45.5,-120", "\tRecord Number 2, Line Number 2, Invalid field: Total Acres 'nan'.\n", ""},
        {"05,A2,7/15/2005,1e999,1,Ridge,45.5,-120", "Line Number 2, Invalid field: Total Acres '1e999'.", ""},
        {"05,A2,7/15/2005,0x1p3,1,Ridge,45.5,-120", "Line Number 2, Invalid field: Total Acres '0x1p3'.", ""},
        {"05,A2,7/15/2005,-5.5,1,Ridge,45.5,-120", "Line Number 2, Invalid field: Total Acres '-5.5'.", ""},
        {"05,A2,7/15/2005,12 acres,1,Ridge,45.5,-120", "Line Number 2, Invalid field: Total Acres '12 acres'.", ""},
        {"05,A2,7/15/2005,5,1,Ridge,999,-120", "Line Number 2, Invalid field: Latitude '999'.", ""},
        {"05,A2,7/15/2005,5,1,Ridge,45.5,-999", "Line Number 2, Invalid field: Longitude '-999'.", ""},
        {"05,A2,7/15/2005,5,1,Ridge,inf,-120", "Line Number 2, Invalid field: Latitude 'inf'.", ""},
        {"05,A2,7/15/2005,5,2x,Ridge,45.5,-120", "Record Number 2, Invalid field: Statistical Cause '2x'.", ""},
        {std::string("05,A2,7/15/2005,5,1,Ri") + '\0' + "dge,45.5,-120",
         "\tError: Line Number 2, Invalid character (not text) in record\n", ""},
        // Plain numbers, and empty latitude and longitude, are kept.
        {"05,A2,7/15/2005,1e3,1,Ridge,-90,180", "", "1000.0|Ridge|-90.0|180.0"},
        {"05,A2,7/15/2005, 7 ,1,,,", "", "7.0|NULL|NULL|NULL"},
    };
    for (const auto& c : cases) {
        Exec(QStringLiteral("DELETE FROM Fires"));
        // Written with its size: a line may hold a NUL.
        m_job.path = WriteFile("fires.csv", QByteArray::fromStdString(good + c.line + "\n"));
        // The result is 1 for a refused line and 0 for a kept one, which matches the two branches
        // below.
        const long rejected = ImportGenericFireFile(m_job, m_sink);
        const QString log = Log();
        if (!c.logPart.empty()) {
            EXPECT_EQ(rejected, 1) << c.logPart;
            EXPECT_TRUE(log.contains(QString::fromStdString(c.logPart))) << c.logPart << "\n" << log.toStdString();
            EXPECT_EQ(Query(QStringLiteral("SELECT group_concat(FireNumber) FROM Fires")), "A1") << c.logPart;
        } else {
            EXPECT_EQ(rejected, 0) << c.line << "\n" << log.toStdString();
            // A number with an exponent or with blanks around it is read as usual, so 1e3 gives
            // 1000.0. Latitude -90 and longitude 180 lie on the limits and still pass.
            EXPECT_EQ(Query(QStringLiteral("SELECT TotalAcres, FireName, Latitude, Longitude FROM Fires "
                                           "WHERE FireNumber = 'A2'")),
                      c.stored)
                << c.line;
        }
    }
}
