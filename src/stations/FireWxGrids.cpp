/*
 * Maps a grid column number to the text of an ORDER BY clause, and a weather editor column to its
 * database field and heading. The direction goes on the chosen column, and the terms added as
 * tie-breakers stay ascending. WxSortString takes its field from WxColumnField, so the sort
 * follows the same table as the grid, while the NFDRS 2016 viewer has a list of its own. A column
 * out of range gives an empty string, which a caller must not put behind ORDER BY.
 */
#include "stations/FireWxGrids.h"

#include <QStringList>

QString FiresSortString(int col, bool asc)
{
    const QString d = asc ? QString() : QStringLiteral(" DESC");
    switch (col) {
    case 0:
        return QStringLiteral("[Discovery]") + d;
    case 1:
        // FiresSortString(1, false) gives "[TotalAcres] DESC,[Discovery]": fires of equal size
        // stay in date order in both directions.
        return QStringLiteral("[TotalAcres]") + d + QStringLiteral(",[Discovery]");
    case 2:
        return QStringLiteral("[StatisticalCause]") + d + QStringLiteral(",[Discovery]");
    case 3:
        return QStringLiteral("[FireName]") + d + QStringLiteral(",[Discovery]");
    case 4:
        return QStringLiteral("[FireNumber]") + d + QStringLiteral(",[Discovery]");
    case 5:
        return QStringLiteral("[Latitude]") + d;
    case 6:
        return QStringLiteral("[Longitude]") + d;
    // These four columns share one sort over the whole id hierarchy. DESC applies to a single term
    // in SQL, so the descending form repeats it for each id.
    case 7:
    case 8:
    case 9:
    case 10:
        return asc ? QStringLiteral("[AgencyID],[RegionID],[UnitID],[SubUnitID]")
                   : QStringLiteral(
                         "[AgencyID]DESC ,[RegionID] DESC,[UnitID] DESC,[SubUnitID] DESC");
    default:
        return {};
    }
}

// Parallel to kWxHeadings: entry 8 is "WS" here and "Wind Speed" there, so a column must be added
// or moved in both. Too few entries still compile and leave null pointers at the end.
static const char* const kWxFields[kWxGridColumns] = {
    "StationID", "ObsDate",   "ObsType",        "SOW",       "Temp",         "RH",
    "PPTAMT",    "PPTDUR",    "WS",             "WDir",      "CORCT2",       "TmpMax",
    "TmpMin",    "RHMax",     "RHMin",          "WetFlag",   "SolarRadiation", "GustDir",
    "GustSpd",   "HourlyPrecip", "OMC10",       "Season",    "GreenHerb",    "GreenShrub",
    "SR_SOW",    "SR_WetFlag", "SnowFlag",      "FM_1",      "FM_10",        "FM_100",
    "FM_1000",   "FuelTemperature"};

static const char* const kWxHeadings[kWxGridColumns] = {
    "StationID",   "ObsDate",    "Type",          "SOW",          "Temp(F)",      "RH",
    "24hr Precip", "Duration",   "Wind Speed",    "Direction",    "Azimuth",      "Max Temp",
    "Min Temp",    "Max RH",     "Min RH",        "WetFlag",      "SolarRad",     "Gust Dir",
    "Gust Speed",  "Hourly Precip", "OMC 10",     "Season",       "GreenHerb",    "GreenShrub",
    "SR_SOW",      "SR_WetFlag", "SnowFlag",      "1 Hour DFM",   "10 Hour DFM",  "100 Hour DFM",
    "1000 Hour DFM", "FuelTemperature"};

QString WxColumnField(int col)
{
    return col >= 0 && col < kWxGridColumns ? QString::fromLatin1(kWxFields[col]) : QString();
}

QString WxColumnHeading(int col)
{
    return col >= 0 && col < kWxGridColumns ? QString::fromLatin1(kWxHeadings[col]) : QString();
}

QString WxSortString(int col, bool asc)
{
    const QString d = asc ? QString() : QStringLiteral(" DESC");
    // Station and date are each other's tie-breaker; the general form below would name the chosen
    // column twice.
    if (col == 0)
        return QStringLiteral("[StationID]") + d + QStringLiteral(",[ObsDate]");
    if (col == 1)
        return QStringLiteral("[ObsDate]") + d + QStringLiteral(",[StationID]");
    if (col < 0 || col >= kWxGridColumns)
        return {};
    return QLatin1Char('[') + WxColumnField(col) + QLatin1Char(']') + d +
           QStringLiteral(",[ObsDate],[StationID]");
}

QString Nfdrs2016SortString(int col, bool asc)
{
    // Numbered differently from the weather editor: column 4 is TmpMin here and Temp there.
    static const char* const fields[17] = {
        "StationID", "ObsDate", "Temp",           "RH",    "TmpMin",   "TmpMax",
        "RHMin",     "HourlyPrecip", "PPTAMT",    "SolarRadiation", "WS", "SnowFlag",
        "FM_1",      "FM_10",   "FM_100",         "FM_1000", "FuelTemperature"};
    const QString d = asc ? QString() : QStringLiteral(" DESC");
    if (col == 0)
        return QStringLiteral("WXObs.[StationID]") + d + QStringLiteral(",WXObs.[ObsDate]");
    if (col == 1)
        return QStringLiteral("WXObs.[ObsDate]") + d + QStringLiteral(",WXObs.[StationID]");
    if (col < 0 || col >= 17)
        return {};
    // The chosen field goes out without a table name, so it must be unambiguous in the query that
    // uses this text.
    return QLatin1Char('[') + QString::fromLatin1(fields[col]) + QLatin1Char(']') + d +
           QStringLiteral(",WXObs.[ObsDate],WXObs.[StationID]");
}
