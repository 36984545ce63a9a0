#pragma once

// A project file made in the test, with database errors captured instead of
// shown, and plain readers of what a table holds.

#include "platform/db/CColumns.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

namespace create_test {

struct Column
{
    std::string name;
    std::string type;
    bool operator==(const Column& o) const { return name == o.name && type == o.type; }
};

inline void PrintTo(const Column& c, std::ostream* os) { *os << c.name << ' ' << c.type; }

class ProjectFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db.Open(m_dir.filePath(QStringLiteral("project.vtdb")), Database::OpenMode::Create);
        m_previous = SetDbErrorReporter([this](const QString& text) { m_reports << text; });
    }
    void TearDown() override { SetDbErrorReporter(m_previous); }

    // Starts over on a new, empty project file of the same directory.
    void Reopen(const QString& name)
    {
        m_db.Close();
        m_db.Open(m_dir.filePath(name + QStringLiteral(".vtdb")), Database::OpenMode::Create);
    }

    void Exec(const char* sql) { m_db.ExecuteSQL(QString::fromUtf8(sql)); }

    // Columns in table order with their types as the column catalogue shows
    // them; a text column with its size, "VARCHAR(20)".
    std::vector<Column> Columns(const char* table)
    {
        std::vector<Column> cols;
        CColumns catalogue(&m_db);
        catalogue.m_strCatalogTable = QString::fromUtf8(table);
        catalogue.Open();
        for (; !catalogue.IsEOF(); catalogue.MoveNext()) {
            std::string type = catalogue.type_name.toStdString();
            if (type == "VARCHAR")
                type += "(" + std::to_string(catalogue.precision) + ")";
            cols.push_back({catalogue.column_name.toStdString(), type});
        }
        return cols;
    }

    std::vector<std::string> ColumnNames(const char* table)
    {
        std::vector<std::string> names;
        for (const Column& c : Columns(table))
            names.push_back(c.name);
        return names;
    }

    // Every row in stored order, its values joined by '|'; NULL for a null.
    std::vector<std::string> Rows(const char* table, const char* columns = "*")
    {
        std::vector<std::string> rows;
        sqlite3_stmt* st = nullptr;
        const std::string sql =
            std::string("SELECT ") + columns + " FROM [" + table + "] ORDER BY rowid";
        if (sqlite3_prepare_v2(m_db.Handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot read " << table << ": " << sqlite3_errmsg(m_db.Handle());
            return rows;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                if (i > 0)
                    row += '|';
                const auto* text = sqlite3_column_text(st, i);
                row += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
            rows.push_back(row);
        }
        sqlite3_finalize(st);
        return rows;
    }

    QTemporaryDir m_dir;
    Database m_db;
    QStringList m_reports;
    DbErrorReporter m_previous;
};

} // namespace create_test
