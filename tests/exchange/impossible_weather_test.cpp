// Every weather reader refuses what the observation editor refuses as
// impossible: the line is logged and counted as an error, nothing of it is
// stored, and the value at the limit is stored as before.
#include "import_fixture.h"

#include "exchange/FwxImport.h"
#include "exchange/GenericWxImport.h"
#include "platform/text/CFormat.h"

#include <gtest/gtest.h>

#include <cmath>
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
};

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

// An FW13 record at "YYYYMMDDHH". Solar radiation above 1399 is read as
// missing and a negative amount is refused by a check of its own, so
// neither has a place here.
std::optional<std::string> Fw13Text(const char* column, double value, const char* when)
{
    if (value < 0 && std::string(column) == "PPTAMT")
        return std::nullopt;
    const char code = std::string(column) == "HourlyPrecip" ? '3' : '1';
    return Put(importtest::Fw13Line("111111", when, 'O', code).Str(),
               {{"Temp", 24, 3, 1},
                {"TmpMax", 38, 3, 1},
                {"TmpMin", 41, 3, 1},
                {"RH", 27, 3, 1},
                {"RHMax", 44, 3, 1},
                {"RHMin", 47, 3, 1},
                {"PPTAMT", 52, 5, 1000},
                {"HourlyPrecip", 52, 5, 1000}},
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
                {"PPTAMT", 54, 4, 100}},
               column, value);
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
        job.layout.fields = {kWxStationID, kWxObsDate, kWxObsTime, kWxTemp, kWxTmpMax, kWxTmpMin, kWxRH,
                             kWxRHMax, kWxRHMin, kWxPPTAMT, kWxHourlyPrecip, kWxSolarRadiation, kWxRainGauge};
        return ImportGenericWxFile(job, m_sink);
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
        EXPECT_EQ(c.errors, 1) << l.column << " " << l.bad;
        EXPECT_TRUE(Log().contains(LogLine(l, "202007021400"))) << Log().toStdString();
        EXPECT_EQ(Stored(l.column), Expected(l.good)) << l.column << " " << l.bad;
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
        const FwxCounts c = ImportFwx(*good + "\n" + *bad + "\n");
        EXPECT_EQ(c.errors, 1) << l.column << " " << l.bad;
        EXPECT_TRUE(Log().contains(LogLine(l, "200702"))) << Log().toStdString();
        EXPECT_EQ(Stored(l.column), Expected(l.good)) << l.column << " " << l.bad;
        // A station whose every line is refused is not added.
        EXPECT_EQ(Query(QStringLiteral("SELECT StationID FROM WxStation")), "111111") << l.column;
    }
}

TEST_F(ImpossibleWx, GenericRefusesTheRecord)
{
    const char* const columns[] = {"Temp", "TmpMax", "TmpMin", "RH", "RHMax", "RHMin",
                                   "PPTAMT", "HourlyPrecip", "SolarRadiation"};
    const auto line = [&](const char* id, const char* when, const Limit& l, double value) {
        std::string text = std::string(id) + "," + when;
        for (const char* c : columns)
            text += "," + (std::string(c) == l.column ? CFormatStd("%g", value) : std::string());
        return text + ",\n"; // no gauge reading
    };
    for (const Limit& l : kLimits) {
        Clear();
        const long rejected = ImportGeneric(line("111111", "7/1/2020,13:00", l, l.good) +
                                            line("222222", "7/2/2020,14:00", l, l.bad));
        EXPECT_EQ(rejected, 1) << l.column << " " << l.bad;
        EXPECT_TRUE(Log().contains(LogLine(l, "7/2/2020 14:00"))) << Log().toStdString();
        EXPECT_EQ(Stored(l.column), Expected(l.good)) << l.column << " " << l.bad;
        EXPECT_EQ(Query(QStringLiteral("SELECT StationID FROM WxStation")), "111111") << l.column;
    }
}

// An hour's precipitation taken from a rain gauge is checked as stored; the
// refused reading is still the one the next hour is measured from.
TEST_F(ImpossibleWx, GenericRefusesAnImpossibleGaugeDifference)
{
    const long rejected = ImportGeneric("111111,7/1/2020,10:00,70,,,,,,,,,1.00\n"
                                        "111111,7/1/2020,11:00,70,,,,,,,,,25.00\n"
                                        "111111,7/1/2020,12:00,70,,,,,,,,,25.50\n");
    EXPECT_EQ(rejected, 1);
    EXPECT_TRUE(Log().contains(QStringLiteral("\tError: Bad Precipitation(in) line 2, 24.0, DateTime: 7/1/2020 11:00\n")))
        << Log().toStdString();
    EXPECT_EQ(Stored("HourlyPrecip"), "0.00;0.50");
}

} // namespace
} // namespace impossiblewx
