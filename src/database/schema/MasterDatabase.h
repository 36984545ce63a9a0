#pragma once

#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

// The master database: the file a new project is copied from, and where the
// upgrades of an open take reference rows and the variable catalogue from.
// Nothing the program does writes to it.

inline constexpr const char* kMasterFileName = "vantrel5.vtl";

// The master of a program folder.
QString MasterDatabasePath(const QString& programDir);

// Connects master, a connection of the caller's own, to the master of the
// program folder. A missing file shows "Error: Master Database does not
// exist:\n%s" with the path; a connection error is shown through
// ReportDBException. False in both cases, with master left closed.
bool OpenMasterDatabase(Database& master, const QString& programDir);

// The statements of an SQL script, split at the semicolons that stand
// outside quotes, brackets and "--" comments; comments before a statement
// and empty statements are left out. Throws DbException on an unterminated
// quote or bracket.
QStringList SplitSqlStatements(const QString& script);

// Makes a new database at path (an existing file is replaced) and runs the
// statements of each script file, in the order given, through
// Database::ExecuteSQL, all in one transaction. Throws DbException naming
// the file and statement when a statement fails or a file cannot be read;
// the file at path is then incomplete and should be discarded.
void BuildMasterDatabase(const QString& path, const QStringList& scriptFiles);

// A bound field's value as a statement parameter: null when the field is
// null. A single-precision value goes over as the decimal it shows (0.1f
// as 0.1), not as its binary neighbour.
QVariant FieldValue(const Recordset& rs, const long& member);
QVariant FieldValue(const Recordset& rs, const short& member);
QVariant FieldValue(const Recordset& rs, const int& member);
QVariant FieldValue(const Recordset& rs, const unsigned char& member);
QVariant FieldValue(const Recordset& rs, const float& member);
QVariant FieldValue(const Recordset& rs, const double& member);
QVariant FieldValue(const Recordset& rs, const QString& member);
QVariant FieldValue(const Recordset& rs, const DateTime& member);

// For a recordset declared from a column list (see Recordset.h): the column
// names, and the current row's values of a recordset named rs, as the
// elements of a braced list.
#define VTL_COLUMN_NAME(kind, member, column, def) QStringLiteral(column),
#define VTL_COLUMN_VALUE(kind, member, column, def) FieldValue(rs, rs.member),
