#pragma once

#include "platform/db/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh project file in a folder of its own, for one test.
class SetsDb
{
public:
    SetsDb()
    {
        EXPECT_TRUE(m_dir.isValid());
        m_db.Open(m_dir.filePath(QStringLiteral("sets.vtdb")), Database::OpenMode::Create);
    }

    Database* db() { return &m_db; }
    void Exec(const QString& sql) { m_db.ExecuteSQL(sql); }
    void Exec(const QString& sql, const QVariantList& params) { m_db.ExecuteSQL(sql, params); }

private:
    QTemporaryDir m_dir;
    Database m_db;
};
