#pragma once

#include "platform/time/DateTime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <vector>

class CanadianState;
class CClimAnalysis;
class CForecast;
class CForecastOptions;
class CVantrelSet;
class Database;

// The projected days of the projections window as plain records: what its
// weather grid holds, what Calculate makes of it, and the report of both.

// Weather values of a projected day, in the weather grid's column order
// (grid column = index + 1).
enum ForecastWxColumn {
    kFxTemp,
    kFxMaxTmp,
    kFxMinTmp,
    kFxRH,
    kFxMaxRH,
    kFxMinRH,
    kFxWindSpd,
    kFxPcpAmt,
    kFxPcpDur,
    kFxSOW,
    kFxHerb,
    kFxWoody,
    kFxSeason,
    kFxWxValues
};

// Column headings of the weather values.
extern const char* const kForecastWxHeadings[kFxWxValues];
// The WXObs column each weather value stands for.
extern const char* const kForecastWxFields[kFxWxValues];

struct ForecastWxRow
{
    DateTime date;
    std::array<double, kFxWxValues> values{};
    // Cells left blank: no value at all, which is not a 0.
    std::bitset<kFxWxValues> blank;
};

// The weather values a day is rated from that are blank, in column order.
// Herb, Woody and Season count only for the 1988 model, the one that reads
// them. A day with any is not rated.
std::vector<int> MissingWeather(const ForecastWxRow& row, bool use88);

// Whether two runs of projected days are rated from the same: the same
// dates, blanks and values as the rating reads them.
bool RatedAlike(const std::vector<ForecastWxRow>& a, const std::vector<ForecastWxRow>& b);

// Calculated outputs of a projected day, in the outputs grid's column order
// (grid column = index + 1): SC, ERC, BI, KBDI, IC, 1 Hr, 10 Hr, 100 Hr,
// 1000 Hr, Herb FM, Woody FM, X1000, FFMC, DMC, DC, ISI, BUI, FWI, DSR.
inline constexpr int kFxOutputs = 19;

struct ForecastOutRow
{
    DateTime date;
    std::array<double, kFxOutputs> values{};
    // False for a day without the weather to rate it: its values are no
    // outputs and show blank.
    bool rated = true;
};

// The VarID an outputs-grid column (1..19) stands for.
int ForecastOutputVarID(int col);
// The outputs-grid column of a VarID, or -1.
int ForecastOutputColumn(int varID);

// Fills a first projected day with the values of the last data day (the
// bucket of its year in its one-day period), then SOW 1, Herb and Woody 0,
// Season 3; a variable without a value that day is left blank. False, the
// row untouched, when the date lies in no period, its year is outside the
// statistics, or a variable was not compiled.
bool FillFromLastDataDay(const CClimAnalysis& engine, const DateTime& lastDataDate, ForecastWxRow& row);

// What filling a day from historic percentiles came to.
enum class PercentileFill {
    Filled,        // at least one value; those without one are blank
    OutsideFilter, // the day lies in no period of the working set
    NotCompiled,   // a weather variable was not compiled
    NoRecord,      // the record has no weather for the calendar day
};
// Fills a day from the historic percentiles of the options over all years
// of its calendar day (whole numbers), no rain, SOW 1, Herb and Woody 0,
// Season 3. A variable the record has no values of for the day is left
// blank. Anything but Filled leaves the row untouched.
PercentileFill FillFromPercentiles(const CClimAnalysis& engine, const CForecastOptions& options,
                                   ForecastWxRow& row);

// Why a day could not be filled from historic percentiles, as the note on
// unrated days says it.
QString NoHistoryReason(PercentileFill fill);

// The window's note on the days that are not rated, one line per run of
// days alike: the dates and what they lack; a day left wholly blank when it
// was added says instead why (reasons by row, "" for none), in words that
// follow the dates. Empty when every day
// is rated. dateText shows a date; by default month/day/year.
QString UnratedDaysNote(const std::vector<ForecastWxRow>& weather, const std::vector<QString>& reasons,
                        bool use88, const std::function<QString(const DateTime&)>& dateText = {});
// The same note of the days a projection graph was made from, dates as
// month/day/year, as the report shows it.
QString UnratedDaysNote(const CForecast& forecast);

// The catalogue row describing a projection: the working set's station, or
// the first member of its SIG. A missing row gives empty texts and zeros.
struct ForecastStation
{
    QString stationID;
    QString name;
    QString fuelModel;
    int use88 = 0;
    int slopeClass = 0;
    int herbAnnual = 0;
    int deciduous = 0;
    int climateClass = 0;
};
ForecastStation ReadForecastStation(Database* db, const QString& sigStation);

// The working set's text names a SIG.
bool IsForecastSIG(const QString& sigStation);
// The station ids whose rating states a projection reads: the station, or
// every member of the SIG.
std::vector<QString> ForecastStationIDs(Database* db, const QString& sigStation);
// Deletes the rating state files of the stations in the folder.
void DeleteForecastStateFiles(const QString& folder, const std::vector<QString>& stationIDs);

// One thing a projection is rated from besides its projected days, as read
// from the project: the words the window's note names it by, and a text to
// compare.
struct ForecastInput
{
    QString name;
    QString value;
};
// What a projection compiles over: the working set's station or SIG, years
// and annual filter as they were when it was opened.
struct ForecastScope
{
    QString sigStation;
    long startYear = 0, endYear = 0;
    QString startMonth, endMonth;
    long startDay = 0, endDay = 0;
};
// What a projection is rated from, as the rating reads it: the weather rows
// of each of its stations from the projection's first year on (a
// fingerprint of every value in its place), the fields of their catalogue
// rows that the rating reads (not the name or the place), the SIG's members
// with their weights, and the stations' custom yearly initialisations.
// Database errors throw.
std::vector<ForecastInput> ReadForecastInputs(Database* db, const ForecastScope& scope);
// A mark that moves whenever anything is written to the project file, by
// this connection or another program's: while it stands, nothing a
// projection is rated from has changed, and its inputs need no reading.
QString ProjectWriteMark(Database* db);
// The names of the inputs that differ between two readings, each once, in
// reading order; an input in only one of them differs.
QStringList ChangedForecastInputs(const std::vector<ForecastInput>& before, const std::vector<ForecastInput>& now);

ForecastScope ForecastScopeOf(const CVantrelSet& workingSet);
// A working set of the projection's own, never stored: the working set's
// values with the projection's scope in place. What is compiled, titled and
// reported on it is the projection's, whatever the working set names since
// or has written into it meanwhile.
std::unique_ptr<CVantrelSet> ForecastWorkingSet(const CVantrelSet& workingSet, const ForecastScope& scope);
// The engine takes the working set as its own (it deletes it), letting go
// of one it owned before.
void GiveEngineWorkingSet(CClimAnalysis& engine, std::unique_ptr<CVantrelSet> workingSet);

// The projections compile of the working set: the weather, 1000-hour
// moisture and FWI over one-day periods, no fire days; it saves each
// station's rating state. Null when the compile did not complete.
std::unique_ptr<CClimAnalysis> CompileForecast(CVantrelSet& workingSet);

// Steps the rating state saved in each station's state file in the folder,
// and the Canadian state, through the weather rows: one output row per
// weather row, for a SIG the weighted mean of its members. A day missing
// weather (MissingWeather, by the describing station's model) is not rated
// and the state goes on past it unchanged. False, with the
// message in error and no rows, when a station's state file is missing or
// unreadable, or a SIG has no members or weights adding up to 0.
bool CalculateForecast(Database* db, const QString& folder, const QString& sigStation,
                       const CanadianState& canadianStart, const std::vector<ForecastWxRow>& weather,
                       std::vector<ForecastOutRow>& outputs, QString& error);

// What the projection report shows.
struct ForecastReportInput
{
    QString sigStation;
    ForecastStation station;
    std::vector<ForecastWxRow> weather;
    std::vector<ForecastOutRow> outputs;
    std::vector<QString> blankReasons; // why a day was left blank, by weather row ("" for none)
    std::vector<int> shownColumns; // outputs-grid columns shown, in column order
    QString sigStationList;        // the SIG's member block (empty for a station)
    QString stamp;
};
QString ForecastReportText(const ForecastReportInput& input);
// Writes the report into a new temporary report file and opens it in a
// "TextFile" window that owns the file. False, after telling the user, when
// no file could be made or written.
bool WriteForecastReport(CClimAnalysis& engine, ForecastReportInput input);
