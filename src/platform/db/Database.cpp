/*
 * Runs SQL on one SQLite connection, keeps finished statements for reuse and nests transactions by
 * means of savepoints. Statements are taken from an idle list or prepared, bound, stepped and
 * given back. Before a write, BeforeWrite freezes the open recordsets it could disturb, so it has
 * to run ahead of the first step. The transaction depth is kept here and compared with the engine,
 * which can end a transaction by itself. Errors surface as DbException, and their text is read
 * from the connection before another call can replace it.
 */
#include "platform/db/Database.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/StatementHandle.h"
#include "platform/db/DbException.h"
#include "platform/db/DdlTranslator.h"
#include "platform/db/Recordset.h"
#include "platform/db/RecordsetImpl.h"
#include "platform/db/SqlFunctions.h"
#include "platform/db/SqlLexer.h"

#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// How long a statement waits for another connection's lock before it fails as busy.
constexpr int kBusyTimeoutMs = 5000;
// Limits the idle list; statements in use are not counted.
constexpr size_t kMaxIdleStatements = 64;


// Semicolons count as blanks, and so does a null pointer. A trailing SQL comment does not.
bool OnlyBlanks(const char* s)
{
    while (s && *s) {
        if (*s == ';' || std::isspace(static_cast<unsigned char>(*s))) {
            ++s;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

// ---- Impl ------------------------------------------------------------------

void Database::Impl::Throw(int rc) const
{
    // The connection's own message names the table or column at fault; the general text for the
    // code is the fallback when there is no connection.
    QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw DbException(text, rc);
}

// Hands out a statement that belongs to the caller alone until it goes back through Release. A
// cached one leaves the idle list, so two callers with the same SQL never step the same statement.
sqlite3_stmt* Database::Impl::Acquire(const QByteArray& sql)
{
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        // Searched from the newest end, where a statement that is run repeatedly is found at once.
        for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
            if (std::strcmp(sqlite3_sql(*it), sql.constData()) == 0) {
                sqlite3_stmt* stmt = *it;
                // A reverse iterator's base lies one element further on, so it is advanced first
                // to make base() point at the match itself.
                idle.erase(std::next(it).base());
                return stmt;
            }
        }
    }
    if (!db)
        throw DbException(QStringLiteral("The database is not open."));
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.constData(), static_cast<int>(sql.size()) + 1,
                                      SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK)
        Throw(rc);
    // Text with only blanks or comments prepares without an error but yields no statement.
    if (!stmt)
        throw DbException(QStringLiteral("The SQL statement is empty."));
    // SQLite prepares just the first statement of a text. "DELETE FROM a; DELETE FROM b" is
    // refused here, as the second part would otherwise be dropped silently.
    if (!OnlyBlanks(tail)) {
        // No one else owns the statement yet, so it must be freed before the throw.
        sqlite3_finalize(stmt);
        throw DbException(QStringLiteral("Characters found after end of SQL statement."));
    }
    return stmt;
}

// Takes back a statement from Acquire; the caller must not touch it afterwards, since it may be
// handed out again or freed at once.
void Database::Impl::Release(sqlite3_stmt* stmt)
{
    if (!stmt)
        return;
    // The reset ends the read or write the statement still had open. Clearing the bindings keeps
    // old values from reaching the next user.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    std::lock_guard<std::mutex> lock(cacheMutex);
    idle.push_back(stmt);
    // The oldest entry sits at the front, so the 65th idle statement pushes out the one unused for
    // longest.
    if (idle.size() > kMaxIdleStatements) {
        sqlite3_finalize(idle.front());
        idle.erase(idle.begin());
    }
}

// Reaches idle statements only; those still out with a caller have to be released first.
void Database::Impl::ClearCache()
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    for (sqlite3_stmt* stmt : idle)
        sqlite3_finalize(stmt);
    idle.clear();
}

void Database::Impl::Exec(const QString& sql)
{
    StatementHandle stmt(this, sql.toUtf8());
    // SQLite reports ROLLBACK as read-only because it writes nothing itself, yet it changes what
    // open recordsets see, so it is counted as a write here.
    const bool writes = !sqlite3_stmt_readonly(stmt) ||
                        sql.trimmed().startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive);
    if (writes)
        BeforeWrite();
    int rc;
    // Rows are thrown away; stepping to the end is what makes the statement finish its work.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        throw DbException(QString::fromUtf8(sqlite3_errmsg(db)), rc);
    }
}

// Gives the first column of the first row. No row and a NULL value both give an invalid QVariant,
// so callers cannot tell them apart.
QVariant Database::Impl::QueryValue(const QString& sql)
{
    StatementHandle stmt(this, sql.toUtf8());
    QVariant result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER:
            result = static_cast<qlonglong>(sqlite3_column_int64(stmt, 0));
            break;
        case SQLITE_FLOAT:
            result = sqlite3_column_double(stmt, 0);
            break;
        case SQLITE_NULL:
            result = QVariant();
            break;
        default:
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            break;
        }
    } else if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        throw DbException(QString::fromUtf8(sqlite3_errmsg(db)), rc);
    }
    return result;
}

namespace {

// Bytes from 0x80 up are parts of UTF-8 characters, so names with accents stay whole.
bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// The keyword at p, any case, followed by a blank; p moves past the blanks.
bool TakeKeyword(const char*& p, const char* word)
{
    // Works on a copy, so p stays put when the word does not match and the caller can try another
    // keyword there.
    const char* q = p;
    for (; *word; ++word, ++q) {
        if (std::toupper(static_cast<unsigned char>(*q)) != *word)
            return false;
    }
    if (!std::isspace(static_cast<unsigned char>(*q)))
        return false;
    while (std::isspace(static_cast<unsigned char>(*q)))
        ++q;
    p = q;
    return true;
}

// A table name at p: bracketed, quoted or plain; empty when it is qualified
// or not a name.
QString TakeTableName(const char* p)
{
    const char* begin = p;
    const char* end = p;
    if (*p == '[' || *p == '"' || *p == '`') {
        const char close = *p == '[' ? ']' : *p;
        begin = p + 1;
        end = std::strchr(begin, close);
        if (!end || end == begin)
            return QString();
        // Steps over the closing mark so that the test below sees a following dot: [main].[Orders]
        // gives an empty name.
        p = end + 1;
    } else {
        while (IsNameChar(*end))
            ++end;
        if (end == begin)
            return QString();
        p = end;
    }
    if (*p == '.')
        return QString(); // schema-qualified: not looked into
    return QString::fromUtf8(begin, static_cast<int>(end - begin));
}

// A table as a recordset or a caller gives it, without brackets or quotes;
// empty unless it is one name of letters, digits and underscores.
QStringView PlainTableName(QStringView table)
{
    // The result is a view into the caller's text and lives only as long as that does. "[Orders]"
    // gives Orders; "[Order Lines]" gives an empty view because of the blank.
    table = table.trimmed();
    if (table.size() >= 2 && ((table.front() == u'[' && table.back() == u']') ||
                              (table.front() == u'"' && table.back() == u'"') ||
                              (table.front() == u'`' && table.back() == u'`')))
        table = table.mid(1, table.size() - 2);
    for (const QChar c : table) {
        if (!(c.isLetterOrNumber() || c == u'_'))
            return QStringView();
    }
    return table;
}

} // namespace

// Finds the target of a plain write: "insert into [Orders] ..." gives Orders. Forms such as INSERT
// OR REPLACE or a leading WITH give an empty name, which BeforeWrite takes as a write that may
// touch any table.
QString WrittenTable(const char* sql)
{
    if (!sql)
        return QString();
    const char* p = sql;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (TakeKeyword(p, "INSERT")) {
        if (!TakeKeyword(p, "INTO"))
            return QString();
    } else if (TakeKeyword(p, "DELETE")) {
        if (!TakeKeyword(p, "FROM"))
            return QString();
    } else if (!TakeKeyword(p, "UPDATE")) {
        return QString();
    }
    return TakeTableName(p);
}

// Freezes the open recordsets a coming write could disturb. With a usable table name and no
// triggers in the database, keyed recordsets on other tables are spared: a write to Orders leaves
// a walk over Customers running. Without such a name all of them are frozen.
void Database::Impl::BeforeWrite(const QString& table)
{
    std::vector<Recordset*> sets;
    {
        // Works on a copy, so the lock is not held while recordsets are frozen.
        std::lock_guard<std::mutex> lock(setsMutex);
        sets = openSets;
    }
    const QStringView target = PlainTableName(table);
    if (target.isEmpty()) {
        // -1 means unknown, so the next write to a named table counts the triggers again.
        triggers = -1; // the write may change the schema
    } else if (triggers < 0 && !sets.empty()) {
        sqlite3_stmt* stmt = nullptr;
        // Set before the query, so that a failed count leads to freezing too much, not too little.
        // A trigger could carry the write into another table, and the table name alone would then
        // prove nothing.
        triggers = 1; // counted as present when the count fails
        if (sqlite3_prepare_v2(db,
                               "SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'trigger') + "
                               "(SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger')",
                               -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            triggers = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    for (Recordset* rs : sets) {
        if (!target.isEmpty() && triggers == 0 && rs->d->open && rs->d->shape.keyed) {
            // A recordset whose own table has no plain name cannot be ruled out, so it is frozen
            // too.
            const QStringView own = PlainTableName(rs->d->shape.table);
            if (!own.isEmpty() && own.compare(target, Qt::CaseInsensitive) != 0)
                continue; // another table: its walk is not disturbed
        }
        Recordset::FreezeCursor(rs);
    }
}

void Database::Impl::Register(Recordset* rs)
{
    std::lock_guard<std::mutex> lock(setsMutex);
    // Registering twice leaves one entry, so a single Unregister is enough to remove it.
    if (std::find(openSets.begin(), openSets.end(), rs) == openSets.end())
        openSets.push_back(rs);
}

void Database::Impl::Unregister(Recordset* rs)
{
    std::lock_guard<std::mutex> lock(setsMutex);
    openSets.erase(std::remove(openSets.begin(), openSets.end(), rs), openSets.end());
}

// Parameter numbers start at 1. Values of other types, dates among them, are bound as the text
// QVariant makes of them.
void BindVariant(sqlite3_stmt* stmt, int i, const QVariant& value)
{
    int rc;
    // Tested before the type, because a QVariant can have a type and still be null.
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt, i);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt, i, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::SChar:
            rc = sqlite3_bind_int64(stmt, i, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, i, value.toDouble());
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the array is
            // gone at the end of this block.
            rc = sqlite3_bind_text(stmt, i, text.constData(),
                                   StoredTextLength(text.constData(), static_cast<int>(text.size())),
                                   SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw DbException(QString::fromUtf8(sqlite3_errstr(rc)), rc);
}

// ---- Database --------------------------------------------------------------

Database::Database() : d(std::make_unique<Impl>()) {}

Database::~Database()
{
    Close();
}

// The previous connection is closed first, so a failed Open leaves the object closed. The new
// handle stays in a local variable until the checks have passed.
void Database::Open(const QString& path, OpenMode mode)
{
    Close();
    if (mode == OpenMode::Existing && !QFileInfo::exists(path))
        throw DbException(QStringLiteral("Could not find file '%1'.").arg(path));
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (mode == OpenMode::Create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db))
                                : QString::fromUtf8(sqlite3_errstr(rc));
        // SQLite may supply a handle even when opening fails, and it must be closed all the same;
        // null is accepted.
        sqlite3_close_v2(db);
        throw DbException(QStringLiteral("%1: %2").arg(text, path), rc);
    }
    sqlite3_extended_result_codes(db, 1);
    // A double-quoted name in DDL is always a name, never a string.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    RegisterExtensions(db);
    // A file that is no SQLite database only shows it at the first read.
    const int probe = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (probe != SQLITE_OK) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        throw DbException(QStringLiteral("%1: %2").arg(text, path), probe);
    }
    d->db = db;
    d->path = path;
    d->transDepth = 0;
    // The new database's triggers have not been counted yet.
    d->triggers = -1;
}

void Database::Close()
{
    // Makes a second call harmless, which Open and the destructor rely on.
    if (!d->db)
        return;
    std::vector<Recordset*> sets;
    {
        std::lock_guard<std::mutex> lock(d->setsMutex);
        // Copied because the list may change while the recordsets close.
        sets = d->openSets;
    }
    // The order matters: recordsets go first because they may still hold statements, then the idle
    // statements are freed, then an unfinished transaction is undone, and only then is the
    // connection closed.
    for (Recordset* rs : sets)
        rs->Close();
    d->ClearCache();
    if (d->transDepth > 0)
        sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(d->db);
    d->db = nullptr;
    d->path.clear();
    d->transDepth = 0;
}

bool Database::IsOpen() const
{
    return d->db != nullptr;
}

QString Database::GetDatabaseName() const
{
    return d->path;
}

void Database::ExecuteSQL(const QString& sql)
{
    if (!d->db)
        throw DbException(QStringLiteral("The database is not open."));
    d->triggers = -1; // the statement may change the schema
    // The DDL translator is asked first; only what it does not handle is run directly.
    if (!ExecuteDdl(*d, sql))
        d->Exec(AdaptFunctionNames(sql));
}

void Database::ExecuteSQL(const QString& sql, const QVariantList& params)
{
    StatementHandle stmt(d.get(), AdaptFunctionNames(sql).toUtf8());
    // Checked in advance because SQLite treats an unbound parameter as NULL and would run the
    // statement without complaint.
    if (sqlite3_bind_parameter_count(stmt) != params.size())
        throw DbException(QStringLiteral("The statement takes %1 parameters, %2 were given.")
                              .arg(sqlite3_bind_parameter_count(stmt))
                              .arg(params.size()));
    for (int i = 0; i < params.size(); ++i)
        BindVariant(stmt, i + 1, params.at(i));
    // No table is named here, so a write freezes all open recordsets.
    if (!sqlite3_stmt_readonly(stmt))
        d->BeforeWrite();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        throw DbException(QString::fromUtf8(sqlite3_errmsg(d->db)), rc);
    }
}

QVariant Database::QueryValue(const QString& sql, const QVariantList& params)
{
    if (!d->db)
        throw DbException(QStringLiteral("The database is not open."));
    sqlite3_stmt* stmt = d->Acquire(AdaptFunctionNames(sql).toUtf8());
    QVariant result;
    // The statement was acquired by hand, so it has to be released on the error path as well. The
    // value is copied into result before that, since the column's text is lost with the reset.
    try {
        if (sqlite3_bind_parameter_count(stmt) != params.size())
            throw DbException(QStringLiteral("The statement takes %1 parameters, %2 were given.")
                                  .arg(sqlite3_bind_parameter_count(stmt))
                                  .arg(params.size()));
        for (int i = 0; i < params.size(); ++i)
            BindVariant(stmt, i + 1, params.at(i));
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_INTEGER:
                result = static_cast<qlonglong>(sqlite3_column_int64(stmt, 0));
                break;
            case SQLITE_FLOAT:
                result = sqlite3_column_double(stmt, 0);
                break;
            case SQLITE_NULL:
                break;
            default:
                result = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
                break;
            }
        } else if (rc != SQLITE_DONE) {
            sqlite3_reset(stmt);
            throw DbException(QString::fromUtf8(sqlite3_errmsg(d->db)), rc);
        }
    } catch (...) {
        d->Release(stmt);
        throw;
    }
    d->Release(stmt);
    return result;
}

// A running total since the connection was opened: the difference between two calls is the number
// of rows changed in between.
qint64 Database::TotalChanges() const
{
    return d->db ? sqlite3_total_changes64(d->db) : 0;
}

int Database::GetRowsAffected() const
{
    return d->db ? sqlite3_changes(d->db) : 0;
}

qint64 Database::LastInsertRowId() const
{
    return d->db ? sqlite3_last_insert_rowid(d->db) : 0;
}

// Only the outermost level is a real transaction. The first call runs BEGIN and makes the depth 1,
// the second sets savepoint vtl_1 and makes it 2, the third sets vtl_2.
void Database::BeginTrans()
{
    if (!d->db)
        throw DbException(QStringLiteral("The database is not open."));
    d->SyncDepth();
    // IMMEDIATE: the write lock is taken now, waiting out the busy timeout
    // while another program writes, so no write fails half-way on a lock a
    // read of the same transaction could not upgrade.
    if (d->transDepth == 0)
        d->Exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        d->Exec(QStringLiteral("SAVEPOINT vtl_%1").arg(d->transDepth));
    // Raised only after the statement succeeded, so a failed begin needs no matching rollback.
    ++d->transDepth;
}

void Database::CommitTrans()
{
    // A caller that still believes in its transaction must learn that the engine has dropped it;
    // otherwise the commit would seem to have worked.
    if (d->transDepth > 0 && d->SyncDepth())
        throw DbException(QStringLiteral("The transaction was rolled back after an error; nothing of it was "
                                         "stored."));
    if (d->transDepth == 0)
        throw DbException(QStringLiteral("No transaction is active."));
    try {
        if (d->transDepth == 1) {
            // SQLite calls COMMIT read-only, so Exec would not freeze the recordsets for it.
            d->BeforeWrite();
            d->Exec(QStringLiteral("COMMIT"));
        } else {
            // Depth 2 releases vtl_1, the savepoint set when the depth rose from 1 to 2. Its
            // changes then belong to the enclosing level and are stored only by the outermost
            // commit.
            d->Exec(QStringLiteral("RELEASE vtl_%1").arg(d->transDepth - 1));
        }
    } catch (const DbException&) {
        // A failed COMMIT may have ended the transaction (a full disk) or
        // kept it (a busy lock): the depth says which.
        d->SyncDepth();
        throw;
    }
    --d->transDepth;
}

void Database::Rollback()
{
    if (d->transDepth == 0)
        throw DbException(QStringLiteral("No transaction is active."));
    // Done before anything is undone, while the open recordsets can still read their rows.
    d->BeforeWrite();
    // The engine rolls the whole transaction back itself on some errors (a
    // full disk, an I/O error): then there is nothing left to undo.
    if (d->SyncDepth())
        return;
    try {
        if (d->transDepth == 1) {
            d->Exec(QStringLiteral("ROLLBACK"));
        } else {
            const int n = d->transDepth - 1;
            // ROLLBACK TO undoes the changes but leaves the savepoint in place, so the RELEASE
            // after it is needed to remove the level. At depth 3 both use vtl_2.
            d->Exec(QStringLiteral("ROLLBACK TO vtl_%1").arg(n));
            d->Exec(QStringLiteral("RELEASE vtl_%1").arg(n));
        }
    } catch (const DbException&) {
        d->SyncDepth();
        throw;
    }
    --d->transDepth;
}

bool Database::InTransaction() const
{
    // The engine may have ended the transaction since the last call, so the depth is compared
    // before it is trusted.
    d->SyncDepth();
    return d->transDepth > 0;
}

void Database::BeforeRawWrite(const QString& table)
{
    // Statements run directly on Handle() do not pass through BeforeWrite, so this call has to
    // come before them.
    d->BeforeWrite(table);
}

sqlite3* Database::Handle() const
{
    return d->db;
}

// ---- Transaction -----------------------------------------------------------

Transaction::Transaction(Database& db) : m_db(db)
{
    m_db.BeginTrans();
}

// Leaving the scope without a successful Commit undoes the work, also when an exception is passing
// through.
Transaction::~Transaction()
{
    if (m_bDone)
        return;
    try {
        // An exception leaving a destructor would end the program, so it is caught here.
        m_db.Rollback();
    } catch (const DbException&) {
        // Nothing to do in a destructor: the connection reports it next time.
    }
}

void Transaction::Commit()
{
    m_db.CommitTrans();
    // Reached only when the commit succeeded. After a failed one the destructor still tries to
    // roll back.
    m_bDone = true;
}

// ---- PreparedStatement -------------------------------------------------------

PreparedStatement::PreparedStatement(Database& db, const QString& sql)
    : m_db(db), m_stmt(db, sql), m_table(WrittenTable(sqlite3_sql(m_stmt))),
      m_bWrites(!sqlite3_stmt_readonly(m_stmt))
{
}

// Binds the values by position, the first to parameter 1, and runs the statement once. The object
// can be executed again with new values.
void PreparedStatement::Execute(const QVariantList& params)
{
    if (sqlite3_bind_parameter_count(m_stmt) != params.size())
        throw DbException(QStringLiteral("The statement takes %1 parameters, %2 were given.")
                              .arg(sqlite3_bind_parameter_count(m_stmt))
                              .arg(params.size()));
    for (int i = 0; i < params.size(); ++i)
        m_stmt.Bind(i + 1, params.at(i));
    Run();
}

void PreparedStatement::BindNull(int i)
{
    m_stmt.BindNull(i);
}

void PreparedStatement::Bind(int i, const QVariant& value)
{
    m_stmt.Bind(i, value);
}

void PreparedStatement::BindInt(int i, qint64 value)
{
    m_stmt.BindInt(i, value);
}

void PreparedStatement::BindDouble(int i, double value)
{
    m_stmt.BindDouble(i, value);
}

void PreparedStatement::BindText(int i, const QString& value)
{
    m_stmt.BindText(i, value);
}

void PreparedStatement::BindText(int i, const char* utf8, int bytes)
{
    m_stmt.BindText(i, utf8, bytes);
}

void PreparedStatement::ClearBindings()
{
    m_stmt.ClearBindings();
}

// Runs the statement with the values bound so far and leaves it ready for the next round.
void PreparedStatement::Run()
{
    // The table name was worked out once when the statement was prepared, so repeated runs do not
    // parse the SQL again.
    if (m_bWrites)
        m_db.d->BeforeWrite(m_table);
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    // Read before the two calls below, which could replace the connection's message.
    const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db.d->db));
    sqlite3_reset(m_stmt);
    // Bindings are dropped after success and failure alike, so all values must be bound again
    // before the next run; one left out goes in as NULL.
    sqlite3_clear_bindings(m_stmt);
    if (rc != SQLITE_DONE)
        throw DbException(error, rc);
}
