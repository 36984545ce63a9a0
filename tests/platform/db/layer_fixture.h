#pragma once

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

// A fresh SQLite file in a folder of its own.
class LayerDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("layer.vtdb"));
        m_db.Open(m_path, Database::OpenMode::Create);
    }

    void Exec(const QString& sql) { m_db.ExecuteSQL(sql); }

    // One value of a query, as text: "NULL" for null, "<none>" without a row,
    // "<error>" when the statement fails. Bypasses the layer.
    QString Value(const QString& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db.Handle(), sql.toUtf8().constData(), -1, &stmt, nullptr) !=
            SQLITE_OK)
            return QStringLiteral("<error: %1>").arg(sqlite3_errmsg(m_db.Handle()));
        QString out = QStringLiteral("<none>");
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            out = QStringLiteral("<error>");
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_type(stmt, 0) == SQLITE_NULL
                      ? QStringLiteral("NULL")
                      : QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        return out;
    }

    QTemporaryDir m_dir;
    QString m_path;
    Database m_db;
};

// A small recordset over [t] (id long, name text, score double, flag BOOL).
class LayerRowSet : public Recordset
{
public:
    explicit LayerRowSet(Database* db) : Recordset(db) {}
    QString GetDefaultSQL() const override { return QStringLiteral("[t]"); }
    void DoFieldExchange(FieldExchange& fx) override
    {
        fx.Long("[id]", m_id);
        fx.Text("[name]", m_name);
        fx.Double("[score]", m_score);
        fx.Bool("[flag]", m_flag);
    }
    long m_id = 0;
    QString m_name;
    double m_score = 0;
    int m_flag = 0;
};
