/*
 * Sets up a newly created database in a temporary folder and passes SQL straight through to it, so
 * a test builds just the tables it needs.
 */
#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh project file in a folder of its own, for one test.
class SetsDb
{
public:
    SetsDb()
    {
        // A constructor can't use an ASSERT macro, because that macro returns from the function;
        // EXPECT records the failure and goes on.
        EXPECT_TRUE(m_dir.isValid());
        m_db.Open(m_dir.filePath(QStringLiteral("sets.vtdb")), Database::OpenMode::Create);
    }

    Database* db() { return &m_db; }
    void Exec(const QString& sql) { m_db.ExecuteSQL(sql); }
    void Exec(const QString& sql, const QVariantList& params) { m_db.ExecuteSQL(sql, params); }

private:
    // Declared ahead of m_db, so the folder exists before the file is created and is removed only
    // after the database object is destroyed.
    QTemporaryDir m_dir;
    Database m_db;
};

// The Fires and vtlFireAssociations tables of a project, empty.
inline void CreateFireTables(SetsDb& fx)
{
    fx.Exec(QStringLiteral(
        "CREATE TABLE [Fires] ([FireNumber] CHAR(50),[Discovery] DATETIME,[Contain] DATETIME,"
        "[StrategyMet] DATETIME,[FireName] CHAR(50),[TotalAcres] DOUBLE,[Latitude] DOUBLE,"
        "[Longitude] DOUBLE,[FORID] CHAR(40),[IRWINID] CHAR(40),[StatisticalCause] INTEGER,"
        "[AgencyID] INTEGER,[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER)"));
    fx.Exec(QStringLiteral("CREATE TABLE [vtlFireAssociations] ([SIG/Station] CHAR(20),"
                           "[AgencyID] INTEGER,[RegionID] INTEGER,[UnitID] INTEGER,"
                           "[SubunitID] INTEGER)"));
}
