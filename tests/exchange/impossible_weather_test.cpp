// Every weather reader refuses what the observation editor refuses as
// impossible: the line is logged and counted as an error, nothing of it is
// stored, and the value at the limit is stored as before.
#include "import_fixture.h"

#include "exchange/Fw21Import.h"
#include "exchange/FwxImport.h"
#include "exchange/GenericWxImport.h"
#include "platform/text/CFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

namespace impossiblewx {
namespace {

// A value at its limit, stored, and one past it, refused.
struct Limit
{
    const char* column;
    double good;
    double bad;
    const char* quantity; // as the log names it
};

const Limit kLimits[] = {
    {"Temp", 140, 199, "Temperature(F)"},
    {"Temp", -76, -80, "Temperature(F)"},
    {"TmpMax", 140, 199, "Temperature(F)"},
    {"TmpMin", -76, -77, "Temperature(F)"},
    {"RH", 100, 150, "RelativeHumidity(%)"},
    {"RHMax", 1, 0, "RelativeHumidity(%)"},
    {"RHMin", 100, 101, "RelativeHumidity(%)"},
    {"PPTAMT", 20, 25, "Precipitation(in)"},
    {"PPTAMT", 0, -0.5, "Precipitation(in)"},
    {"HourlyPrecip", 20, 20.5, "Precipitation(in)"},
    {"SolarRadiation", 2000, 2500, "SolarRadiation(W/m2)"},
    {"WS", 250, 999, "WindSpeed(mph)"},
    {"WS", 0, -5, "WindSpeed(mph)"},
    {"GustSpd", 250, 999, "WindSpeed(mph)"},
    {"WDir", 8, -1, "WindAzimuth(degrees)"},
    {"CORCT2", 360, 361, "WindAzimuth(degrees)"},
    {"GustDir", 360, 999, "WindAzimuth(degrees)"},
};

bool Is(const char* column, const char* name)
{
    return std::string(column) == name;
}

// Where a reader's fixed-width line carries a column, and the unit of its
// text (a precipitation field holds thousandths or hundredths).
struct Place
{
    const char* column;
    int first;
    int width;
    double scale;
};

// The line with the value put in its column; none when the reader's line
// has no place for it.
std::optional<std::string> Put(std::string line, std::initializer_list<Place> places, const char* column,
                               double value)
{
    for (const Place& p : places) {
        if (std::string(p.column) != column)
            continue;
        const std::string text = CFormatStd("%*ld", p.width, std::lround(value * p.scale));
        return line.replace(static_cast<size_t>(p.first - 1), text.size(), text);
    }
    return std::nullopt;
}

// An FW13 record at "YYYYMMDDHH", wind and gust from the south. Solar
// radiation above 1399 is read as missing, a negative amount is refused by a
// check of its own and a negative speed is read as no wind, so none of them
// has a place here.
std::optional<std::string> Fw13Text(const char* column, double value, const char* when)
{
    if (value < 0 && (Is(column, "PPTAMT") || Is(column, "WS") || Is(column, "GustSpd")))
        return std::nullopt;
    const char code = Is(column, "HourlyPrecip") ? '3' : '1';
    return Put(importtest::Fw13Line("111111", when, 'O', code).Put(30, "180").Put(69, "180").Str(),
               {{"Temp", 24, 3, 1},
                {"TmpMax", 38, 3, 1},
                {"TmpMin", 41, 3, 1},
                {"RH", 27, 3, 1},
                {"RHMax", 44, 3, 1},
                {"RHMin", 47, 3, 1},
                {"PPTAMT", 52, 5, 1000},
                {"HourlyPrecip", 52, 5, 1000},
                {"WS", 33, 3, 1},
                {"GustSpd", 72, 3, 1}},
               column, value);
}

// An FWX daily line of 64 columns at "YYMMDD".
std::optional<std::string> FwxText(const char* column, double value, const char* id, const char* yymmdd)
{
    return Put(std::string(id) + yymmdd + std::string(52, ' '),
               {{"Temp", 14, 3, 1},
                {"TmpMax", 39, 3, 1},
                {"TmpMin", 42, 3, 1},
                {"RH", 17, 3, 1},
                {"RHMax", 45, 3, 1},
                {"RHMin", 48, 3, 1},
                {"PPTAMT", 54, 4, 100},
                {"WS", 29, 3, 1}},
               column, value);
}

// An FW21 data line at "YYYY-MM-DDTHH:MM:SS" under kFw21Header.
const char kFw21Header[] = "DateTime,Temperature(F),RelativeHumidity(%),Precipitation(in),WindSpeed(mph),"
                           "WindAzimuth(degrees),SolarRadiation(W/m2),SnowFlag,GustSpeed(mph),GustAzimuth(degrees)\n";
std::optional<std::string> Fw21Text(const char* column, double value, const char* when)
{
    const char* const columns[] = {"Temp", "RH", "HourlyPrecip", "WS", "CORCT2", "SolarRadiation", "SnowFlag",
                                   "GustSpd", "GustDir"};
    const char* const usual[] = {"70", "40", "0", "5", "90", "100", "0", "5", "90"};
    std::string line = when;
    bool bPlaced = false;
    for (size_t i = 0; i < std::size(columns); ++i) {
        const bool bHere = Is(columns[i], column);
        bPlaced = bPlaced || bHere;
        line += "," + (bHere ? CFormatStd("%g", value) : std::string(usual[i]));
    }
    return bPlaced ? std::optional<std::string>(line + "\n") : std::nullopt;
}

class ImpossibleWx : public importtest::ImportDb
{
protected:
    void Clear()
    {
        Exec(QStringLiteral("DELETE FROM [WXObs]"));
        Exec(QStringLiteral("DELETE FROM [WxStation]"));
        m_log = std::freopen(m_logPath.toLocal8Bit().constData(), "w", m_log);
    }

    // The column's stored values, by date.
    std::string Stored(const char* column)
    {
        return Query(QStringLiteral("SELECT printf('%.2f', [%1]) FROM WXObs ORDER BY ObsDate").arg(QLatin1String(column)));
    }

    std::string Expected(double value) { return CFormatStd("%.2f", value); }

    // One line refused in words, the other's value stored.
    void ExpectRefused(const Limit& l, long errors, const QString& logLine)
    {
        EXPECT_EQ(errors, 1) << l.column << " " << l.bad;
        EXPECT_TRUE(Log().contains(logLine)) << Log().toStdString();
        EXPECT_EQ(Stored(l.column), Expected(l.good)) << l.column << " " << l.bad;
    }

    QString LogLine(const Limit& l, const char* when)
    {
        return QString::fromStdString(
            CFormatStd("\tError: Bad %s line 2, %.1f, DateTime: %s\n", l.quantity, l.bad, when));
    }

    FwxCounts ImportFwx(const std::string& text)
    {
        return ImportFwxFile(Context(), WriteFile("in.fwx", QByteArray::fromStdString(text)));
    }

    long ImportGeneric(const std::string& text)
    {
        GenericWxJob job;
        job.pDb = &m_db;
        job.pLog = m_log;
        job.path = WriteFile("in.csv", QByteArray::fromStdString(text));
        job.layout.fields = {kWxStationID, kWxObsDate,  kWxObsTime,      kWxTemp,           kWxTmpMax,
                             kWxTmpMin,    kWxRH,       kWxRHMax,        kWxRHMin,          kWxPPTAMT,
                             kWxHourlyPrecip, kWxSolarRadiation, kWxWindSpeed, kWxGustSpd, kWxWindDir,
                             kWxGustDir,   kWxRainGauge};
        return ImportGenericWxFile(job, m_sink);
    }

    // The errors of an FW21 import into station 111111.
    int ImportFw21(const std::string& text)
    {
        Fw21ImportJob job;
        job.pLog = m_log;
        job.pDb = &m_db;
        job.stationID = QStringLiteral("111111");
        job.path = WriteFile("in.fw21", QByteArray::fromStdString(kFw21Header + text));
        EXPECT_TRUE(ImportFw21File(job, m_sink));
        return job.errors;
    }
};

TEST_F(ImpossibleWx, Fw13RefusesTheLine)
{
    for (const Limit& l : kLimits) {
        const auto good = Fw13Text(l.column, l.good, "2020070113");
        const auto bad = Fw13Text(l.column, l.bad, "2020070214");
        if (!good || !bad)
            continue;
        Clear();
        const Fw13Counts c = Import(WriteFile("in.fw13", QByteArray::fromStdString(*good + "\n" + *bad + "\n")));
        ExpectRefused(l, c.errors, LogLine(l, "202007021400"));
    }
}

TEST_F(ImpossibleWx, FwxRefusesTheLine)
{
    for (const Limit& l : kLimits) {
        const auto good = FwxText(l.column, l.good, "111111", "200701");
        const auto bad = FwxText(l.column, l.bad, "222222", "200702");
        if (!good || !bad)
            continue;
        Clear();
        ExpectRefused(l, ImportFwx(*good + "\n" + *bad + "\n").errors, LogLine(l, "200702"));
        // A station whose every line is refused is not added.
        EXPECT_EQ(Query(QStringLiteral("SELECT StationID FROM WxStation")), "111111") << l.column;
    }
}

TEST_F(ImpossibleWx, GenericRefusesTheRecord)
{
    const char* const columns[] = {"Temp", "TmpMax", "TmpMin", "RH", "RHMax", "RHMin", "PPTAMT", "HourlyPrecip",
                                   "SolarRadiation", "WS", "GustSpd", "WDir", "GustDir"};
    const auto line = [&](const char* id, const char* when, const Limit& l, double value) {
        std::string text = std::string(id) + "," + when;
        for (const char* c : columns)
            text += "," + (Is(c, l.column) ? CFormatStd("%g", value) : std::string());
        return text + ",\n"; // no gauge reading
    };
    for (const Limit& l : kLimits) {
        if (std::none_of(std::begin(columns), std::end(columns), [&l](const char* c) { return Is(c, l.column); }))
            continue;
        Clear();
        ExpectRefused(l,
                      ImportGeneric(line("111111", "7/1/2020,13:00", l, l.good) +
                                    line("222222", "7/2/2020,14:00", l, l.bad)),
                      LogLine(l, "7/2/2020 14:00"));
        EXPECT_EQ(Query(QStringLiteral("SELECT StationID FROM WxStation")), "111111") << l.column;
    }
}

// The FW21 reader names the line counting its header; its log lines carry
// no tab.
TEST_F(ImpossibleWx, Fw21RefusesTheLine)
{
    for (const Limit& l : kLimits) {
        const auto bad = Fw21Text(l.column, l.bad, "2020-07-02T14:00:00");
        const auto good = Fw21Text(l.column, l.good, "2020-07-01T13:00:00");
        if (!good || !bad)
            continue;
        Clear();
        ExpectRefused(l, ImportFw21(*bad + *good), LogLine(l, "2020-07-02T14:00:00").mid(1));
    }
}

// Directions read as points until one above 8 is read; a refused one is not
// read.
TEST_F(ImpossibleWx, ARefusedDirectionLeavesTheFileInPoints)
{
    const long rejected = ImportGeneric("111111,7/1/2020,13:00,,,,,,,,,,,,4,,\n"
                                        "111111,7/2/2020,13:00,,,,,,,,,,,,999,,\n");
    EXPECT_EQ(rejected, 1);
    EXPECT_TRUE(Log().contains(QStringLiteral("\tError: Bad WindAzimuth(degrees) line 2, 999.0, DateTime: "
                                              "7/2/2020 13:00\n")))
        << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("imported as points (1-8)")));
    EXPECT_EQ(Query(QStringLiteral("SELECT WDir, CORCT2 FROM WXObs")), "4|180");
}

// An hour's precipitation taken from a rain gauge is checked as stored; the
// refused reading is still the one the next hour is measured from.
TEST_F(ImpossibleWx, GenericRefusesAnImpossibleGaugeDifference)
{
    const long rejected = ImportGeneric("111111,7/1/2020,10:00,70,,,,,,,,,,,,,1.00\n"
                                        "111111,7/1/2020,11:00,70,,,,,,,,,,,,,25.00\n"
                                        "111111,7/1/2020,12:00,70,,,,,,,,,,,,,25.50\n");
    EXPECT_EQ(rejected, 1);
    EXPECT_TRUE(Log().contains(QStringLiteral("\tError: Bad Precipitation(in) line 2, 24.0, DateTime: 7/1/2020 11:00\n")))
        << Log().toStdString();
    EXPECT_EQ(Stored("HourlyPrecip"), "0.00;0.50");
}

} // namespace
} // namespace impossiblewx
