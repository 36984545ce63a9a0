#pragma once

#include <QString>

class Database;

// Agency 6 is kept for "NASF". A project whose agency 6 has another name
// (compared exactly, trailing blanks aside) gets that agency moved to 206,
// its regions to their number + 500 and their units to their number + 10000,
// with the subunits of those units, the fire records (Fire and Fires) and
// the fire associations (current and saved) following by number; then the
// master's agencies from 6 up, their regions and the units of regions from
// 53 up are taken over.
//
// A new number that is already held in the project (by a row or by a record
// that names it) steps on by the same amount, so nothing moved ever merges
// with what was there. The master is opened before anything changes, and
// the renumbering and the copy are one transaction: when the master cannot
// be read nothing is renumbered, and the next open tries again.
//
// True when nothing had to be done or all was done; false after the master
// could not be opened (the message has been shown). A database error in
// the renumbering or the copy is thrown (DbException), with nothing kept.
bool RenumberAgency6(Database& db, const QString& programDir);

// The master's agencies from 6 up, their regions and the units of regions
// from 53 up, added to the project. A number the project already holds is
// left with the project's row: its own entry is never replaced or doubled.
// A master region is added only under an agency that is the master's in the
// project too, and a unit only under such a region. False after the master
// could not be opened; a database error is thrown, with nothing kept.
bool CopyMasterAgencies(Database& db, const QString& programDir);
// The same from an open master connection, inside the caller's transaction.
void CopyMasterAgencies(Database& db, Database& master);
