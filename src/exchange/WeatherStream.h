#pragma once

#include <QString>

#include <string>

class CVantrelSet;
class CWxSet;
class Database;

// Weather stream files (.wxs): the hourly weather input of the fire growth
// simulators. Both writers share the header, the line layout and the cloud
// cover; missing values are -9999.

// Catalogue values a stream needs; 0 for a station without a catalogue row
// and for null columns.
struct WxsStation
{
    long elevation = 0;    // feet
    double latitude = 0.0; // degrees north
};
WxsStation ReadWxsStation(Database& db, const QString& stationID);

// Cloud cover in percent (0 to 100) from measured solar radiation and the
// hour's precipitation at a level site.
int WxsCloudCover(bool solarNull, double solar, bool precipNull, double precip, int year, int month,
                  int day, int hour, int minute, const WxsStation& station);

// The four header lines and the column line, each ended by CR LF.
std::string WxsHeader(long elevation, bool gusts);
// One record line without its line end.
std::string WxsLine(int year, int month, int day, int time, int temp, int rh, double precip,
                    int windSpeed, int windDir, int cloudCover);

// The export of the weather window: every row of rs that has ObsDate, Temp,
// RH, HourlyPrecip, WS and CORCT2 gives a line (hour and minute in Time);
// others are skipped. The station is that of the current row. rs goes back
// to its current row. False with *error set when the file cannot be
// created or written; the target is then left as it was.
bool ExportWxsFile(CWxSet& rs, const QString& path, bool gusts, long* written, QString* error);

// The stream of the working set's station: opens rs on its rows (year and
// annual window, by ObsDate). Returns the rows selected; 0 writes nothing.
long OpenWorkingSetStream(CWxSet& rs, const CVantrelSet& workingSet);
// Writes the rows opened by OpenWorkingSetStream: whole hours in Time, -9999
// for each missing value, rows without Temp, RH or ObsDate and rows not
// later than the last written skipped.
bool WriteWorkingSetStream(CWxSet& rs, const QString& stationID, const QString& path, bool gusts,
                           long* written, QString* error);
