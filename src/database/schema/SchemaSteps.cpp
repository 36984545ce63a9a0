/*
 * Runs the catalogue reads and single SQL statements that the schema code is built from. The
 * helpers differ in what they do with a DbException: ListColumns and ExecuteQuietly swallow it,
 * CreateEmptyTable has Guarded show it, and InsertRow lets it through, so a caller of InsertRow
 * needs a guard of its own.
 */
#include "database/schema/SchemaSteps.h"

#include "platform/db/CColumns.h"
#include "platform/db/Database.h"

namespace SchemaSteps {

QStringList ListColumns(Database& db, const QString& table)
{
    QStringList names;
    try {
        CColumns columns(&db);
        columns.m_strCatalogTable = table;
        columns.Open(Recordset::forwardOnly, QString(), Recordset::readOnly);
        for (; !columns.IsEOF(); columns.MoveNext())
            names << columns.column_name;
    } catch (const DbException&) {
        // The names read so far count; a missing one is simply tried again.
    }
    return names;
}

bool HasColumn(const QStringList& columns, const QString& name)
{
    return columns.contains(name, Qt::CaseInsensitive);
}

bool ExecuteQuietly(Database& db, const QString& sql)
{
    try {
        db.ExecuteSQL(sql);
        return true;
    } catch (const DbException&) {
        return false;
    }
}

void InsertRow(Database& db, const QString& table, const QStringList& columns,
               const QVariantList& values)
{
    QStringList names;
    QStringList marks;
    for (const QString& column : columns) {
        names << QLatin1Char('[') + column + QLatin1Char(']');
        marks << QStringLiteral("?");
    }
    // Table and column names go in as text and only the values are bound, so values must hold one
    // entry per column in the same order.
    db.ExecuteSQL(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                      .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                  values);
}

bool CreateEmptyTable(Database& db, const QString& ddl)
{
    return Guarded([&] { db.ExecuteSQL(ddl); });
}

} // namespace SchemaSteps
