/*
 * Imports small FW21 texts into the fixture's database and compares the stored WXObs rows, the
 * counters and the log with exact expected text. Run writes a body under a fixed header, builds a
 * fresh job and calls ImportFw21File; the tests then query the table and read m_job, which holds
 * the counts of the latest run. The cases cover rounding to the hour, 24-hour summaries, missing
 * values, the merge with stored rows and cancelling. One test also feeds the output of
 * WriteFw21File back through the reader and the importer.
 */
#include "import_fixture.h"

#include "database/CWxSet.h"
#include "exchange/Fw21File.h"
#include "exchange/Fw21Import.h"

#include <gtest/gtest.h>

namespace {

class Fw21Import : public importtest::ImportDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        // The offset of -7 matters only to the round trip, where the writer's UTC forms move 13:00
        // to 20:00. The importer stores a time marked Z as it is written, as the expected rows of
        // the first test show.
        Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name, RegSchedObs, TimeZoneOffset, MX_Humid_V, "
                            "MX_Humid_W, MX_Humid_X, MX_Humid_Y, MX_Humid_Z) VALUES ('100001', 'Alpha', 14, -7, "
                            "0, 0, 0, 0, 0)"));
    }
    // Returns what ImportFw21File returns, which is false for a cancelled import and true even for
    // a file that could not be read. The header names ten columns, so each body line needs nine
    // commas, with the last two fields often left empty.
    bool Run(const std::string& body, bool bOverwrite = false, const char* station = "100001 - Alpha")
    {
        const QString path = WriteFile("in.fw21", QByteArray::fromStdString(
                                                      "DateTime,Temperature(F),RelativeHumidity(%),"
                                                      "Precipitation(in),WindSpeed(mph),WindAzimuth(degrees),"
                                                      "SolarRadiation(W/m2),SnowFlag,GustSpeed(mph),"
                                                      "GustAzimuth(degrees)\n" +
                                                      body));
        // A new job clears the counters and the callback of an earlier run, so errors, processed
        // and updated describe this file alone.
        m_job = Fw21ImportJob();
        m_job.bOverwrite = bOverwrite;
        m_job.pLog = m_log;
        m_job.path = path;
        // The first six characters are the station ID: "100001 - Alpha" gives "100001".
        m_job.stationID = QString::fromLatin1(station).left(6);
        m_job.pDb = &m_db;
        return ImportFw21File(m_job, m_sink);
    }
    Fw21ImportJob m_job;
};

} // namespace

TEST_F(Fw21Import, WindowRoundingAndDuplicates)
{
    ASSERT_TRUE(Run("2023-07-01T12:00:00Z,60,50,0.10,5,90,100,0,,\n"
                    "2023-07-01T13:00:00Z,70,30,0,5,90,100,0,,\n"
                    "2023-07-01T13:20:00Z,71,30,0,5,90,100,0,,\n"  // also 13:00: a time duplicate
                    "2023-07-01T13:40:00Z,72,20,0.20,5,90,100,0,,\n" // 14:00
                    "2023-07-02T12:00:00Z,50,90,0,5,90,100,0,,\n"));  // 24 h after the first
    // Each row sums up the 24 hours that end with it. At 14:00 the rain is 0.10 + 0.20 = 0.3 over
    // 2 wet hours. At 12:00 on the next day the first row is exactly 24 hours old and has dropped
    // out, which leaves 0.2 and 1 hour, while the 72 degrees and 20 percent of 14:00 still count.
    EXPECT_EQ(Query(QStringLiteral("SELECT ObsDate, Hour, Temp, TmpMax, TmpMin, RHMax, RHMin, round(PPTAMT, 3), "
                                   "PPTDUR, DailyObs, ObsType FROM WXObs ORDER BY ObsDate")),
              "2023-07-01 12:00:00|12|60|60|60|50|50|0.1|1|0|R;"
              "2023-07-01 13:00:00|13|70|70|60|50|30|0.1|1|0|R;"
              "2023-07-01 14:00:00|14|72|72|60|50|20|0.3|2|1|R;"
              "2023-07-02 12:00:00|12|50|72|50|90|20|0.2|1|0|R");
    // The line of 13:20 rounds to 13:00, which the line before it already holds. The first one
    // wins, so Temp stays 70, and the log names the rounded hour, not the time in the file.
    EXPECT_EQ(m_job.errors, 1);
    EXPECT_EQ(m_job.processed, 4);
    EXPECT_TRUE(Log().contains(QStringLiteral("ERROR: StationID 100001 Date: 07/01/23 13:00 duplicate record "
                                              "rejected (time duplicate)\n")));
    EXPECT_TRUE(Log().contains(QStringLiteral("4 records processed\n0 records updated\n4 records appended\n1 errors\n")));
}

TEST_F(Fw21Import, PastHalfPastRoundsIntoTheNextDayMonthAndYear)
{
    // Minute 30 still rounds down whatever the seconds are, so 10:30:59 becomes 10:00, and minute
    // 31 rounds up. The late evening times must carry into the date: 28 February leads to 1 March
    // in 2023 but to 29 February in the leap year 2024.
    ASSERT_TRUE(Run("2023-02-28T23:31:00Z,60,50,0,5,90,100,0,,\n"
                    "2023-07-01T10:30:59Z,60,50,0,5,90,100,0,,\n"
                    "2023-09-30T23:59:00Z,60,50,0,5,90,100,0,,\n"
                    "2023-12-31T23:45:00Z,60,50,0,5,90,100,0,,\n"
                    "2024-02-28T23:31:00Z,60,50,0,5,90,100,0,,\n"));
    EXPECT_EQ(Query(QStringLiteral("SELECT ObsDate, Hour FROM WXObs ORDER BY ObsDate")),
              "2023-03-01 00:00:00|0;"
              "2023-07-01 10:00:00|10;"
              "2023-10-01 00:00:00|0;"
              "2024-01-01 00:00:00|0;"
              "2024-02-29 00:00:00|0");
}

TEST_F(Fw21Import, MissingValuesStayNull)
{
    // An empty field and -999 both mean no value. Zero is a real reading, so the SnowFlag of the
    // second line must come back as 0 and not as NULL.
    ASSERT_TRUE(Run("2023-07-01T12:00:00Z,60,1,0,,,-999,-999,,\n"
                    "2023-07-01T13:00:00Z,60,40,0,-999,-999,-999,0,-999,-999\n"
                    "2023-07-01T14:00:00Z,60,40,0,7,200,300,1,12,210\n"));
    // The azimuth is stored twice: CORCT2 keeps the 200 degrees and WDir holds the direction code
    // 4. With no azimuth both stay NULL.
    EXPECT_EQ(Query(QStringLiteral("SELECT RH, WS, WDir, CORCT2, SolarRadiation, SnowFlag, GustSpd, GustDir FROM "
                                   "WXObs ORDER BY ObsDate")),
              "1|NULL|NULL|NULL|NULL|NULL|NULL|NULL;"
              "40|NULL|NULL|NULL|NULL|0|NULL|NULL;"
              "40|7|4|200|300|1|12|210");
}

TEST_F(Fw21Import, OverwriteRuleAndRoundTrip)
{
    Exec(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, Temp, RH, ObsType) VALUES "
                        "('100001', '2023-07-01 12:00:00', 55, NULL, 'R')"));
    ASSERT_TRUE(Run("2023-07-01T12:00:00Z,60,45,0,5,90,100,0,,\n"));
    // Without overwrite the import only fills gaps: the stored Temp of 55 stays although the file
    // says 60, and the NULL RH takes the file's 45.
    EXPECT_EQ(Query(QStringLiteral("SELECT Temp, RH FROM WXObs")), "55|45");
    ASSERT_TRUE(Run("2023-07-01T12:00:00Z,61,46,0,5,90,100,0,,\n", true));
    EXPECT_EQ(Query(QStringLiteral("SELECT Temp, RH FROM WXObs")), "61|46");
    EXPECT_EQ(m_job.updated, 1);

    // What the writer makes reads back with the same values, nulls as nulls.
    Exec(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, Temp, RH, HourlyPrecip, WS, CORCT2, "
                        "SolarRadiation, SnowFlag, GustSpd, GustDir) VALUES ('100001', '2023-07-02 13:00:00', 80, "
                        "15, 0.25, NULL, NULL, 900, 0, NULL, NULL), ('100001', '2023-07-02 14:00:00', 81, 14, 0, "
                        "9, 300, 950, 1, 20, 310)"));
    // Taken once, before the loop, because the loop deletes the table and later forms are written
    // from rows that were themselves imported. The text comparison leaves out the row of 1 July.
    const std::string before = Query(QStringLiteral(
        "SELECT ObsDate, Temp, RH, HourlyPrecip, WS, CORCT2, SolarRadiation, SnowFlag, GustSpd, GustDir FROM WXObs "
        "WHERE ObsDate > '2023-07-02' ORDER BY ObsDate"));
    for (int form = 0; form < 4; ++form) {
        CWxSet rs(&m_db);
        rs.m_strFilter = QStringLiteral("[StationID] = '100001' AND [ObsDate] > '2023-07-02'");
        rs.m_strSort = QStringLiteral("[ObsDate]");
        rs.Open();
        const QString path = m_dir.filePath(QStringLiteral("rt.fw21"));
        ASSERT_TRUE(WriteFw21File(rs, path, form, true, nullptr, nullptr));
        rs.Close();
        CFw21Reader reader;
        ASSERT_EQ(reader.ReadFile(path.toStdString()), 0);
        ASSERT_EQ(reader.m_records.size(), 2u);
        // The UTC forms carry the time 7 hours on; the offset forms as stored.
        EXPECT_EQ(reader.m_records[0].hour, form % 2 == 0 ? 20 : 13) << form;
        // Only the offset forms are imported again, since a UTC form would come back at 20:00
        // instead of 13:00. The table is emptied first so that the values can come from the file
        // alone.
        if (form % 2 == 1) {
            Exec(QStringLiteral("DELETE FROM WXObs"));
            m_job = Fw21ImportJob();
            m_job.pLog = m_log;
            m_job.path = path;
            m_job.stationID = QStringLiteral("100001");
            m_job.pDb = &m_db;
            ASSERT_TRUE(ImportFw21File(m_job, m_sink));
            EXPECT_EQ(Query(QStringLiteral("SELECT ObsDate, Temp, RH, HourlyPrecip, WS, CORCT2, SolarRadiation, "
                                           "SnowFlag, GustSpd, GustDir FROM WXObs ORDER BY ObsDate")),
                      before)
                << form;
        }
    }
}

TEST_F(Fw21Import, UnreadableFileAndCancel)
{
    m_job.pLog = m_log;
    m_job.path = m_dir.filePath(QStringLiteral("none.fw21"));
    m_job.stationID = QStringLiteral("100001");
    m_job.pDb = &m_db;
    QString told;
    m_job.onReadFailure = [&](const QString& t) { told = t; };
    // A file that cannot be read is not a cancel, so the result is true; the failure shows in the
    // callback's text and in the error count.
    EXPECT_TRUE(ImportFw21File(m_job, m_sink));
    EXPECT_EQ(told.toStdString(), "Error loading " + m_job.path.toStdString() + " as FW21 file\n");
    EXPECT_EQ(m_job.errors, 1);

    // Four cancel tests while staging, then one per merged row: stops in the merge.
    m_sink.m_trigger = QStringLiteral("Reading");
    m_sink.m_after = 6;
    EXPECT_FALSE(Run("2023-07-01T12:00:00Z,60,50,0,5,90,100,0,,\n2023-07-01T13:00:00Z,60,50,0,5,90,100,0,,\n"
                     "2023-07-01T14:00:00Z,60,50,0,5,90,100,0,,\n2023-07-01T15:00:00Z,60,50,0,5,90,100,0,,\n"));
    // The rows merged before the cancel must be gone too, so a cancelled import leaves the table
    // as it found it.
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WXObs")), "0");
}
