/*
 * Checks reading and writing of FW21 files, which are comma-separated weather data with named
 * columns. Reader tests pass text through a temporary file and look at three results together: the
 * records kept, the count of skipped lines and the log. Writer tests put rows in a test database,
 * export them through a record set and compare the bytes. The date parser and the wind direction
 * classes, on which no file is needed, are tested directly.
 */
#include "import_fixture.h"

#include "database/CWxSet.h"
#include "exchange/Fw21File.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Reads text as an FW21 file; log holds what the reader reported.
CFw21Reader Read(const std::string& text, int* result = nullptr, std::string* logText = nullptr)
{
    // The folder is deleted on return, so whatever a test needs from the file or log must be in
    // the reader or logText by then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.fw21"));
    QFile f(path);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. The file is opened without text mode, so line ends and odd bytes
    // arrive exactly as given.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
    f.close();
    const QString logPath = dir.filePath(QStringLiteral("log.txt"));
    FILE* log = std::fopen(logPath.toLocal8Bit().constData(), "w");
    CFw21Reader reader;
    const int r = reader.ReadFile(path.toStdString(), log);
    // Closing writes out what is still buffered; reading the log before this could find it
    // incomplete.
    std::fclose(log);
    if (result)
        *result = r;
    if (logText) {
        QFile l(logPath);
        l.open(QIODevice::ReadOnly);
        *logText = l.readAll().toStdString();
    }
    return reader;
}

// The eight required columns. The blanks after the commas are deliberate input too, as the reader
// has to trim the names.
const char* const kHeader = "DateTime, Temperature(F), RelativeHumidity(%), Precipitation(in), WindSpeed(mph), "
                            "WindAzimuth(degrees), SolarRadiation(W/m2), SnowFlag\r\n";

} // namespace

// The fields are returned as written, without applying the zone: 06:00 at -07:00 stays hour 6. A
// time may stop after the hour, and a fraction on the seconds gives second 0 with the minute kept.
// Dates follow the calendar, so 29 February passes in 2024 and fails in 2023, and a year too large
// for an int is invalid.
TEST(ParseIso8601, FormsAndCalendar)
{
    const struct
    {
        const char* text;
        int y, mo, d, h, mi, s; // y -1: invalid
    } cases[] = {
        {"20230701T130000Z", 2023, 7, 1, 13, 0, 0},
        {"2023-07-01T06:00:00-07:00", 2023, 7, 1, 6, 0, 0},
        {"20230701T060000-07:00", 2023, 7, 1, 6, 0, 0},
        {"2023-07-01T13:05:09Z", 2023, 7, 1, 13, 5, 9},
        {"2023-07-01T13:05:09.5Z", 2023, 7, 1, 13, 5, 0},
        {"2023-07-01T14", 2023, 7, 1, 14, 0, 0},
        {"2024-02-29T00:00:00Z", 2024, 2, 29, 0, 0, 0},
        {"2023-13-01T00:00:00Z", -1, 0, 0, 0, 0, 0},
        {"2023-02-29T00:00:00Z", -1, 0, 0, 0, 0, 0},
        {"2023-02-30T00:00:00Z", -1, 0, 0, 0, 0, 0},
        {"2023-07-01T24:00:00Z", -1, 0, 0, 0, 0, 0},
        {"yesterday", -1, 0, 0, 0, 0, 0},
        {"99999999999-01-01T00:00:00Z", -1, 0, 0, 0, 0, 0},
        {"2023-07-01T13:05:091Z", -1, 0, 0, 0, 0, 0},
        {"20230701T1305091Z", 2023, 7, 1, 13, 5, 9},
        {"2023-07-01T13:05:09.5-07:00", 2023, 7, 1, 13, 5, 0},
        {"20230701T130509.5Z", 2023, 7, 1, 13, 5, 0},
    };
    for (const auto& c : cases) {
        const Iso8601Fields f = ParseIso8601(c.text);
        if (c.y < 0) {
            EXPECT_FALSE(f.Valid()) << c.text;
            // An invalid text leaves -1 in the month too, so no part of a half-read date can be
            // taken for a result.
            EXPECT_EQ(f.month, -1) << c.text;
            continue;
        }
        // Comparing all six as one list makes a failure print the whole date and time.
        EXPECT_EQ(std::vector<int>({f.year, f.month, f.day, f.hour, f.minute, f.second}),
                  std::vector<int>({c.y, c.mo, c.d, c.h, c.mi, c.s}))
            << c.text;
    }
}

// Blank wind is stored as -999 with a warning, but blank temperature, solar radiation or date
// refuses the line, and a blank snow flag reads as 0. A solar value of -999 is accepted as missing
// while -1 is refused. Humidity 0.4 is raised to 1, and 100.5 is refused. A word in place of a
// number reads as 0, so "warm" is kept as temperature 0.
TEST(Fw21Reader, ValuesChecksAndMessages)
{
    const struct
    {
        const char* line; // after the standard header
        bool bAccepted;
        double temp, rh, precip, ws;
        int wdir;
        double solar;
        int snow;
        const char* message; // part of what is reported
    } cases[] = {
        {"20230701T130000Z,70,40,0.010,5,180,800,0", true, 70, 40, 0.01, 5, 180, 800, 0, ""},
        {"20230701T130000Z,70,0.4,0,5,180,-999,1", true, 70, 1, 0, 5, 180, -999, 1, ""},
        {"20230701T130000Z,70,100,0,,,800,", true, 70, 100, 0, -999, -999, 800, 0, "Warning: Bad WindSpeed(mph) line 2"},
        {"20230701T130000Z,70,100.5,0,5,180,800,0", false, 0, 0, 0, 0, 0, 0, 0, "Bad RelativeHumidity(%) line 2, 100.5"},
        {"20230701T130000Z,,40,0,5,180,800,0", false, 0, 0, 0, 0, 0, 0, 0, "Error: Temperature(F) is blank, line 2"},
        {"20230701T130000Z,70,40,0,5,180,,0", false, 0, 0, 0, 0, 0, 0, 0, "SolarRadiation(W/m2) is blank"},
        {"20230701T130000Z,70,40,0,5,180,2001,0", false, 0, 0, 0, 0, 0, 0, 0, "Bad SolarRadiation(W/m2) line 2"},
        {"20230701T130000Z,70,40,0,5,180,-1,0", false, 0, 0, 0, 0, 0, 0, 0, "Bad SolarRadiation"},
        {"20230701T130000Z,141,40,0,5,180,1,0", false, 0, 0, 0, 0, 0, 0, 0, "Bad Temperature(F) line 2, 141.0"},
        {"20230701T130000Z,70,40,21,5,180,1,0", false, 0, 0, 0, 0, 0, 0, 0, "Bad Precipitation(in)"},
        {"20230701T130000Z,warm,40,0,5,180,1,0", true, 0, 40, 0, 5, 180, 1, 0, ""},
        {"\"20230701T130000Z\",\"70\",40,0,5,180,1,0", true, 70, 40, 0, 5, 180, 1, 0, ""},
        {"2023-02-30T13:00:00Z,70,40,0,5,180,1,0", false, 0, 0, 0, 0, 0, 0, 0, "date (2023-02-30T13:00:00Z) is invalid"},
        {",70,40,0,5,180,1,0", false, 0, 0, 0, 0, 0, 0, 0, "Error: DateTime is blank, line 2"},
        {"20230701T130000Z,70,40,0,5,180,1", false, 0, 0, 0, 0, 0, 0, 0, "line 2 has less than 8 fields"},
    };
    for (const auto& c : cases) {
        std::string log;
        CFw21Reader r = Read(std::string(kHeader) + c.line + "\r\n", nullptr, &log);
        // An empty message is found in any text, so for those cases the log is not checked.
        EXPECT_NE(log.find(c.message), std::string::npos) << c.line << "\n" << log;
        // Must stop on a wrong count, since the code below takes the first record.
        ASSERT_EQ(r.m_records.size(), c.bAccepted ? 1u : 0u) << c.line;
        EXPECT_EQ(r.m_nSkipped, c.bAccepted ? 0 : 1) << c.line;
        if (!c.bAccepted)
            continue;
        const Fw21Record& x = r.m_records[0];
        EXPECT_DOUBLE_EQ(x.temp, c.temp) << c.line;
        EXPECT_DOUBLE_EQ(x.rh, c.rh) << c.line;
        EXPECT_DOUBLE_EQ(x.precip, c.precip) << c.line;
        EXPECT_DOUBLE_EQ(x.ws, c.ws) << c.line;
        EXPECT_EQ(x.wdir, c.wdir) << c.line;
        EXPECT_DOUBLE_EQ(x.solar, c.solar) << c.line;
        EXPECT_EQ(x.snow, c.snow) << c.line;
        // The standard header has no gust columns, and their absence gives the missing values
        // without a warning or a refusal.
        EXPECT_EQ(x.gust, kFw21Missing);
        EXPECT_EQ(x.gustDir, -999);
    }
}

// Wind no station can report refuses the line; a speed above 99 that is
// possible, and a missing wind, only warn. A missing mark in a kph column
// stays missing.
TEST(Fw21Reader, WindLimits)
{
    const std::string mph = "DateTime,Temperature(F),RelativeHumidity(%),Precipitation(in),WindSpeed(mph),"
                            "WindAzimuth(degrees),SolarRadiation(W/m2),SnowFlag,GustSpeed(mph),"
                            "GustAzimuth(degrees)\n20230701T130000Z,70,40,0,";
    // Speeds in this header are divided by 1.15 as well as turned into miles: 400 becomes about
    // 216.1, which only warns, and 500 becomes 270.2, which is above 250 and refused. The limits
    // therefore apply to the converted speed, and the messages name the mph column.
    const std::string kph = "DateTime,Temperature(F),RelativeHumidity(%),Precipitation(in),WindSpeed(kph),"
                            "WindAzimuth(degrees),SolarRadiation(W/m2),SnowFlag,GustSpeed(kph),"
                            "GustAzimuth(degrees)\n20230701T130000Z,70,40,0,";
    const struct
    {
        std::string text; // header and line up to the wind speed
        const char* wind; // speed, azimuth, solar, snow, gust speed, gust azimuth
        double ws;        // stored speed; NAN: refused
        double gust;
        const char* message; // part of what is reported, "" for nothing
    } cases[] = {
        {mph, "250,180,100,0,250,360", 250, 250, "Warning: Bad WindSpeed(mph) line 2, 250.0"},
        {mph, "99,180,100,0,5,90", 99, 5, ""},
        {mph, "-999,-999,100,0,-999,-999", kFw21Missing, kFw21Missing, "Warning: Bad WindSpeed(mph) line 2, -999.0"},
        {mph, ",,100,0,,", kFw21Missing, kFw21Missing, "Warning: Bad WindAzimuth(degrees) line 2, -999"},
        {mph, "250.5,180,100,0,5,90", NAN, 0, "Error: Bad WindSpeed(mph) line 2, 250.5, DateTime: 20230701T130000Z\n"},
        {mph, "999,180,100,0,5,90", NAN, 0, "Error: Bad WindSpeed(mph) line 2, 999.0"},
        {mph, "-5,180,100,0,5,90", NAN, 0, "Error: Bad WindSpeed(mph) line 2, -5.0"},
        {mph, "5,361,100,0,5,90", NAN, 0, "Error: Bad WindAzimuth(degrees) line 2, 361.0"},
        {mph, "5,180,100,0,999,90", NAN, 0, "Error: Bad WindSpeed(mph) line 2, 999.0"},
        {mph, "5,180,100,0,5,999", NAN, 0, "Error: Bad WindAzimuth(degrees) line 2, 999.0"},
        {mph, "5,180,2500,0,999,999", NAN, 0, "Error: Bad SolarRadiation(W/m2) line 2"},
        {kph, "400,180,100,0,-999,90", 400 / 1.15 * 0.6213711922, kFw21Missing, "Warning: Bad WindSpeed(mph)"},
        {kph, "-999,180,100,0,5,90", kFw21Missing, 5 / 1.15 * 0.6213711922, "Warning: Bad WindSpeed(mph) line 2, -999.0"},
        {kph, "500,180,100,0,5,90", NAN, 0, "Error: Bad WindSpeed(mph) line 2, 270.2"},
    };
    for (const auto& c : cases) {
        std::string log;
        CFw21Reader r = Read(c.text + c.wind + "\n", nullptr, &log);
        // The last 40 characters of the text tell the two headers apart poorly but keep the
        // message short; the wind values that follow identify the case.
        const std::string what = c.text.substr(c.text.size() - 40) + c.wind;
        // Here an empty message means that nothing at all may be logged, such as for a speed of
        // exactly 99.
        if (*c.message)
            EXPECT_NE(log.find(c.message), std::string::npos) << what << "\n" << log;
        else
            EXPECT_EQ(log, "") << what;
        // NAN is unequal even to itself, so a refused case has to be recognised with isnan.
        ASSERT_EQ(r.m_records.size(), std::isnan(c.ws) ? 0u : 1u) << what << "\n" << log;
        if (std::isnan(c.ws))
            continue;
        EXPECT_DOUBLE_EQ(r.m_records[0].ws, c.ws) << what;
        EXPECT_DOUBLE_EQ(r.m_records[0].gust, c.gust) << what;
    }
}

TEST(Fw21Reader, QuotesBlanksAndOddBytesInLines)
{
    const struct
    {
        // A comma inside quotes does not split a field, so "1,80" is one field and reads as 1. A
        // doubled quote stands for one quote, which ends the number in 7"0 at 7. The byte B0 is
        // dropped, joining 7 and 0 to 70; its literal is split in two so that the 0 is not taken
        // into the hex escape. A carriage return in mid line costs that line, counted once.
        std::string line; // after the standard header
        double temp;      // -1: skipped
        int wdir;
    } cases[] = {
        {" 2023-07-01T13:00:00Z ,\t70\t, 40 ,0,5,\v180 ,800,0", 70, 180},
        {"\"2023-07-01T13:00:00Z\",\"7\"\"0\",40,0,5,\"1,80\",800,0", 7, 1},
        {"2023-07-01T13:00:00Z,7\xB0" "0,40,0,5,180,800,0", 70, 180},
        {"2023-07-01T13:00:00Z,70,40,0,5,180,800,0\xFF,junk", 70, 180},
        {"2023-07-01T13:00:00Z,70,40\r,0,5,180,800,0", -1, 0},
        {"2023-07-01T13:00:00Z,70,40,0,5,180,800,0,\"open", 70, 180},
    };
    for (const auto& c : cases) {
        // The plain second line shows that an odd line, even one with an open quote, does not
        // swallow the next.
        CFw21Reader r = Read(std::string(kHeader) + c.line + "\n" + "2023-07-01T14:00:00Z,71,40,0,5,90,800,0");
        ASSERT_EQ(r.m_records.size(), c.temp < 0 ? 1u : 2u) << c.line;
        EXPECT_EQ(r.m_nSkipped, c.temp < 0 ? 1 : 0) << c.line;
        if (c.temp >= 0) {
            EXPECT_DOUBLE_EQ(r.m_records[0].temp, c.temp) << c.line;
            EXPECT_EQ(r.m_records[0].wdir, c.wdir) << c.line;
            EXPECT_EQ(r.m_records[0].hour, 13) << c.line;
        }
        // The last line has no line end.
        EXPECT_EQ(r.m_records.back().hour, 14) << c.line;
        EXPECT_DOUBLE_EQ(r.m_records.back().temp, 71) << c.line;
    }
}

// Names are matched without regard to case, surrounding blanks or order, and unknown columns are
// ignored.
TEST(Fw21Reader, MetricColumnsAnyOrderAndShortLines)
{
    // Metric only, shuffled, an unknown column, LF endings; the second data
    // line stops before the gust columns, which read blank.
    CFw21Reader r = Read("snowflag,Other, datetime ,Temperature(C),Precipitation(mm),WindSpeed(kph),"
                         "RelativeHumidity(%),WindAzimuth(degrees),SolarRadiation(W/m2),GustSpeed(kph),"
                         "GustAzimuth(degrees)\n"
                         "1,x,2023-07-01T06:00:00-07:00,20,25.4,16.09344,50,90,100,16.09344,45\n"
                         "0,x,2023-07-01T07:00:00-07:00,20,0,0,50,90,100\n");
    ASSERT_EQ(r.m_records.size(), 2u);
    const Fw21Record& a = r.m_records[0];
    EXPECT_EQ(a.hour, 6);
    // 20 degrees Celsius is 68 Fahrenheit and 25.4 mm is 1 inch.
    EXPECT_DOUBLE_EQ(a.temp, 68);
    EXPECT_DOUBLE_EQ(a.precip, 1.0);
    // 16.09344 kph is 10 mph, and dividing by 1.15 gives 8.6957; the gust goes through the same
    // conversion.
    EXPECT_NEAR(a.ws, 8.6957, 1e-3);
    EXPECT_NEAR(a.gust, 8.6957, 1e-3);
    EXPECT_EQ(a.gustDir, 45);
    EXPECT_EQ(a.snow, 1);
    EXPECT_EQ(r.m_records[1].gust, kFw21Missing);
    EXPECT_EQ(r.m_records[1].gustDir, -999);
}

// With both temperature columns present only the Fahrenheit one is read, so the first line is
// rejected for its blank even though the Celsius column holds 20. The note of 3000 characters must
// not be cut into pieces that would count as further lines.
TEST(Fw21Reader, EnglishColumnWinsAndLongLinesGoOn)
{
    const std::string header = "DateTime,Temperature(F),Temperature(C),RelativeHumidity(%),Precipitation(in),"
                               "WindSpeed(mph),WindAzimuth(degrees),SolarRadiation(W/m2),SnowFlag,Note\n";
    CFw21Reader r = Read(header + "20230701T130000Z,,20,40,0,5,90,100,0,x\n" +
                         "20230701T140000Z,70,20,40,0,5,90,100,0," + std::string(3000, 'n') + "\n" +
                         "20230701T150000Z,71,20,40,0,5,90,100,0,x\n");
    ASSERT_EQ(r.m_records.size(), 2u); // the blank Temperature(F) is rejected
    EXPECT_EQ(r.m_records[0].hour, 14);
    EXPECT_EQ(r.m_records[1].hour, 15);
}

TEST(Fw21Reader, MissingColumnsAndFiles)
{
    int result = 0;
    std::string log;
    CFw21Reader r = Read("DateTime,Temperature(C),RelativeHumidity(%),Precipitation(in),WindSpeed(mph),"
                         "WindAzimuth(degrees),SolarRadiation(W/m2)\n20230701T130000Z,1,40,0,5,90,100,0\n",
                         &result, &log);
    // A missing column ends the reading before the data, so the good line below the header yields
    // no record. The log names the column and repeats the header.
    EXPECT_EQ(result, -2);
    EXPECT_TRUE(r.m_records.empty());
    EXPECT_EQ(log, "Error, field SnowFlag not found in header\nHeader line is:\n"
                   "DateTime,Temperature(C),RelativeHumidity(%),Precipitation(in),WindSpeed(mph),"
                   "WindAzimuth(degrees),SolarRadiation(W/m2)\n");
    Read("Name\n", &result, &log);
    EXPECT_EQ(result, -2);
    // Either unit satisfies the reader, so the message names both columns.
    EXPECT_NE(log.find("Error, field Temperature(F) or Temperature(C) not found in header\n"), std::string::npos);
    CFw21Reader none;
    // -1 means the file could not be opened, as distinct from -2 for an unusable header. The log
    // may be left out.
    EXPECT_EQ(none.ReadFile("/nonexistent/x.fw21"), -1);
}

// Each class spans 45 whole degrees around a multiple of 45: class 1 runs from 23 to 67, class 2
// starts at 68. Class 8 wraps through north, from 338 to 22, and also takes the missing azimuth
// -999.
TEST(WindDirClass, Boundaries)
{
    const std::pair<int, int> cases[] = {{0, 8},   {22, 8},  {23, 1},  {67, 1},  {68, 2},  {157, 3}, {158, 4},
                                         {202, 4}, {247, 5}, {292, 6}, {337, 7}, {338, 8}, {-999, 8}};
    for (const auto& [az, cls] : cases)
        EXPECT_EQ(WindDirClass(az), cls) << az;
}

class Fw21Writer : public importtest::ImportDb
{
protected:
    // One station at offset, with rows given as (ObsDate, Temp, RH, ...).
    void Station(int offset)
    {
        Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name, TimeZoneOffset, MX_Humid_V, MX_Humid_W, "
                            "MX_Humid_X, MX_Humid_Y, MX_Humid_Z) VALUES ('100001', 'Alpha', ?, 0, 0, 0, 0, 0)"),
             {offset});
    }
    // Each call writes to the same path, so a later export replaces an earlier one. The bytes are
    // read back without text mode, which keeps the CRLF line ends for comparison. Sorting by date
    // fixes which row comes first.
    std::string Export(int form, bool bGusts)
    {
        CWxSet rs(&m_db);
        rs.m_strFilter = QStringLiteral("[StationID] = '100001'");
        rs.m_strSort = QStringLiteral("[ObsDate]");
        rs.Open();
        const QString path = m_dir.filePath(QStringLiteral("out.fw21"));
        long rows = 0;
        QString error;
        EXPECT_TRUE(WriteFw21File(rs, path, form, bGusts, &rows, &error)) << error.toStdString();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll().toStdString();
    }
};

TEST_F(Fw21Writer, FormsOffsetsAndNulls)
{
    Station(-5);
    // Late evening on the last day of the year, so that the change to UTC moves the year too:
    // 20:00 at -5 is 01:00 on 1 January 2024. The offset forms keep the local time.
    Exec(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, Temp, RH, HourlyPrecip, WS, CORCT2, "
                        "SolarRadiation, SnowFlag, GustSpd, GustDir) VALUES ('100001', '2023-12-31 20:00:00', 40, "
                        "0, 0.1, 7, 270, 0, 0, NULL, NULL)"));
    Exec(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, Temp) VALUES ('100001', '2024-01-01 09:00:00', 41)"));
    const struct
    {
        int form;
        const char* first;
    } cases[] = {{kBasicUtc, "20240101T010000Z"},
                 {kBasicOffset, "20231231T200000-05:00"},
                 {kExtendedUtc, "2024-01-01T01:00:00Z"},
                 {kExtendedOffset, "2023-12-31T20:00:00-05:00"}};
    for (const auto& c : cases) {
        const std::string text = Export(c.form, false);
        EXPECT_EQ(text.substr(0, text.find("\r\n")), Fw21Header(false));
        // Skips the two characters of the CRLF, leaving the first data row at the start.
        const std::string line = text.substr(text.find("\r\n") + 2);
        EXPECT_EQ(line.substr(0, line.find(',')), c.first);
    }
    const std::string text = Export(kBasicUtc, true);
    // Null columns are written as empty fields, so both rows keep ten fields. Humidity 0 is
    // written as 1 and precipitation with three decimals; the second row's 09:00 becomes 14:00 in
    // UTC.
    EXPECT_EQ(text, Fw21Header(true) + "\r\n" + "20240101T010000Z,40,1,0.100,7,270,0,0,,\r\n" +
                        "20240101T140000Z,41,,,,,,,,\r\n");
}

TEST_F(Fw21Writer, MissingStationGivesOffsetZeroAndFailedWriteKeepsOldFile)
{
    Exec(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, Temp) VALUES ('100001', '2023-06-15 13:00:00', 70)"));
    // No station row exists here, so the offset falls back to zero and the local time is written
    // unchanged with +00:00.
    const std::string text = Export(kExtendedOffset, false);
    EXPECT_NE(text.find("2023-06-15T13:00:00+00:00,70,"), std::string::npos);

    CWxSet rs(&m_db);
    rs.Open();
    QString error;
    const QString bad = m_dir.filePath(QStringLiteral("missing/out.fw21"));
    // The folder is missing, so the call returns false, names the path in the error and leaves no
    // file behind.
    EXPECT_FALSE(WriteFw21File(rs, bad, kBasicUtc, false, nullptr, &error));
    EXPECT_TRUE(error.contains(bad));
    EXPECT_FALSE(QFile::exists(bad));
}
