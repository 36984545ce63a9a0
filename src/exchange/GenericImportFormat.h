#pragma once

// What the generic weather and fire imports share: the field tables, the
// option codes, the saved layouts and the reading of a delimited line.

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class Database;

inline constexpr int kGenericWxFieldCount = 32;
inline constexpr int kGenericFireFieldCount = 15;
extern const char* const GenericWxFieldNames[kGenericWxFieldCount];
extern const char* const GenericFireFieldNames[kGenericFireFieldCount];

// Field indexes (the list items' data and the saved FieldNum).
enum GenericWxField {
    kWxStationID, kWxObsDate, kWxObsTime, kWxObsType, kWxSOW, kWxTemp, kWxRH, kWxWindDir,
    kWxWindSpeed, kWxOMC10, kWxOMCWood, kWxOMCWoodDate, kWxTmpMax, kWxTmpMin, kWxRHMax, kWxRHMin,
    kWxPPTDUR, kWxPPTAMT, kWxSeason, kWxGreenHerb, kWxGreenShrub, kWxMC1, kWxMC10, kWxMC100,
    kWxMC1000, kWxSolarRadiation, kWxWetFlag, kWxGustDir, kWxGustSpd, kWxHourlyPrecip,
    kWxRainGauge, kWxSnowFlag
};
enum GenericFireField {
    kFireRegion, kFireUnit, kFireSubunit, kFireDiscoveryDate, kFireNumber, kFireTotalAcres,
    kFireCause, kFireName, kFireLatitude, kFireLongitude, kFireDiscoveryTime, kFireContainDate,
    kFireContainTime, kFireStrategyMetDate, kFireStrategyMetTime
};

// Option codes as the layout tables store them.
enum GenericDelimiter { kDelimTab = 0, kDelimComma = 1, kDelimSemicolon = 2 };
enum GenericDateForm { kDateSlashed = 0, kDateMMDDYYYY = 1, kDateYYYYMMDD = 2 };
enum GenericTimeForm { kTimeColon = 0, kTimeHHMM = 1 };
enum GenericDupHandling { kDupOverwrite = 0, kDupReject = 1 };

// One saved layout. The fire defaults are written but never read back.
struct GenericLayout
{
    int delimiter = kDelimComma;
    int dateFormat = kDateSlashed;
    int timeFormat = kTimeColon;
    int dupHandling = kDupOverwrite;
    std::vector<int> fields; // selected field indexes in column order

    int useRegion = 0, useUnit = 0, useSubunit = 0;
    long defaultRegionID = -1, defaultUnitID = -1, defaultSubunitID = -1;
};

// Layout rows: the project's one weather layout and one per agency. A code
// read back outside its range takes the last choice, as the radio buttons
// do; field numbers outside the table or met twice are skipped. A missing
// row gives the defaults. Database errors throw.
GenericLayout LoadGenericWxLayout(Database& db);
void SaveGenericWxLayout(Database& db, const GenericLayout& layout);
GenericLayout LoadGenericFireLayout(Database& db, long agencyId);
void SaveGenericFireLayout(Database& db, long agencyId, const GenericLayout& layout);

char GenericDelimiterChar(int delimiter);

// Longest line and field the imports take.
inline constexpr size_t kGenericMaxLine = 4095;
inline constexpr size_t kGenericMaxField = 249;

// The lines of a file, with their 1-based line numbers. Lines that are
// empty or start with "#" or a carriage return are left out.
struct GenericFileLine
{
    long number = 0;
    std::string_view text;
};
struct GenericFile
{
    std::string bytes;
    std::vector<GenericFileLine> lines;
};
// False when the file cannot be read.
bool ReadGenericFile(const QString& path, GenericFile& out);

// Splits a line into buffers, the i-th field going to the buffer of the
// i-th selected index. False (buffers unusable) when a field is longer than
// kGenericMaxField. Every buffer is emptied first; indexes outside buffers
// are read past.
bool SplitGenericLine(std::string_view line, char delimiter, const std::vector<int>& fields,
                      std::vector<std::string>& buffers);

// Commas inside double-quoted stretches become semicolons; quotes stay.
void ProtectQuotedCommas(std::string& line);

// Month, day and year of a date text in the given form; each part read as
// a decimal integer up to its first non-digit (0 without digits). False
// when a slashed date lacks its slashes.
bool SplitGenericDate(std::string_view text, int form, int& month, int& day, int& year);

enum class GenericTime { Ok, BadFormat, BadHour, BadMinute };
// Hour and minute of a time text; empty is 13:00.
GenericTime SplitGenericTime(std::string_view text, int form, int& hour, int& minute);

// Leading decimal integer / number as the C library reads them (0 when none).
long GenericInt(std::string_view text);
double GenericReal(std::string_view text);
