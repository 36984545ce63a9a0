#pragma once

class Database;
struct SchemaFlags;

// Brings the weather observation table WXObs up to date: adds the columns
// later releases introduced, gives FM_1000 the type REAL, tries the key
// (a unique index on StationID, ObsDate) and the indexes. Sets
// flags.m_bUpgraded when it adds a solar radiation, wet flag, gust or hourly
// precipitation column, and flags.m_bCheckDailyObs when the daily-observation
// flags must be computed again (Hour or DailyObs added, or no row with
// DailyObs = 1).
//
// Errors of the column and index statements are dropped; a database error of
// the final daily check is thrown (DbException).
void UpgradeWxObsTable(Database& db, SchemaFlags& flags);

// Recomputes the daily-observation flags of every station of WxStation, in
// StationID order, each at its regularly scheduled observation hour (a
// station without one takes no "R" row). Rows of stations the catalogue does
// not list are left as they are. The whole pass is one transaction; a
// database error rolls it back and is thrown (DbException).
void FlagDailyObservations(Database& db);
