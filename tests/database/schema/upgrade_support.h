#pragma once

// Small tools for the upgrade tests: a project file of the test's own, raw
// reads of what the upgrades left, the column catalogue, and a reporter that
// keeps the database errors shown.

#include "platform/db/CColumns.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ostream>
#include <string>
#include <vector>

// Readable values in failure messages.
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isNull() ? std::string("NULL") : v.toString().toStdString());
}

namespace upgrade_test {

// A fresh, empty project file in a directory of its own.
class Project
{
    QTemporaryDir m_dir; // before db: removed after the file is closed

public:
    Project()
    {
        EXPECT_TRUE(m_dir.isValid());
        db.Open(m_dir.filePath(QStringLiteral("test.vtdb")), Database::OpenMode::Create);
    }
    QString Path() const { return m_dir.filePath(QStringLiteral("test.vtdb")); }

    Database db;
};

// Every row of a query, each value as SQLite holds it (null stays null).
inline std::vector<QVariantList> Rows(Database& db, const QString& sql)
{
    std::vector<QVariantList> rows;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db.Handle(), text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db.Handle()) << " in " << text.constData();
        return rows;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL:
                row << QVariant();
                break;
            case SQLITE_INTEGER:
                row << QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
                break;
            case SQLITE_FLOAT:
                row << QVariant(sqlite3_column_double(stmt, i));
                break;
            default:
                row << QVariant(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
                break;
            }
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

inline QVariant Value(Database& db, const QString& sql)
{
    const std::vector<QVariantList> rows = Rows(db, sql);
    return rows.empty() || rows[0].isEmpty() ? QVariant() : rows[0][0];
}

inline long long Count(Database& db, const QString& table)
{
    return Value(db, QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toLongLong();
}

inline bool TableExists(Database& db, const QString& table)
{
    return Value(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                    "AND name = '%1' COLLATE NOCASE")
                         .arg(table))
               .toInt()
        == 1;
}

// One column as the catalogue shows it. Size is the text size in
// characters, 0 for other types.
struct CatalogColumn
{
    QString name;
    QString typeName;
    long size = 0;

    bool operator==(const CatalogColumn& o) const
    {
        return name == o.name && typeName == o.typeName && size == o.size;
    }
};

inline void PrintTo(const CatalogColumn& c, std::ostream* os)
{
    *os << c.name.toStdString() << ' ' << c.typeName.toStdString();
    if (c.size)
        *os << '(' << c.size << ')';
}

inline std::vector<CatalogColumn> Catalog(Database& db, const QString& table)
{
    std::vector<CatalogColumn> cols;
    CColumns rs(&db);
    rs.m_strCatalogTable = table;
    rs.Open();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const bool text = rs.type_name == QLatin1String("VARCHAR");
        cols.push_back({rs.column_name, rs.type_name, text ? rs.precision : 0});
    }
    rs.Close();
    return cols;
}

// The text of every index and trigger of a table and of the table itself:
// equal before and after means the schema was not touched.
inline QStringList SchemaText(Database& db, const QString& table)
{
    QStringList out;
    for (const QVariantList& row : Rows(db, QStringLiteral(
             "SELECT type || ' ' || name || ' ' || IFNULL(sql, '') FROM sqlite_master "
             "WHERE tbl_name = '%1' COLLATE NOCASE ORDER BY type, name").arg(table)))
        out << row[0].toString();
    return out;
}

// Keeps the texts ReportDBException shows while it lives.
class CapturedReports
{
public:
    CapturedReports()
    {
        m_previous = SetDbErrorReporter([this](const QString& text) { texts << text; });
    }
    ~CapturedReports() { SetDbErrorReporter(m_previous); }

    QStringList texts;

private:
    DbErrorReporter m_previous;
};

} // namespace upgrade_test
