#pragma once

#include <QString>

class Database;

// The DOI unit and cause reference tables, filled from the master database
// of the program folder. Each is created, filled and (for the units)
// reconciled in one transaction, so a failure leaves no half-made table: the
// table stays missing and the next open does it again.

// Creates refDOIUnits with the master's rows and brings the project's
// regions, units and subunits to the master's numbering, level by level
// (subunits, units, regions):
//  - a row with a number above the standard range (region 49, unit 1230,
//    subunit 660) is the project's own and moves above both the master's
//    and the project's largest number;
//  - a row with a standard number that the master holds under another name
//    is the project's own too and moves the same way, so the master's row
//    never takes over its fires;
//  - a row with a standard number that the master lacks stays as it is, so
//    nothing that names it is left pointing nowhere;
//  - then the master's rows are written over the project's of the same
//    number, or added.
// The child rows, the fire records (Fire and Fires) and the fire
// associations (current and saved) follow every moved number.
//
// False after the table could not be created (error shown) or the master
// could not be opened (message shown). A database error while copying or
// reconciling is thrown (DbException).
bool CreateDOIUnitsTable(Database& db, const QString& programDir);

// Creates refDOICause with the master's rows. False after a shown failure;
// a database error while copying is thrown.
bool CreateDOICauseTable(Database& db, const QString& programDir);

// The reconciliation of CreateDOIUnitsTable alone, from an open master,
// inside the caller's transaction.
void ReconcileFireHierarchy(Database& db, Database& master);
