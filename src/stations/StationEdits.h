#pragma once

#include "database/StationsWithWeather.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class CSIGSet;
class CSIGStationSet;
class Database;

// The engine side of the station, SIG and fire unit editors: checks and
// writes, free of widgets.

// A list row: station id and name.
struct StationListRow
{
    QString id, name;
};
// The station list: with weather (catalogued only) unless showAll, or every
// catalogue row when showAll or no station has weather. A database error
// ends the list with the rows found so far.
std::vector<StationListRow> StationListRows(Database* db, bool showAll);

// The regular observation hour of a station none was chosen for: the
// catalogue column's default.
inline constexpr long kDefaultRegularObsHour = 13;
// The hour the station editor stores: the chosen item's number; with none
// chosen, the stored hour of an edited station that has one, else the
// default.
long RegularObsHourToStore(const QString& chosen, bool isNew, bool oldHourNull, long oldHour);

// Checks of the station editor, first failure wins; empty when all pass.
QString ValidateStation(Database* db, bool isNew, const QString& stationId, const QString& name);

// Writes the current row of stations (AddNew/Edit done by the caller, columns
// set) and, when the regular observation hour changed from oldHour (always
// for a new station), re-flags the station's daily observations; one
// transaction. Database errors roll it all back and throw.
void WriteStationRow(Database* db, CSIGStationSet& stations, bool isNew, long oldHour,
                     bool oldHourNull);
// Who hears that a station's catalogue row was written (the open windows
// rated from it), on the thread that wrote it. Add returns the key to remove
// the listener with; 0 is no listener.
using StationWrittenListener = std::function<void(Database* db, const QString& stationId)>;
int AddStationWrittenListener(StationWrittenListener listener);
void RemoveStationWrittenListener(int key);

// Re-flags the daily observations of one station for a regular observation
// hour (inside the caller's transaction when there is one).
void StoreObsHourFlags(Database* db, const QString& stationId, int obsHour);

// Deletes a station's weather and its SIG memberships in one transaction;
// the catalogue row and every other table stay.
void DeleteStationWeather(Database* db, const QString& stationId);

// SIG name checks for a new SIG; empty when the name may be used.
QString CheckNewSIGName(Database* db, const QString& typedName);
// Writes a SIG: the vtlSIGS row (a new one for isNew, with the trimmed name)
// and its members: rows not in memberIds go, new ones get weight 1.0,
// staying ones keep theirs. One transaction.
void SaveSIG(Database* db, bool isNew, const QString& name, const QString& description,
             const QStringList& memberIds);
// Deletes a SIG's members and its row in one transaction.
void DeleteSIG(Database* db, const QString& name);

// The weights typed, in member order: the message when one is empty or not
// greater than zero, else empty.
QString CheckWeights(const QStringList& weights);
// Writes the weights of a SIG's members (id, weight) in one transaction.
void SaveWeights(Database* db, const QString& sig,
                 const std::vector<std::pair<QString, double>>& weights);

// Fire protection units.
enum class UnitLevel { Agency, Region, Unit, Subunit };
const char* UnitTable(UnitLevel level);
const char* UnitIdColumn(UnitLevel level);
const char* UnitParentColumn(UnitLevel level); // nullptr for agencies
// The largest id of the level's whole table plus one; 1 when it is empty.
long NextUnitId(Database* db, UnitLevel level);
// The level's rows under parentId (custom agencies: Permanent = 0), by id:
// id and stored Name. Database errors throw.
std::vector<std::pair<long, QString>> UnitListRows(Database* db, UnitLevel level, long parentId);
// The stored Name of a row; empty when there is none. Errors throw.
QString UnitRowName(Database* db, UnitLevel level, long id);
// Deletes a row and everything below it in one transaction; fire records
// are not touched.
void DeleteUnitCascade(Database* db, UnitLevel level, long id);
// Agency editor OK: the message of a refused name, else empty after the row
// was written (a new custom agency with id, or a rename of id).
QString SaveAgency(Database* db, bool isNew, long id, const QString& typedName);
// Region, unit or subunit editor OK: the message of a refused entry, else
// empty after the row "code name" was written.
QString SaveUnitRow(Database* db, UnitLevel level, bool isNew, long id, long parentId,
                    const QString& typedCode, const QString& typedName);
// The code and name parts of a stored Name (split at the first blank).
std::pair<QString, QString> SplitUnitName(const QString& stored);
