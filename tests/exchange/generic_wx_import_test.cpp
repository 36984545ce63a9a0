/*
 * Runs the generic weather import on small inline CSV files and checks the stored rows, the job's
 * counters and the log text. The fixture holds one job per test: Run writes the text to a file,
 * points the job at it and imports, so a layout, default or duplicate rule set before one call
 * stays in force for later calls in the same test. Rows and Counts turn the outcome into strings
 * that a test compares in one step.
 */
#include "import_fixture.h"

#include "exchange/GenericWxImport.h"

#include <gtest/gtest.h>

namespace {

class GenericWx : public importtest::ImportDb
{
protected:
    // The base set-up has to come first, since the job is then pointed at its database and log.
    // The six columns are only a starting layout; tests that need others replace the list before
    // calling Run.
    void SetUp() override
    {
        ImportDb::SetUp();
        m_job.pDb = &m_db;
        m_job.pLog = m_log;
        m_job.layout.fields = {kWxStationID, kWxObsDate, kWxObsTime, kWxTemp, kWxRH, kWxSOW};
    }
    // Passes on the importer's result: the number of rejected records or errors, or
    // kGenericImportCancelled. Because m_job.path is kept, a test can build the expected log text
    // from it afterwards.
    long Run(const char* text)
    {
        m_job.path = WriteFile("wx.csv", QByteArray(text));
        return ImportGenericWxFile(m_job, m_sink);
    }
    // Sorted by station and date, so the expected text follows time order even when the file does
    // not. The column list is pasted into the SELECT as is, which also allows "*".
    std::string Rows(const char* columns = "StationID, ObsDate, ObsType, Hour, Temp, RH, SOW")
    {
        return Query(QStringLiteral("SELECT %1 FROM WXObs ORDER BY StationID, ObsDate").arg(QLatin1String(columns)));
    }
    std::string Counts() const
    {
        return std::to_string(m_job.read) + " read " + std::to_string(m_job.appended) + " appended " +
               std::to_string(m_job.updated) + " updated " + std::to_string(m_job.duplicates) + " dup " +
               std::to_string(m_job.badData) + " bad " + std::to_string(m_job.stationsAdded) + " added";
    }
    GenericWxJob m_job;
};

TEST_F(GenericWx, ChecksEachRecordInOrder)
{
    // Only the first record is good; each of the others fails a different check or a different
    // form of one, and gets one message. 2/30/2020 passes the separate month and day checks and
    // fails only when the parts are put together as a date, hence its own wording.
    const long rejected = Run("123456,7/1/2005,13:00,70,30,1\n"
                              ",7/1/2005,13:00,70,30,1\n"
                              "12345,7/1/2005,13:00,70,30,1\n"
                              "1234567,7/1/2005,13:00,70,30,1\n"
                              "123456,-9999,13:00\n"
                              "123456,7/1/05,13:00\n"
                              "123456,01/01/1899,13:00\n"
                              "123456,13/01/2020,13:00\n"
                              "123456,7/0/2005,13:00\n"
                              "123456,7/2/2005,130\n"
                              "123456,7/2/2005,25:00\n"
                              "123456,7/2/2005,12:61\n"
                              "123456,2/30/2020,12:00\n"
                              "123456,1/1/2099,12:00\n");
    EXPECT_EQ(rejected, 13);
    // The whole log is compared, so wording and order both count: record messages in file order,
    // then the added station, then the summary. Its numbers add up: 14 read = 1 appended + 13
    // rejected.
    EXPECT_EQ(Log().toStdString(),
              "**************************************************\nImport File Name: " + m_job.path.toStdString() +
                  "\n"
                  "\tRecord Number 2, no StationID\n"
                  "\tRecord Number 3, StationID '12345' is not 6 chars in length\n"
                  "\tRecord Number 4, StationID '1234567' is not 6 chars in length\n"
                  "\tRecord Number 5, no ObsDate\n"
                  "\tRecord Number 6, ObsDate is not valid: 7/1/05 13:00\n"
                  "\tRecord Number 7, ObsDate is not valid (bad year): 01/01/1899 13:00.\n"
                  "\tRecord Number 8, ObsDate is not valid (bad month): 13/01/2020 13:00.\n"
                  "\tRecord Number 9, ObsDate is not valid (bad day): 7/0/2005 13:00.\n"
                  "\tRecord Number 10, ObsTime is not valid (bad format): 7/2/2005 130.\n"
                  "\tRecord Number 11, ObsTime is not valid (bad hour): 7/2/2005 25:00.\n"
                  "\tRecord Number 12, ObsTime is not valid (bad minute): 7/2/2005 12:61.\n"
                  "\tRecord Number 13, Date/Time is not valid: 2/30/2020\n"
                  "\tRecord Number 14, Date is not valid (future): 1/1/2099\n"
                  "\tAdded Station: 123456\n"
                  "Processed 14 weather records for 1 stations:\n\tAppended 1 records.\n\tUpdated 0 existing records.\n"
                  "\tRejected 13 records for bad data.\n\tAdded 1 new stations.\n"
                  "Wind direction values were imported as points (1-8).\n");
    // The same 2099 record that was refused as a future date above is accepted once the flag is
    // set.
    m_job.bEnableFuture = true;
    EXPECT_EQ(Run("123456,1/1/2099,12:00\n"), 0);
}

TEST_F(GenericWx, HourAndTypeRulesAndMissingValues)
{
    // A blank time becomes hour 13, minutes are dropped (13:45 is stored as 13:00) and a bare hour
    // such as 9 is accepted. Hour 13 gives type O, the other hours here give R.
    Run("123456,7/1/2005,,70,0,-9999\n"
        "123456,7/2/2005,13:45,71,**,3\n"
        "123456,7/3/2005,14:30,-5,-,\n"
        "123456,07/04/2005,9,72, ,-99\n");
    // -9999, **, -, a blank and -99 all end up as NULL, while a real negative such as -5 stays. An
    // RH of 0 is stored as 1.
    EXPECT_EQ(Rows(), "123456|2005-07-01 13:00:00|O|13|70|1|NULL;"
                      "123456|2005-07-02 13:00:00|O|13|71|NULL|3;"
                      "123456|2005-07-03 14:00:00|R|14|-5|NULL|NULL;"
                      "123456|2005-07-04 09:00:00|R|9|72|NULL|NULL");
}

TEST_F(GenericWx, DefaultsFillStationTypeAndTime)
{
    // With no station column in the layout, the station can come only from defaultStation.
    m_job.layout.fields = {kWxObsDate, kWxObsTime, kWxTemp};
    m_job.defaultStation = QStringLiteral("654321");
    m_job.defaultTime = QStringLiteral("15:00");
    Run("7/1/2005,09:00,70\n7/2/2005,,71\n");
    // The default time replaces the file's time and does not just fill gaps: the 09:00 of the
    // first line is stored as 15:00, like the blank in the second.
    EXPECT_EQ(Rows("StationID, ObsDate, ObsType, Temp"), "654321|2005-07-01 15:00:00|R|70;654321|2005-07-02 15:00:00|R|71");
}

TEST_F(GenericWx, WindDirectionModes)
{
    m_job.layout.fields = {kWxStationID, kWxObsDate, kWxObsTime, kWxWindDir};
    Run("123456,7/1/2005,1,1\n123456,7/1/2005,2,8\n123456,7/1/2005,3,4\n");
    // Points turn into degrees at 45 per step, so 4 gives 180; 8 wraps round to 0 instead of 360.
    EXPECT_EQ(Rows("WDir, CORCT2"), "1|45;8|0;4|180");
    EXPECT_NE(Log().indexOf(QStringLiteral("imported as points (1-8)")), -1);

    Exec(QStringLiteral("DELETE FROM WXObs"));
    // These values go beyond 8, so the file is read as degrees, including the 0 in its first line.
    // The values sit on the edges of the 45-degree sectors: 23 and 67 both give point 1, 68 gives
    // 2, 337 gives 7, and 338, 360 and 0 give 8.
    Run("123456,7/1/2005,1,0\n123456,7/1/2005,2,23\n123456,7/1/2005,3,67\n123456,7/1/2005,4,68\n"
        "123456,7/1/2005,5,337\n123456,7/1/2005,6,338\n123456,7/1/2005,7,360\n123456,7/1/2005,8,400\n"
        "123456,7/1/2005,9,-4\n123456,7/1/2005,10,\n");
    // A direction no station can report is refused, not stored as read.
    EXPECT_EQ(Rows("WDir, CORCT2"), "8|0;1|23;1|67;2|68;7|337;8|338;8|360;NULL|NULL");
    // The refused value is logged with one decimal, next to the date and hour as the file spells
    // them. The record itself is still stored, with both wind columns NULL.
    EXPECT_NE(Log().indexOf(QStringLiteral("\tError: Bad WindAzimuth(degrees) line 8, 400.0, DateTime: 7/1/2005 8\n")), -1)
        << Log().toStdString();
    EXPECT_NE(Log().indexOf(QStringLiteral("\tError: Bad WindAzimuth(degrees) line 9, -4.0, DateTime: 7/1/2005 9\n")), -1);
    EXPECT_NE(Log().indexOf(QStringLiteral("imported as degrees (0-360)")), -1);
}

TEST_F(GenericWx, RainGaugeDifferencesPerStation)
{
    m_job.layout.fields = {kWxStationID, kWxObsDate, kWxObsTime, kWxHourlyPrecip, kWxRainGauge};
    // The two stations are interleaved on purpose: each gauge reading must be compared with the
    // previous one of its own station, not with the line above.
    Run("111111,7/1/2005,1,0.5,1.00\n"
        "222222,7/1/2005,1,,5.00\n"
        "111111,7/1/2005,2,,1.10\n"
        "111111,7/1/2005,3,,1.35\n"
        "222222,7/1/2005,2,,5.20\n"
        "111111,7/1/2005,4,,0.05\n"
        "111111,7/1/2005,5,0.7,\n"
        "111111,7/1/2005,6,,0.15\n");
    // The first reading of a station has nothing to subtract and gives 0.0, even where the file
    // also has an hourly value of 0.5. Then 1.10 - 1.00 = 0.1 and 1.35 - 1.10 = 0.25. The drop to
    // 0.05 gives NULL but becomes the new base, so hour 6 is 0.15 - 0.05 = 0.1. Hour 5 has no
    // reading and keeps its 0.7. Rounding hides floating-point residue.
    EXPECT_EQ(Query(QStringLiteral("SELECT StationID, Hour, round(HourlyPrecip, 2) FROM WXObs ORDER BY StationID, "
                                   "ObsDate")),
              "111111|1|0.0;111111|2|0.1;111111|3|0.25;111111|4|NULL;111111|5|0.7;111111|6|0.1;"
              "222222|1|0.0;222222|2|0.2");
    // Record 6 is the position in the file; it is the fourth line of station 111111.
    EXPECT_NE(Log().indexOf(QStringLiteral("Record Number 6, Warning: Rain Gauge reading 0.05 is below")), -1);
}

TEST_F(GenericWx, OverwriteUpdatesGivenColumnsAndKeepsTheRest)
{
    Run("123456,7/1/2005,13,70,30,1\n123456,7/1/2005,14,71,31,2\n");
    // The second file carries RH alone, so Temp and SOW are outside the layout and must survive
    // the update. Duplicate handling is left at its default here, which overwrites.
    m_job.layout.fields = {kWxStationID, kWxObsDate, kWxObsTime, kWxRH};
    const long rejected = Run("123456,7/1/2005,13,45\n123456,7/1/2005,15,46\n");
    EXPECT_EQ(rejected, 0);
    // Hour 13 takes the new RH only, hour 14 is not in the second file and stays as it was, and
    // hour 15 is a new row with NULL in the columns that were not given.
    EXPECT_EQ(Rows("Hour, Temp, RH, SOW"), "13|70|45|1;14|71|31|2;15|NULL|46|NULL");
    // The counters start again with each run: the two rows of the first file are not in them.
    EXPECT_EQ(Counts(), "2 read 1 appended 1 updated 0 dup 0 bad 0 added");
}

TEST_F(GenericWx, RejectDuplicatesLeavesStoredRows)
{
    Run("123456,7/1/2005,13,70,30,1\n");
    m_job.layout.dupHandling = kDupReject;
    // 13:20 falls into the stored hour 13 and is a duplicate, 14 is new, and 99 is not an hour.
    // The result of 2 therefore adds one duplicate to one bad record, although the log lists them
    // apart.
    const long rejected = Run("123456,7/1/2005,13:20,99,99,9\n123456,7/1/2005,14,71,31,2\n123456,7/1/2005,99\n");
    EXPECT_EQ(rejected, 2);
    EXPECT_EQ(Rows("Hour, Temp"), "13|70;14|71");
    const QString log = Log();
    EXPECT_NE(log.indexOf(QStringLiteral("\tDuplicate record rejected  StationID: 123456 Date: 07/01/2005 13:00\n")), -1);
    EXPECT_NE(log.indexOf(QStringLiteral("Processed 3 weather records for 1 stations:\n\tAppended 1 records.\n"
                                         "\tRejected 1 duplicate records.\n\tRejected 1 records for bad data.\n"
                                         "\tAdded 0 new stations.\n")),
              -1);
}

TEST_F(GenericWx, LaterLineOfTheSameHourIsRejectedNotMerged)
{
    // 10:30 and 10:00 both mean hour 10. The first line met wins, so 71 is kept, and the later one
    // counts as bad data and not as a duplicate, even though stored rows may be overwritten in
    // this mode.
    Run("123456,7/1/2005,10:30,71,30,1\n123456,7/1/2005,10:00,70,30,1\n123456,7/1/2005,09:00,69,30,1\n");
    EXPECT_EQ(Rows("Hour, Temp"), "9|69;10|71");
    EXPECT_EQ(Counts(), "3 read 2 appended 0 updated 0 dup 1 bad 1 added");
    EXPECT_NE(Log().indexOf(QStringLiteral("Line Number 2, StationID 123456 Date: 07/01/2005 10:00 repeats")), -1);
}

TEST_F(GenericWx, DailyObsFollowsTheStationsObservationHour)
{
    // Hour 14 is this station's observation hour, which the lines below are measured against.
    Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name, RegSchedObs) VALUES ('123456', 'Ridge', 14)"));
    Exec(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, SOW) VALUES "
                        "('123456', '2005-07-03 14:00:00', 'R', 14, 2)"));
    Run("123456,7/1/2005,14,70,30,1\n"  // observation hour with a state of weather
        "123456,7/2/2005,14,70,30,\n"   // without one
        "123456,7/3/2005,14,70,30,\n"   // the stored row has one
        "123456,7/4/2005,15,70,30,1\n"  // another hour
        "123456,7/5/2005,13,70,30,\n"); // "O" always
    EXPECT_EQ(Rows("Hour, DailyObs"), "14|1;14|0;14|1;15|0;13|1");
    EXPECT_EQ(m_job.stationsAdded, 0);
}

TEST_F(GenericWx, AddsMissingStationsOnceWithDefaults)
{
    Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name) VALUES ('222222', 'Known')"));
    // 111111 appears twice but may be added only once, and 222222 is already there, so its empty
    // columns must not be filled with defaults.
    Run("111111,7/1/2005,1\n222222,7/1/2005,1\n111111,7/1/2005,2\n333333,7/1/2005,1\n");
    EXPECT_EQ(Query(QStringLiteral("SELECT StationID, length(Name), NFDRSFM, Elevation, GreenJulian, FreezeJulian "
                                   "FROM WxStation ORDER BY StationID")),
              // Blank name and fuel model: stored without their blanks.
              "111111|0||0|1999-04-15 14:00:00|1999-10-15 14:00:00;222222|5|NULL|NULL|NULL|NULL;"
              "333333|0||0|1999-04-15 14:00:00|1999-10-15 14:00:00");
    const QString log = Log();
    EXPECT_EQ(log.count(QStringLiteral("Added Station")), 2);
    // Stations met later are merged first.
    EXPECT_LT(log.indexOf(QStringLiteral("Added Station: 333333")), log.indexOf(QStringLiteral("Added Station: 111111")));
    // Counts the distinct stations in the file, the known one included.
    EXPECT_NE(log.indexOf(QStringLiteral("for 3 stations")), -1);
}

TEST_F(GenericWx, OverlongLinesAndFieldsAreRejectedAndReadingGoesOn)
{
    // The first line breaks the 4095-character limit for a line; the second is short enough as a
    // line but has a 300-character field, over the limit of 249. The good third line shows that
    // reading picks up again at the next line break.
    const QByteArray longLine = "123456,7/1/2005,1," + QByteArray(4100, '1') + "\n";
    const QByteArray longField = "123456,7/1/2005,2," + QByteArray(300, '1') + ",30\n";
    m_job.path = WriteFile("wx.csv", longLine + longField + "123456,7/1/2005,3,70,30\n");
    EXPECT_EQ(ImportGenericWxFile(m_job, m_sink), 2);
    EXPECT_EQ(Rows("Hour, Temp"), "3|70");
    const QString log = Log();
    EXPECT_NE(log.indexOf(QStringLiteral("\tError: Line Number 1, line longer than 4095 characters\n")), -1);
    EXPECT_NE(log.indexOf(QStringLiteral("\tError: Line Number 2, a field is longer than 249 characters\n")), -1);
}

TEST_F(GenericWx, FileFailingMidWayLeavesTheProjectUnchanged)
{
    Exec(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, Temp) VALUES ('111111', '2005-07-01 01:00:00', 5)"));
    // ABORT in SQLite backs out only the failing statement and leaves the transaction open, so
    // earlier writes of the file disappear only if the import itself rolls back.
    Exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON WXObs WHEN NEW.Temp = 123 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const std::string before = Rows("*");
    const long result = Run("111111,7/1/2005,1,50\n222222,7/1/2005,2,60\n\n222222,7/1/2005,3,123\n");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Rows("*"), before);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WxStation")), "0");
    EXPECT_FALSE(m_db.InTransaction());
    const QString log = Log();
    EXPECT_NE(log.indexOf(QStringLiteral("\tError: Line Number 4, refused")), -1) << log.toStdString();
    EXPECT_NE(log.indexOf(QStringLiteral("was not imported.\n")), -1);
    // A failed file must not also report a summary, which would claim appended records that were
    // rolled back.
    EXPECT_EQ(log.indexOf(QStringLiteral("Processed")), -1);
}

TEST_F(GenericWx, CancelLeavesTheProjectUnchanged)
{
    // Arms the progress sink to cancel the run before it completes.
    m_sink.m_bArmed = true;
    m_sink.m_after = 3;
    EXPECT_EQ(Run("111111,7/1/2005,1,50\n111111,7/1/2005,2,50\n111111,7/1/2005,3,50\n111111,7/1/2005,4,50\n"),
              kGenericImportCancelled);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WXObs")), "0");
    EXPECT_FALSE(m_db.InTransaction());
}

TEST_F(GenericWx, UnreadableFileCountsOneError)
{
    // This name is never written to the folder, so opening it fails before any record is read.
    m_job.path = m_dir.filePath(QStringLiteral("missing.csv"));
    EXPECT_EQ(ImportGenericWxFile(m_job, m_sink), 1);
    EXPECT_NE(Log().indexOf(QStringLiteral("Error opening ") + m_job.path + QStringLiteral(" as input\n")), -1);
}

TEST_F(GenericWx, QuotesAndWildcardsInStationIdsStayText)
{
    Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name, RegSchedObs) VALUES ('12345A', 'Other', 13)"));
    // In a LIKE pattern 12345% would match the stored 12345A, and the quote in 1'3_5A would end an
    // SQL literal early. Two added stations show that both IDs were compared and stored as plain
    // text.
    Run("12345%,7/1/2005,14,70\n1'3_5A,7/1/2005,14,71\n");
    EXPECT_EQ(Rows("StationID, Temp"), "1'3_5A|71;12345%|70");
    EXPECT_EQ(m_job.stationsAdded, 2);
}

} // namespace
