#pragma once

#include "platform/db/StatementHandle.h"

#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct DatabaseImpl;
class Recordset;

// One open project file: an SQLite connection in serialized mode (the GUI
// thread and the one worker thread may use it, one at a time), with a busy
// timeout and the SQL functions the filters use (Year, Month, Day on stored
// date text; Left).
//
// Every text column made through ExecuteSQL is declared COLLATE NOCASE, and
// the layer's writes (recordsets, bound parameters) store text without
// trailing blanks, so text compares as fixed-width text did: without regard
// to (ASCII) case, trailing blanks ignored. A padded literal written into SQL
// text is not trimmed: write it unpadded.
class Database
{
public:
    enum class OpenMode {
        Existing, // the file must exist (a project, the master)
        Create,   // create the file when it is missing
    };

    Database();
    ~Database(); // closes
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file read-write. Throws DbException when the file is missing
    // (OpenMode::Existing), cannot be opened or is not an SQLite database.
    void Open(const QString& path, OpenMode mode = OpenMode::Existing);
    // Closes the connection; recordsets still open on it are closed first.
    void Close();
    bool IsOpen() const;

    // The file name as it was opened; empty when closed.
    QString GetDatabaseName() const;

    // Runs one statement. Access-style DDL (CREATE TABLE with Access types,
    // ALTER TABLE ADD / ALTER COLUMN / DROP [COLUMN] / ADD CONSTRAINT ...
    // PRIMARY KEY / DROP CONSTRAINT, CREATE [UNIQUE] INDEX, DROP INDEX x ON t,
    // DROP TABLE, SELECT ... INTO) is translated; anything else runs as it
    // stands. Throws DbException on any error, with the engine's text.
    void ExecuteSQL(const QString& sql);
    // Runs one statement with ?-parameters bound from params in order: a null
    // QVariant binds NULL, integers and bool bind integers, floating point
    // binds a double, anything else its text. No DDL translation.
    void ExecuteSQL(const QString& sql, const QVariantList& params);

    // Runs a query with ?-parameters bound as ExecuteSQL binds them, and
    // returns the first column of its first row (null when there is none).
    QVariant QueryValue(const QString& sql, const QVariantList& params);

    // Rows changed by the last INSERT, UPDATE or DELETE.
    int GetRowsAffected() const;
    // The rowid of the last row inserted on the connection.
    qint64 LastInsertRowId() const;
    // Rows changed by every INSERT, UPDATE and DELETE since the open.
    qint64 TotalChanges() const;

    // Transactions nest: the outermost BeginTrans starts one, inner ones set a
    // savepoint. Each CommitTrans or Rollback ends the innermost. Throw
    // DbException on error (CommitTrans/Rollback without BeginTrans too).
    // The depth follows what the engine holds: after it has rolled the
    // transaction back by itself (a full disk), InTransaction is false, a
    // Rollback is done without an error, a CommitTrans throws, and the next
    // BeginTrans starts a transaction of its own.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool InTransaction() const;

    // The raw connection, for the layer's own classes and benchmarks.
    sqlite3* Handle() const;
    // Call before writing table on the raw connection: open recordsets on
    // it keep the rows they hold, as they do for the layer's own writes.
    void BeforeRawWrite(const QString& table);

    using Impl = DatabaseImpl; // the layer's own insides

private:
    std::unique_ptr<Impl> d;
    friend class Recordset;
    friend class PreparedStatement;
    friend class StatementHandle;
};

// Text is stored without trailing blanks: the length of utf8 so cut (bytes
// < 0: up to its NUL). Writers binding on the raw connection cut with it.
int StoredTextLength(const char* utf8, int bytes);

// Rolls back unless Commit was called: for bulk writes.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    Database& m_db;
    bool m_bDone = false;
};

// One statement with ?-parameters, prepared once and run many times: for
// bulk writes. Binds as ExecuteSQL(sql, params) does; errors throw.
class PreparedStatement
{
public:
    PreparedStatement(Database& db, const QString& sql);
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    void Execute(const QVariantList& params);

    // The same with values bound one at a time (1-based, as Execute binds
    // them): Run executes with what was bound, then clears the bindings, so a
    // parameter left unbound is NULL. ClearBindings clears them at any time.
    void BindNull(int i);
    void Bind(int i, const QVariant& value); // as Execute binds it
    void BindInt(int i, qint64 value);
    void BindDouble(int i, double value);
    void BindText(int i, const QString& value);
    void BindText(int i, const char* utf8, int bytes);
    void Run();
    void ClearBindings();

private:
    Database& m_db;
    StatementHandle m_stmt;
    QString m_table; // the table the statement writes, for BeforeWrite
    bool m_bWrites;
};
