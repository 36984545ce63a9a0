#pragma once

// The connection's insides, shared by the layer's own sources only.

#include "platform/db/Database.h"

#include <QByteArray>

#include <sqlite3.h>

#include <mutex>
#include <vector>

struct DatabaseImpl
{
    sqlite3* db = nullptr;
    QString path;
    int transDepth = 0;
    // Lowers transDepth to 0 when the engine holds no transaction any more
    // (it rolls back by itself on a full disk or an I/O error); true then.
    bool SyncDepth()
    {
        if (transDepth == 0 || !db || !sqlite3_get_autocommit(db))
            return false;
        transDepth = 0;
        return true;
    }

    // Prepared statements not in use, most recently released last.
    std::mutex cacheMutex;
    std::vector<sqlite3_stmt*> idle;

    // Recordsets open on this connection.
    std::mutex setsMutex;
    std::vector<Recordset*> openSets;

    [[noreturn]] void Throw(int rc) const;
    void Check(int rc) const
    {
        if (rc != SQLITE_OK)
            Throw(rc);
    }

    // A prepared statement for sql, from the cache when one is idle.
    sqlite3_stmt* Acquire(const QByteArray& sql);
    // Resets the statement and keeps it for the next Acquire.
    void Release(sqlite3_stmt* stmt);
    void ClearCache();

    // Runs one native statement to its end (no translation).
    void Exec(const QString& sql);
    // Runs a query expected to give one value; null QVariant when no row.
    QVariant QueryValue(const QString& sql);

    // Before anything writes: recordsets still stepping their query read the
    // rest of their keys, so the write cannot disturb their walk. Given the
    // one table a plain INSERT, UPDATE or DELETE writes, a set that reads
    // another single table keeps stepping, as long as the file has no
    // triggers (one more write could reach its table).
    void BeforeWrite(const QString& table = QString());
    int triggers = -1; // triggers in the file; -1 until counted again

    void Register(Recordset* rs);
    void Unregister(Recordset* rs);
};

// The table a plain INSERT INTO, UPDATE or DELETE FROM statement names, as
// written but without brackets or quotes; empty for anything else.
QString WrittenTable(const char* sql);

// Binds a QVariant to parameter i (1-based).
void BindVariant(sqlite3_stmt* stmt, int i, const QVariant& value);
