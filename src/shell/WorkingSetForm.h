#pragma once

#include "platform/text/TypedNumber.h"
#include "platform/time/DateTime.h"

#include <QHash>
#include <QString>

#include <array>
#include <vector>

class CSIGStationSet;
class CVantrelSet;
class Database;

// The engine side of the project window's working-set form: what the form
// shows and stores, free of widgets so that it runs in tests.

// Leading blanks, a sign and the leading digits; 0 when there are none.
// For the program's own texts (a list's choice, a station id); a typed
// number goes through ReadTypedWhole.
int AtoI(const QString& text);

// An entry of the SIG/Station list is a SIG when it begins with "SIG".
bool IsSIGEntry(const QString& entry);
// The station id of a station entry: its text before " - ", at most six
// characters.
QString StationIdOfEntry(const QString& entry);
// The SIG name of a SIG entry ("SIG - North"), at most 20 characters.
QString SIGNameOfEntry(const QString& entry);
// Why the hourly commands are grey for the chosen entry (none chosen, a
// SIG, a station without hourly observations), as the user reads it.
QString HourlyUnavailableReason(const QString& entry);

// The fuel model list line of a fuel model ("V - Grass"); empty when the
// list has none for its first character; a single space for an empty or
// null model.
QString FuelModelText(const QString& fuelModel);
// NFDRS 2016 models: V, W, X, Y, Z as the first character.
bool IsModernFuelModel(const QString& fuelModel);

// A day of the month as the form stores it: 29 to 31 in February become 28,
// 31 in April, June, September and November 30.
int ClampDay(int day, const QString& monthName);

// The refusal of a working set whose end year is before its start year;
// empty when the years are in order (equal years pass).
QString YearOrderProblem(long startYear, long endYear);

// What the check reads from the form.
struct WorkingSetCheck
{
    struct Station
    {
        QString id, name, fuelModel, slopeClass, climateClass;
    };
    int entryIndex = -1; // SIG/Station list selection
    QString startYear, endYear;
    int yearLower = 1900, yearUpper = 2099; // the year range in its stored order
    int periodIndex = -1, startMonthIndex = -1, endMonthIndex = -1;
    QString startDay, endDay;
    std::vector<Station> stations;
};
// The first problem's message, or empty when every check passed.
QString ValidateWorkingSet(const WorkingSetCheck& form);

// The SIG/Station list: stations with weather, stations with user values
// only, then SIGs; sorted, with the working set's entry chosen.
struct SIGStationItem
{
    QString text;
    int data = 0; // 0 station, 1 SIG
};
struct SIGStationList
{
    std::vector<SIGStationItem> items;
    int selected = -1;
};
SIGStationList BuildSIGStationList(Database* db, const QString& sigStation);

// Data years of a SIG or station entry.
struct DataYears
{
    int first = 2030;
    int last = 0;
    bool anyModern = false;
    bool hourlyComplete = true;
    bool hourlyAvailable = false; // a station with hourly rows
    bool sig = false;             // the years of a SIG's members
    bool mergedHourly = false;    // complete hourly years widened the weather years
    QString Caption() const;
    // Why the years are what they are when an NFDRS 2016 model decides
    // them; empty otherwise.
    QString Tip() const;
};
// The fuel model the station grid shows for each station, by station id: an
// edit not yet stored counts for its own station only.
using ShownFuelModels = QHash<QString, QString>;
// Each station gives its weather years (widened by its user values), or on
// an NFDRS 2016 model the years of its complete hourly records; a SIG the
// span of what its members give. A station's model is the one shown for it,
// else its catalogue model. bMergeHourly: a station's complete hourly years
// widen its weather years instead of replacing them.
DataYears FindDataYears(Database* db, const QString& entry, const ShownFuelModels& shown,
                        bool bMergeHourly = false);
// The text a year box gets after the data years changed. boxText is the box's
// text; stored the working set's year (bStoredNull when it has none).
int PickStartYear(const QString& boxText, long stored, bool bStoredNull, const DataYears& years);
int PickEndYear(const QString& boxText, long stored, bool bStoredNull, const DataYears& years);

inline DateTime NullDate()
{
    DateTime d;
    d.SetStatus(DateTime::null);
    return d;
}

// One station grid row, column by column.
constexpr int kStationGridCols = 23;
struct GridValue
{
    QString text;
    double number = 0.0;
    bool hasNumber = false;
    DateTime date = NullDate();
    // The number when there is one, else the text read as a number.
    double Number() const;
};
using StationGridRow = std::array<GridValue, kStationGridCols>;

// The catalogue rows of an entry (a station, or each member of a SIG found
// in the catalogue, in member order). Missing green-up, freeze and brush
// dormant dates are written to the catalogue first.
std::vector<StationGridRow> LoadStationRows(Database* db, const QString& entry);
// One catalogue row as grid values.
StationGridRow StationRowOf(const CSIGStationSet& station);
// Writes the rows back to the catalogue in one transaction; a database error
// rolls it all back and reaches the caller. Returns whether a compared value
// changed.
bool StoreStationRows(Database* db, const std::vector<StationGridRow>& rows);

// The form's entries in the saving direction.
struct WorkingSetEntries
{
    QString description;
    QString startYear, endYear, startDay, endDay; // texts of the edits
    QString startMonth, endMonth, periodLength;   // chosen items' texts
    QString entry;                                // chosen SIG/Station entry; empty for none
};
// Stores the form into the working-set row. A refused entry leaves the row
// as it was and returns the message; else empty. *pChanged tells whether a
// year, day or month changed. Database errors reach the caller.
QString StoreWorkingSet(CVantrelSet& set, const WorkingSetEntries& form, bool* pChanged);
