#pragma once

// What the fire file harnesses share: a project copied from the master once
// per process, and the checks every reader keeps whatever the file holds.

#include "exchange/FireImport.h"
#include "exchange/FireImportSupport.h"
#include "fuzz/harness_support.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace fuzz {

inline long CountOf(Database& db, const char* table)
{
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
    sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &stmt, nullptr);
    long n = -1;
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

// The project the harness imports into, made on first use.
inline Database& FireProject()
{
    static Database* db = [] {
        const char* env = std::getenv("VANTREL_BIN_DIR");
        const QString bin = env && *env ? QString::fromLocal8Bit(env)
                                        : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget())
                                              .dir()
                                              .filePath(QStringLiteral("../bin"));
        const QString project = QString::fromStdString(PathOf("fires.vtdb"));
        QFile::remove(project);
        if (!QFile::copy(QDir(bin).filePath(QStringLiteral("vantrel5.vtl")), project))
            Fail("no master database to copy");
        auto* d = new Database;
        d->Open(project);
        d->ExecuteSQL(QStringLiteral("INSERT INTO FireRegions VALUES (170, 5, '10000 Refuges')"));
        return d;
    }();
    return *db;
}

// Runs read on the bytes as a file: it must end outside any transaction,
// never report a cancel, and the units and subunits in the project must
// grow by what it counted as created, and only when the file committed.
inline void RunFireReader(const uint8_t* data, size_t size,
                          const std::function<long(const FireImportContext&, const QString&, CreatedUnits&)>& read)
{
    Database& db = FireProject();
    static FILE* log = std::fopen(PathOf("fires.log").c_str(), "w");
    const std::string path = PathOf("fires.in");
    WriteBytes(path, data, size);
    const long units = CountOf(db, "FireUnits"), subunits = CountOf(db, "FireSubunits"),
               fires = CountOf(db, "Fires");
    FireImportContext ctx;
    ctx.pDb = &db;
    ctx.pLog = log;
    CreatedUnits created;
    const long result = read(ctx, QString::fromStdString(path), created);
    std::rewind(log); // keeps the log small
    if (result == kFireImportCancelled)
        Fail("a cancel nobody asked for");
    if (db.InTransaction())
        Fail("a transaction left open");
    if (CountOf(db, "FireUnits") - units != created.units || CountOf(db, "FireSubunits") - subunits != created.subunits)
        Fail("units added and units counted differ");
    if (CountOf(db, "Fires") < fires)
        Fail("fires lost");
}

} // namespace fuzz
