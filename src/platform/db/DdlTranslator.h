#pragma once

// Access-style DDL on SQLite. Types map to declared types that keep the
// Access name visible to the catalogue and give the right affinity; text
// columns compare without regard to case (COLLATE NOCASE, a collation every
// SQLite tool has); indexes are named per table.

#include "platform/db/Database.h"

#include <QString>

// How the column catalogue describes a declared column type.
struct ColumnTypeInfo
{
    long dataType = 12; // ODBC SQL type code
    QString typeName;   // a name the translator takes back
    long precision = 0; // column size: characters of a text column
    long length = 0;    // transfer length in bytes
    long scale = 0;
    long radix = 0;
    bool isText = false;
};

ColumnTypeInfo DescribeColumnType(const QString& declType);

// Runs sql when it is one of the DDL forms the translator knows and returns
// true; false, having done nothing, for any other statement. Throws
// DbException when the statement fails.
bool ExecuteDdl(Database::Impl& db, const QString& sql);
