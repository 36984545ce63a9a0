#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class CWxSet;

// Text lines of weather rows: the FW13 and FW9 fire weather records and
// the custom text line of chosen fields. Each builds one line of the
// current row, without its line end; null columns write blanks.

// Wind direction as the fire weather records write it: CORCT2 when set,
// else WDir (eight-point code as degrees on R rows); false when neither.
bool WxRecordWindDirection(const CWxSet& row, int* degrees);

// The precipitation a fire weather record carries: the hour's amount (the
// FW13 hourly choice) or the 24-hour duration and amount (the FW13 24-hour
// choice and FW9). The file's readers take one of them for every line.
enum WxRecordPrecip { kPrecipHourly = 0, kPrecip24Hour = 1 };

// 75 columns. precipChoice kPrecipHourly or kPrecip24Hour.
std::string Fw13Line(const CWxSet& row, int precipChoice);
// 68 columns.
std::string Fw9Line(const CWxSet& row);

// Rows whose rain a record's precipitation would lose, by choice: hourly, a
// daily record (more than 20 hours from its station's row before it) with
// a 24-hour amount or duration above 0; 24-hour, a row with an hourly
// amount above 0 and no 24-hour amount. first names the first such row
// ("StationID 100001 on 07/01/2023 13:00").
struct PrecipMisfits
{
    long count[2] = {0, 0};
    QString first[2];
};
// Every row of rs from its first; rs goes back to its current row.
PrecipMisfits FindPrecipMisfits(CWxSet& rs);

// The FW13 choice that writes every row's rain: hourly unless it would lose
// some and the 24-hour choice would not.
int Fw13PrecipChoiceFor(const PrecipMisfits& misfits);

// Why the FW13 choice (or FW9, which carries the 24-hour amounts) would
// lose some row's rain, in words; empty when it writes every row's.
QString Fw13PrecipRefusal(const PrecipMisfits& misfits, int precipChoice);
QString Fw9PrecipRefusal(const PrecipMisfits& misfits);

// The 33 custom fields as the lists show them, by field number.
QStringList WxCustomFieldLabels();
// The chosen fields in order, separated by delimiter. dateFormat 0 to 4
// ("MM/DD/YYYY", "MMDDYYYY", "YYYYMMDD", "MM/DD", "MMDD"), timeFormat 0 or 1
// ("HH:MM", "HHMM").
QString WxCustomLine(const CWxSet& row, const std::vector<int>& fields, const QString& delimiter,
                     int dateFormat, int timeFormat);

// Writes one line per row of rs from its first, with CR LF ends, to a
// temporary file renamed onto path; rs goes back to its current row. False
// with *error set when the file cannot be created or written (path is then
// left as it was). *written gets the lines written.
bool WriteWxLines(CWxSet& rs, const QString& path,
                  const std::function<std::string(const CWxSet&)>& line, long* written,
                  QString* error);
