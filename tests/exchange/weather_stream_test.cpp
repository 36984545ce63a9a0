/*
 * Writes weather stream files and checks header, line layout, derived cloud cover and the two
 * exports. ExportWxsFile takes an open observation set, drops rows with a missing value and keeps
 * the minutes. WriteWorkingSetStream takes the rows OpenWorkingSetStream selected for a station
 * and its years, writes whole hours and puts -9999 for most missing values. Both take elevation
 * and latitude from the station catalogue for the header and the cloud cover.
 */
#include "export_fixture.h"

#include "database/CVantrelSet.h"
#include "exchange/ClearSky.h"
#include "exchange/WeatherStream.h"

namespace {

using exporttest::Values;

class WeatherStream : public exporttest::ExportDb
{
protected:
    // The elevation is cast because QVariant has no constructor for a plain long and the call
    // would be ambiguous.
    void AddStation(const char* id, long elevation, double latitude)
    {
        Insert("WxStation", {{"StationID", id}, {"Name", "Test"}, {"Elevation", qlonglong(elevation)},
                             {"LatDegrees", latitude}, {"MX_Humid_V", 0}, {"MX_Humid_W", 0},
                             {"MX_Humid_X", 0}, {"MX_Humid_Y", 0}, {"MX_Humid_Z", 0}});
    }
    // Equal counts of LF and CR LF mean that no line ends with a bare LF. The empty piece after
    // the last line end is removed, so the size is the number of real lines.
    QStringList Lines(const QString& path)
    {
        const QByteArray bytes = ReadAll(path);
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends with CR LF";
        QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

TEST_F(WeatherStream, HeaderAndLineLayout)
{
    EXPECT_EQ(WxsHeader(5280, false),
              "RAWS_ELEVATION: 5280\r\nRAWS_WINDS: Ave\r\nRAWS_UNITS: English\r\n\r\n"
              "Year  Mth  Day   Time    Temp     RH    HrlyPcp   WindSpd  WindDir CloudCov\r\n");
    EXPECT_NE(WxsHeader(0, true).find("RAWS_WINDS: Gust\r\n"), std::string::npos);
    // The time is an hour-and-minute number padded to four digits: 905 becomes 0905. Unlike the
    // header, the line comes without a line end.
    EXPECT_EQ(WxsLine(2023, 7, 1, 905, 85, 1, 0.0, 8, 225, 0),
              "2023    7    1   0905      85      1       0.00        8     225     0");
    EXPECT_EQ(WxsLine(2023, 12, 31, 2300, -5, 100, -9999.0, -9999, -9999, 100),
              "2023   12   31   2300      -5    100   -9999.00    -9999   -9999   100");
}

TEST_F(WeatherStream, CloudCoverFromMeasuredAgainstClearSky)
{
    const WxsStation site{0, 45.0};
    const double clear = ClearSkySolarRadiationForDate(2023, 7, 1, 13, 0, 0.0, 0.0, 0.0, 45.0);
    // The cases below compare with this value, and a low one would make them meaningless. Above
    // 100, rounding half of it to a whole number moves the cover by less than half a point.
    ASSERT_GT(clear, 100.0);
    struct Case
    {
        const char* name;
        bool solarNull;
        double solar;
        bool precipNull;
        double precip;
        int hour;
        // Expected percentage. Rain gives 100 whatever the radiation; otherwise it is the share of
        // clear-sky radiation that is missing, kept from falling below 0. A reading of 0 thus
        // means 100 at hour 13 but 0 at hour 1, when no sun is due.
        int cover;
    } cases[] = {
        {"no radiation, dry", true, 0, false, 0.0, 13, 0},
        {"no radiation, no precipitation reading", true, 0, true, 0.0, 13, 0},
        {"no radiation, rain", true, 0, false, 0.02, 13, 100},
        {"rain whatever the sun", false, clear, false, 0.02, 13, 100},
        {"clear sky", false, std::ceil(clear), false, 0.0, 13, 0},
        {"above clear sky", false, clear + 200, false, 0.0, 13, 0},
        {"dark under a clear sky", false, 0, false, 0.0, 13, 100},
        {"night", false, 0, false, 0.0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WxsCloudCover(c.solarNull, c.solar, c.precipNull, c.precip, 2023, 7, 1, c.hour, 0, site), c.cover)
            << c.name;
    // Half the clear-sky radiation leaves half missing, so 50; the tolerance of 1 covers the
    // rounding.
    EXPECT_NEAR(WxsCloudCover(false, std::round(clear / 2), false, 0.0, 2023, 7, 1, 13, 0, site), 50, 1);
}

TEST_F(WeatherStream, ExportSkipsIncompleteRowsAndWritesMinutes)
{
    AddStation("100001", 4200, 45.0);
    const double clear = ClearSkySolarRadiationForDate(2023, 7, 1, 13, 30, 4200.0, 0.0, 0.0, 45.0);
    // Radiation is rounded up so that it is not below the clear-sky value and the cover is exactly
    // 0. A humidity of 0 is written as 1, and the gust speed of 120 is over the limit of 100.
    const Values good{{"Temp", 85}, {"RH", 0},        {"HourlyPrecip", 0.0},
                      {"WS", 8},    {"CORCT2", 225},  {"SolarRadiation", qlonglong(std::ceil(clear))},
                      {"GustSpd", 120}, {"GustDir", 230}};
    AddObs("2023-07-01 13:30:00", good);
    Values noAzimuth = good;
    // Without a wind direction the 14:00 row is incomplete and is dropped, which leaves two of
    // three.
    noAzimuth.erase(QStringLiteral("CORCT2"));
    AddObs("2023-07-01 14:00:00", noAzimuth);
    // Rain sets the cover to 100 for this row, and its gust speed is within the limit.
    Values wet = good;
    wet[QStringLiteral("HourlyPrecip")] = 0.02;
    wet[QStringLiteral("GustSpd")] = 20;
    AddObs("2023-07-01 15:00:00", wet);
    const auto rs = OpenWx();

    long written = 0;
    QString error;
    ASSERT_TRUE(ExportWxsFile(*rs, Path("a.wxs"), false, &written, &error)) << error.toStdString();
    EXPECT_EQ(written, 2);
    QStringList lines = Lines(Path("a.wxs"));
    // Five header lines, the blank one included, and two rows, so the first row has index 5.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0].toStdString(), "RAWS_ELEVATION: 4200");
    EXPECT_EQ(lines[1].toStdString(), "RAWS_WINDS: Ave");
    EXPECT_EQ(lines[5].toStdString(), "2023    7    1   1330      85      1       0.00        8     225     0");
    EXPECT_EQ(lines[6].toStdString(), "2023    7    1   1500      85      1       0.02        8     225   100");

    // Gusts: a speed above 100 writes -9999 for both, and the row stays.
    ASSERT_TRUE(ExportWxsFile(*rs, Path("g.wxs"), true, &written, &error));
    EXPECT_EQ(written, 2);
    lines = Lines(Path("g.wxs"));
    EXPECT_EQ(lines[1].toStdString(), "RAWS_WINDS: Gust");
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral("-9999   -9999     0"))) << lines[5].toStdString();
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral("20     230   100"))) << lines[6].toStdString();
}

TEST_F(WeatherStream, StationMissingFromCatalogueGivesZeroes)
{
    AddObs("2023-07-01 12:00:00", {{"Temp", 70}, {"RH", 30}, {"HourlyPrecip", 0.0}, {"WS", 3},
                                   {"CORCT2", 90}, {"SolarRadiation", 300}});
    const auto rs = OpenWx();
    // Null pointers for the count and the message are accepted.
    ASSERT_TRUE(ExportWxsFile(*rs, Path("m.wxs"), false, nullptr, nullptr));
    const QStringList lines = Lines(Path("m.wxs"));
    EXPECT_EQ(lines[0].toStdString(), "RAWS_ELEVATION: 0");
    // Cloud cover as at latitude 0 and sea level.
    const int cover = WxsCloudCover(false, 300, false, 0.0, 2023, 7, 1, 12, 0, WxsStation{});
    EXPECT_TRUE(lines[5].endsWith(QString::asprintf("%4d", cover))) << lines[5].toStdString();
    EXPECT_EQ(ReadWxsStation(m_db, QStringLiteral("999999")).elevation, 0);
}

TEST_F(WeatherStream, WorkingSetStreamWholeHoursAndMissingValues)
{
    AddStation("100001", 100, 40.0);
    AddObs("2022-07-01 12:00:00", {{"Temp", 60}, {"RH", 50}}); // outside the years
    // The minutes are dropped, so this row is written as 1300.
    AddObs("2023-07-01 13:30:00", {{"Temp", 85}, {"RH", 0}, {"HourlyPrecip", 0.1}, {"WS", 5}, {"CORCT2", 180}});
    AddObs("2023-07-01 14:00:00", {{"RH", 40}});               // no temperature
    AddObs("2023-07-01 15:00:00", {{"Temp", 80}, {"RH", 20}});
    CVantrelSet ws(&m_db);
    exporttest::WholeYear(ws, "100001", 2023);
    CWxSet rs(&m_db);
    // Counts the rows of 2023, the one without a temperature included; that row is skipped only
    // when writing, hence 2 below.
    ASSERT_EQ(OpenWorkingSetStream(rs, ws), 3);
    long written = 0;
    QString error;
    ASSERT_TRUE(WriteWorkingSetStream(rs, ws.m_SIGStation, Path("w.wxs"), true, &written, &error));
    EXPECT_EQ(written, 2);
    const QStringList lines = Lines(Path("w.wxs"));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0].toStdString(), "RAWS_ELEVATION: 100");
    EXPECT_EQ(lines[1].toStdString(), "RAWS_WINDS: Gust");
    // Gusts were asked for and none are stored, so both wind columns are -9999 although WS and
    // CORCT2 have values. The rain gives a cover of 100.
    EXPECT_EQ(lines[5].toStdString(), "2023    7    1   1300      85      1       0.10    -9999   -9999   100");
    // Precipitation is missing, not 0, and is written as -9999.00; with no radiation either, the
    // cover is 0.
    EXPECT_EQ(lines[6].toStdString(), "2023    7    1   1500      80     20   -9999.00    -9999   -9999     0");

    // A SIG, or a station without rows, selects nothing.
    ws.m_SIGStation = QStringLiteral("SIG - North");
    EXPECT_EQ(OpenWorkingSetStream(rs, ws), 0);
    // An unwritable target: the stream's own message.
    ws.m_SIGStation = QStringLiteral("100001");
    ASSERT_EQ(OpenWorkingSetStream(rs, ws), 3);
    const QString bad = Path("none/w.wxs");
    EXPECT_FALSE(WriteWorkingSetStream(rs, ws.m_SIGStation, bad, false, nullptr, &error));
    EXPECT_EQ(error.toStdString(), "ERROR:  Can not create output file:\n" + bad.toStdString());
}

} // namespace
