#pragma once

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CWxSet;
class Database;
class QString;


// The missing-value marker of FW21 records.
constexpr double kFw21Missing = -999.0;

// One accepted FW21 observation: the clock time as written (no zone
// conversion), its seconds as local time (MakeTime64) and the values in
// English units; -999 where the file gave nothing.
struct Fw21Record
{
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    int64_t time64 = 0;
    double temp = kFw21Missing;   // F
    double rh = kFw21Missing;     // %
    double precip = kFw21Missing; // inches in the hour
    double ws = kFw21Missing;     // mph
    int wdir = -999;              // degrees
    double solar = kFw21Missing;  // W/m2
    int snow = 0;
    double gust = kFw21Missing;   // mph
    int gustDir = -999;           // degrees
};

// Calendar fields of an ISO 8601 date-time.
struct Iso8601Fields
{
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    bool Valid() const { return year != -1; }
};

// The clock time as written, offset and Z ignored; every field -1 when the
// text is no date-time or names a day the calendar lacks.
Iso8601Fields ParseIso8601(const std::string& text);

// Reads FW21 files: checks each line and keeps the accepted records in file
// order. Findings are printed on standard output and, given a log, written
// to it too.
class CFw21Reader
{
public:
    CFw21Reader();

    // 0 when read, -1 when the file cannot be opened, -2 when the header
    // lacks a needed column (nothing added then).
    int ReadFile(const std::string& path, FILE* log = nullptr);

    std::string m_strPath;
    std::vector<Fw21Record> m_records;
    long m_nSkipped = 0; // lines skipped by the last ReadFile
    std::vector<std::string> m_columnNames;

private:
    void Report(FILE* log, const std::string& text) const;
};

// Compass class 1..8 of an azimuth in degrees.
int WindDirClass(int azimuth);

// DateTime forms of the writer, by index of g_strUtcFormatNames.
enum Fw21TimeForm { kBasicUtc = 0, kBasicOffset = 1, kExtendedUtc = 2, kExtendedOffset = 3 };

// The header line, without its line end.
std::string Fw21Header(bool bGusts);
// The current row of a weather set as a data line, without its line end.
std::string Fw21Line(const CWxSet& row, int form, int offset, bool bGusts);

// Whole-hour offset of a catalogue station; 0 when it has no row.
int StationTimeZoneOffset(Database& db, const QString& stationID);

// The stations whose rows rs holds (its filter over WXObs), by id.
QStringList WeatherSetStations(CWxSet& rs);
// Why rs cannot be written as one FW21 file: the format has no station
// column, so the rows of several stations (a SIG) could not be told apart.
// Empty when the rows are one station's.
QString Fw21StationsRefusal(CWxSet& rs);

// Writes every row of rs from its first as an FW21 file: to a temporary file
// renamed onto path when complete. False with *error set when the rows are
// of several stations, or a write or the rename fails (path is then left as
// it was). A file in place but not made durable is written, with *error
// saying so. rows gets the lines written.
bool WriteFw21File(CWxSet& rs, const QString& path, int form, bool bGusts, long* rows,
                   QString* error);
