#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class Database;
class ProgressSink;

// Bulk changes of a station's weather flags: snow flags over a time-of-year
// window or copied from the daily observations, and the daily observation
// flags for a regular observation hour. Free of widgets.

// The stations with weather as the flag dialogs list them: "id - name" (an
// empty name when the station is not catalogued), in id order, with the ids.
struct StationEntry
{
    QString id;
    QString text;
};
std::vector<StationEntry> WeatherStationEntries(Database* db);

// First and last year of a station's weather; nothing without rows.
std::optional<std::pair<int, int>> StationDataYears(Database* db, const QString& station);

// Days of a month for the snow window: February always 28.
int SnowWindowMonthDays(int month);

struct SnowWindow
{
    int firstYear = 0, lastYear = 0;
    int startMonth = 1, startDay = 1; // months 1..12
    int endMonth = 12, endDay = 31;
};
// The condition on one station's observations: the years, then the window
// (across the year end when it starts after it ends), then the station.
QString SnowWindowFilter(const QString& station, const SnowWindow& window);

inline const QString kNoSnowWindowRecords =
    QStringLiteral("ERROR: No matching weather observation records.\n Redefine Working Set Query. \n\n");

// Sets SnowFlag to value on the station's observations of the window (those
// that differ or are empty) and empties the stored dead fuel moistures and
// fuel temperatures of all its observations, in one transaction. Returns
// the rows whose flag changed; nothing (and nothing written) when the window
// holds no observation. Database errors roll back and throw.
std::optional<long> SetSnowFlagsByFilter(Database* db, const QString& station, int value,
                                         const SnowWindow& window, ProgressSink& sink);

// Gives each of the station's observations that is not the daily one the
// SnowFlag of its day's daily observation (days whose daily observation has
// no flag are left alone); when any changed, empties the stored moistures of
// all the station's observations; one transaction. Returns the rows changed.
long FillHourlySnowFlags(Database* db, const QString& station, ProgressSink& sink);

// The station's regular observation hour from the catalogue; nothing when
// it is not catalogued or the hour is empty.
std::optional<long> RegularObsHour(Database* db, const QString& station);

// Stores the hour in the station's catalogue row when it differs (no write
// without a row) and recomputes the DailyObs flags of its weather for that
// hour; one transaction. Nothing happens for an empty station id.
void ApplyDailyObsHour(Database* db, const QString& station, int hour);
