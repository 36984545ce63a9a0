#pragma once

#include <QString>

class Database;
struct SchemaFlags;

// Brings the station catalogue WxStation to its current columns at every
// open, copies the master's station list into an older project, and repairs
// and fills the values the rating needs, row by row:
//  1. the column catalogue decides: LatDegrees and LonDegrees that are not
//     DOUBLE are altered to DOUBLE; missing columns are added (each statement
//     on its own, errors dropped; the first eight raise m_bUpgraded once
//     tried);
//  2. when WRCC_ID, RegSchedObs or NESDIS_ID was missing, the master's
//     stations (programDir) that the project lacks are added, and those it
//     has get the newly added ids; a missing master shows its message and
//     ends the upgrade there;
//  3. every row: green-up and freeze dates that are null or not valid, a
//     null regular observation hour, maximum spread components outside 1 to
//     300 and null humid switches get their defaults (bHumidMXD is the humid
//     switch of the application's NFDRS 2016 model); an added TimeZoneOffset
//     gets the standard zone of the station's state, an added KBDIThreshold
//     100.
// The station copy and the row pass each run as one transaction; their
// database errors are thrown (DbException).
void UpgradeWxStationTable(Database& db, SchemaFlags& flags, const QString& programDir,
                           bool bHumidMXD);

// The standard time zone of a state, territory or district code ("CA"
// gives "PST"), as the zone abbreviation of the program's time-zone table;
// a state that spans zones has the zone of most of its area. Empty for an
// unknown code. Letter case and blanks around the code do not count.
QString StandardTimeZoneOfState(const QString& state);
