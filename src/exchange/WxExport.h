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

// 75 columns. precipChoice 0 hourly, 1 24-hour.
std::string Fw13Line(const CWxSet& row, int precipChoice);
// 68 columns.
std::string Fw9Line(const CWxSet& row);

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
