#pragma once

#include "platform/db/DbException.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// Small steps shared by the table creators and column upgraders.
namespace SchemaSteps {

// Names of a table's columns in table order, from the column catalogue; none
// when the table does not exist. A database error ends the listing quietly:
// the names read until then count.
QStringList ListColumns(Database& db, const QString& table);

// Column names compare without regard to case, as the catalogue's did.
bool HasColumn(const QStringList& columns, const QString& name);

// One upgrade statement whose failure is expected once the step is done:
// the error is dropped. False when the statement failed.
bool ExecuteQuietly(Database& db, const QString& sql);

// INSERT INTO [table] ([c1],[c2],...) VALUES (?,?,...) with the values bound.
void InsertRow(Database& db, const QString& table, const QStringList& columns,
               const QVariantList& values);

// A creator's steps under one guard: a database error is shown and gives
// false; what was done before it stays.
template <class Steps>
bool Guarded(Steps&& steps)
{
    try {
        steps();
        return true;
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
}

// A creator of one statement and no rows.
bool CreateEmptyTable(Database& db, const QString& ddl);

} // namespace SchemaSteps
