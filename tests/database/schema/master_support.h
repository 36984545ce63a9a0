#pragma once

// Fixtures of the master database tests: a program folder with a master made
// in the test from SQL text, a project beside it, the prompt and database
// error reports captured, and readers of what the files hold.

#include "upgrade_support.h"

#include "database/schema/MasterDatabase.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace master_test {

using upgrade_test::CapturedReports;
using upgrade_test::Count;
using upgrade_test::Rows;
using upgrade_test::Value;

// Runs every statement of an SQL text through the database layer.
inline void RunScript(Database& db, const QString& script)
{
    for (const QString& sql : SplitSqlStatements(script))
        db.ExecuteSQL(sql);
}

// The program folder of the build, which holds the generated master:
// VANTREL_BIN_DIR under ctest, else bin beside the tests folder.
inline QString BuiltProgramDir()
{
    const QByteArray env = qgetenv("VANTREL_BIN_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin"));
}

// Every value of a query as "type:text", so that 1 and 1.0 differ.
inline std::vector<std::string> TypedRows(Database& db, const QString& sql)
{
    std::vector<std::string> out;
    for (const QVariantList& row : Rows(db, sql)) {
        std::string line;
        for (const QVariant& v : row) {
            if (!line.empty())
                line += '|';
            if (v.isNull())
                line += "NULL";
            else
                line += std::string(v.typeName()) + ':' + v.toString().toStdString();
        }
        out.push_back(line);
    }
    return out;
}

// A table's declared columns: name, declared type, not-null, default, key.
inline std::vector<std::string> TableInfo(Database& db, const QString& table)
{
    return TypedRows(db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                        "FROM pragma_table_info('%1') ORDER BY cid")
                             .arg(table));
}

inline std::vector<std::string> TableRows(Database& db, const QString& table)
{
    return TypedRows(db, QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table));
}

// The whole file: every schema text and every row of every table.
inline std::vector<std::string> Snapshot(Database& db)
{
    std::vector<std::string> out =
        TypedRows(db, QStringLiteral("SELECT type, name, tbl_name, IFNULL(sql, '') FROM "
                                     "sqlite_master ORDER BY type, name"));
    for (const QVariantList& t : Rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE "
                                                         "type = 'table' ORDER BY name"))) {
        out.push_back("table " + t[0].toString().toStdString());
        for (const std::string& row : TableRows(db, t[0].toString()))
            out.push_back(row);
    }
    return out;
}

// Records that point at a region, unit, subunit or agency that the project
// does not have: "table id-column value". Empty when every record resolves.
inline std::vector<std::string> DanglingReferences(Database& db)
{
    struct Ref
    {
        const char* column;
        const char* level;
    };
    const Ref refs[] = {{"AgencyID", "FireAgency"},
                        {"RegionID", "FireRegions"},
                        {"UnitID", "FireUnits"},
                        {"SubunitID", "FireSubunits"}};
    std::vector<std::string> out;
    for (const char* table : {"Fire", "Fires", "vtlFireAssociations", "vtlRunFireAssociations"}) {
        if (!upgrade_test::TableExists(db, QLatin1String(table)))
            continue;
        for (const Ref& r : refs) {
            const QString sql =
                QStringLiteral("SELECT DISTINCT t.[%1] FROM [%2] AS t WHERE t.[%1] IS NOT NULL "
                               "AND NOT EXISTS (SELECT 1 FROM [%3] AS h WHERE h.[%1] = t.[%1])")
                    .arg(QLatin1String(r.column), QLatin1String(table), QLatin1String(r.level));
            for (const QVariantList& row : Rows(db, sql))
                out.push_back(std::string(table) + ' ' + r.column + ' ' +
                              row[0].toString().toStdString());
        }
    }
    return out;
}

// A program folder with a master of the test's own, and a project file.
class MasterFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("program")));
        m_programDir = m_dir.filePath(QStringLiteral("program"));
        m_db.Open(m_dir.filePath(QStringLiteral("project.vtdb")), Database::OpenMode::Create);
    }

    // Makes the master of the program folder from SQL text.
    void MakeMaster(const QString& script)
    {
        Database master;
        master.Open(MasterDatabasePath(m_programDir), Database::OpenMode::Create);
        RunScript(master, script);
    }

    void Project(const QString& script) { RunScript(m_db, script); }

    QVariant ProjectValue(const QString& sql) { return Value(m_db, sql); }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const auto& shown : m_prompt.m_shown)
            out.push_back(shown.text.toStdString());
        return out;
    }

    QTemporaryDir m_dir;
    QString m_programDir;
    Database m_db;
    ScriptedPrompt m_prompt;
    ScopedPrompt m_usePrompt{&m_prompt};
    CapturedReports m_reports;
};

} // namespace master_test
