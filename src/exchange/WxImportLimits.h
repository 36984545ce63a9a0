#pragma once

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The weather values the imports refuse as impossible, by quantity; the
// observation editor refuses them with the same limits and words.
enum class WxQuantity { Temperature, RelativeHumidity, Precipitation, SolarRadiation, WindSpeed, WindAzimuth };

// The quantity as the import log names it: "Temperature(F)",
// "RelativeHumidity(%)", "Precipitation(in)", "SolarRadiation(W/m2)",
// "WindSpeed(mph)", "WindAzimuth(degrees)".
const char* WxQuantityName(WxQuantity quantity);
// False for a value the imports refuse as impossible. Wind is held to what
// no station can report: a speed (average or gust) below 0 or above 250 mph,
// a direction below 0 or above 360 (an eight-point code lies within).
bool IsPossibleWx(WxQuantity quantity, double value);

// The words a grid or box refuses an impossible value with:
// "Bad <quantity> <value>: the weather imports refuse it as impossible."
QString ImpossibleWxWords(WxQuantity quantity, double value);

// One value a reader is about to store.
struct WxReading
{
    WxQuantity quantity;
    double value;
};

// A WXObs column whose values are checked, with its quantity.
struct WxCheckedColumn
{
    const char* column;
    WxQuantity quantity;
};

// The checked columns in the order a row is checked: the temperatures, the
// humidities, the precipitation amounts, the solar radiation, the wind
// speeds and directions.
std::span<const WxCheckedColumn> WxCheckedColumns();
// The quantity of a checked column; nothing for a column not checked.
std::optional<WxQuantity> WxCheckedQuantity(std::string_view column);

// The first of readings that is impossible.
std::optional<WxReading> FirstImpossibleWx(std::span<const WxReading> readings);

// The first impossible value of a row. valueOf(column) gives the value the
// row stores in a checked column, or nothing when it stores none.
template <class ValueOf>
std::optional<WxReading> FirstImpossibleInRow(const ValueOf& valueOf)
{
    for (const WxCheckedColumn& c : WxCheckedColumns()) {
        const std::optional<double> value = valueOf(c.column);
        if (value && !IsPossibleWx(c.quantity, *value))
            return WxReading{c.quantity, *value};
    }
    return std::nullopt;
}

// The import log's line for a refused value of the file's line lineNumber,
// when being the observation's date and time as the file writes them:
// "Error: Bad <quantity> line <n>, <value>, DateTime: <when>\n".
std::string ImpossibleWxLine(const WxReading& reading, long lineNumber, const std::string& when);
