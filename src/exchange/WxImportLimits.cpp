/*
 * Keeps one set of limits, names and wordings for weather values, so that its callers judge a
 * value alike. A column name leads to its quantity through a fixed table, and the quantity picks
 * both the range and the name shown in messages. Nothing here changes state: a caller tests a
 * value first and builds the message from the reading that failed.
 */
#include "exchange/WxImportLimits.h"

#include "platform/text/CFormat.h"

const char* WxQuantityName(WxQuantity quantity)
{
    switch (quantity) {
    case WxQuantity::Temperature:
        return "Temperature(F)";
    case WxQuantity::RelativeHumidity:
        return "RelativeHumidity(%)";
    case WxQuantity::Precipitation:
        return "Precipitation(in)";
    case WxQuantity::SolarRadiation:
        return "SolarRadiation(W/m2)";
    case WxQuantity::WindSpeed:
        return "WindSpeed(mph)";
    case WxQuantity::WindAzimuth:
        return "WindAzimuth(degrees)";
    }
    return "";
}

bool IsPossibleWx(WxQuantity quantity, double value)
{
    // Both ends of a range are tested with comparisons that are false for NaN, so a NaN is refused
    // for each quantity listed.
    switch (quantity) {
    case WxQuantity::Temperature:
        return value >= -76 && value <= 140;
    case WxQuantity::RelativeHumidity:
        // The lower limit is exclusive here, unlike the others: 0 is refused and 0.5 passes.
        return value > 0 && value <= 100;
    case WxQuantity::Precipitation:
        return value >= 0 && value <= 20;
    case WxQuantity::SolarRadiation:
        return value >= 0 && value <= 2000;
    case WxQuantity::WindSpeed:
        return value >= 0 && value <= 250;
    case WxQuantity::WindAzimuth:
        return value >= 0 && value <= 360;
    }
    return true;
}

QString ImpossibleWxWords(WxQuantity quantity, double value)
{
    // The name goes in first. The percent sign in "RelativeHumidity(%)" has no digit after it, so
    // the second arg still fills %2.
    return QStringLiteral("Bad %1 %2: the weather imports refuse it as impossible.")
        .arg(QLatin1String(WxQuantityName(quantity)))
        .arg(value);
}

std::span<const WxCheckedColumn> WxCheckedColumns()
{
    // The order decides which value is reported when a row has several bad ones: with Temp and
    // WDir both bad, Temp is named. The array is static because the returned span points into it.
    static constexpr WxCheckedColumn columns[] = {
        {"Temp", WxQuantity::Temperature},
        {"TmpMax", WxQuantity::Temperature},
        {"TmpMin", WxQuantity::Temperature},
        {"RH", WxQuantity::RelativeHumidity},
        {"RHMax", WxQuantity::RelativeHumidity},
        {"RHMin", WxQuantity::RelativeHumidity},
        {"PPTAMT", WxQuantity::Precipitation},
        {"HourlyPrecip", WxQuantity::Precipitation},
        {"SolarRadiation", WxQuantity::SolarRadiation},
        {"WS", WxQuantity::WindSpeed},
        {"GustSpd", WxQuantity::WindSpeed},
        {"WDir", WxQuantity::WindAzimuth},
        {"CORCT2", WxQuantity::WindAzimuth},
        {"GustDir", WxQuantity::WindAzimuth},
    };
    return columns;
}

std::optional<WxQuantity> WxCheckedQuantity(std::string_view column)
{
    // The match is exact and case-sensitive: "RH" is found, "rh" is not.
    for (const WxCheckedColumn& c : WxCheckedColumns())
        if (column == c.column)
            return c.quantity;
    return std::nullopt;
}

std::optional<WxReading> FirstImpossibleWx(std::span<const WxReading> readings)
{
    for (const WxReading& r : readings)
        if (!IsPossibleWx(r.quantity, r.value))
            return r;
    return std::nullopt;
}

std::string ImpossibleWxLine(const WxReading& reading, long lineNumber, const std::string& when)
{
    return CFormatStd("Error: Bad %s line %ld, %.1f, DateTime: %s\n", WxQuantityName(reading.quantity),
                      lineNumber, reading.value, when.c_str());
}
