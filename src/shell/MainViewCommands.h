#pragma once

#include <QString>

#include <optional>
#include <vector>

class CSowThresholdsSet;
class CVantrelSet;
class Database;

// The engine side of the project window's commands: conditions, rows and
// messages, free of widgets.

inline const QString kNoStationsInSIG =
    QStringLiteral("ERROR: No stations in SIG.\n Redefine Working Set Query or SIG. \n\n");
inline const QString kNoMatchingRecords = QStringLiteral("No matching records to display.");
inline const QString kNoUserVariables =
    QStringLiteral("No User Variables Defined.\nSelect \"Data - User Variables - Manage\"");
inline const QString kNeedsHourlyWeather =
    QStringLiteral("Station needs hourly weather to calculate SR_SOW and SR_WetFlag\n"
                   "Solar Radiation field should also be populated");
inline const QString kNoCustomInitsForSIG = QStringLiteral(
    "You cannot create custom inits for a SIG. To create custom inits for an individual station "
    "within a SIG, first select that station in the 'Working Set' window.");
inline const QString kNoSelection =
    QStringLiteral("ERROR: No SIG or Station selected for Active Working Set.\n\n");

// What a projection compiles: Temp, MinT, MaxT, RH, MnRH, MxRH, Rain, RnDr,
// Wind, 1000 and FWI.
inline const std::vector<int> kProjectionVariables = {0, 2, 3, 4, 6, 7, 8, 9, 10, 19, 30};

// A SIG/Station text longer than six characters is a SIG ("SIG - name").
bool IsSIGText(const QString& sigStation);

// The station part of a condition on [StationID]: " and [StationID] = 'id'"
// for a station, " and ([StationID] = 'a' or [StationID] = 'b')" for a SIG's
// members in catalogue order. Nothing when the SIG has no members.
std::optional<QString> StationCondition(Database* db, const QString& sigStation);

// The weather observations of the working set: its years and annual window
// on ObsDate, daily rows only when bDaily, then the station part.
std::optional<QString> ObservationFilter(const CVantrelSet& set, bool bDaily);
// The same for the user values (never daily only).
std::optional<QString> UserValuesCondition(const CVantrelSet& set);
// Whether both user-variable tables can be read.
bool UserVariableTablesExist(Database* db);

// The next free agency id: the highest AgencyID of all agencies plus 1; 1 on
// an empty table.
long NextAgencyId(Database* db);

// Opens the SOW threshold row of the SIG/Station text, adding one first with
// the defaults of the station's climate class (3 for a SIG or an unknown
// station).
void OpenSowThresholds(CSowThresholdsSet& set, const QString& sigStation);
// Climate class defaults of a new threshold row.
void SetSowThresholdDefaults(CSowThresholdsSet& set, long climateClass);

// Recalculating SR_SOW and SR_WetFlag: nothing when the station has no
// hourly row (always so for a SIG), else the number of updated records.
std::optional<long> RecalculateSrSowWetFlag(Database* db, const QString& sigStation);
// The message shown afterwards.
QString SrSowMessage(const std::optional<long>& updated);

// Custom inits need one station: a text of at most six characters that reads
// as a whole number of at least 1.
bool CanHaveCustomInits(const QString& sigStation);

// Daily listing: the variable indexes (VarID - 1) chosen for it, in their
// listing order; empty when none is chosen.
std::vector<int> DailyListingVariables(Database* db);
// vtlOpts' DL_Export is 1 or more.
bool DailyListingExport(Database* db);

// The caption of the fire associations sheet.
QString FireAssociationsCaption(const QString& sigStation);

// Day and year checks of the form's edits: the message, or empty. A text
// that is no whole number is refused in words.
QString DayCheckMessage(const QString& text, bool bStart);
QString YearCheckMessage(const QString& text, bool bStart, int lower, int upper);
