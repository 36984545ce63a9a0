/*
 * Wraps one cached SQLite statement: the constructor acquires it, the binding methods fill its
 * parameters, Step walks the rows and the column methods read the current one. Reset hands it back
 * to the DatabaseImpl, which must therefore outlive the handle. To run it again with new values,
 * call Rewind before binding: SQLite refuses a bind on a statement that has been stepped and not
 * reset, and CheckBound turns that into an exception.
 */
#include "platform/db/StatementHandle.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlLexer.h"

namespace {

void CheckBound(int rc)
{
    if (rc != SQLITE_OK)
        throw DbException(QString::fromUtf8(sqlite3_errstr(rc)), rc);
}

} // namespace

StatementHandle::StatementHandle(Database& db, const QString& sql)
    : StatementHandle(db.d.get(), AdaptFunctionNames(sql).toUtf8())
{
}

StatementHandle::StatementHandle(DatabaseImpl* db, const QByteArray& sql) : m_db(db), m_stmt(db->Acquire(sql))
{
}

void StatementHandle::Reset()
{
    // m_stmt is emptied before Release runs, so a second Reset or the destructor finds nothing to
    // give back.
    if (m_stmt)
        m_db->Release(std::exchange(m_stmt, nullptr));
}

void StatementHandle::Bind(int i, const QVariant& value)
{
    BindVariant(m_stmt, i, value);
}

void StatementHandle::BindNull(int i)
{
    CheckBound(sqlite3_bind_null(m_stmt, i));
}

void StatementHandle::BindInt(int i, qint64 value)
{
    CheckBound(sqlite3_bind_int64(m_stmt, i, value));
}

void StatementHandle::BindDouble(int i, double value)
{
    CheckBound(sqlite3_bind_double(m_stmt, i, value));
}

void StatementHandle::BindText(int i, const QString& value)
{
    const QByteArray text = value.toUtf8();
    BindText(i, text.constData(), static_cast<int>(text.size()));
}

void StatementHandle::BindText(int i, const char* utf8, int bytes)
{
    // SQLITE_TRANSIENT makes SQLite take its own copy, which the QString overload relies on: its
    // UTF-8 buffer is gone once it returns. A negative bytes means zero-terminated text.
    CheckBound(sqlite3_bind_text(m_stmt, i, utf8, StoredTextLength(utf8, bytes), SQLITE_TRANSIENT));
}

void StatementHandle::ClearBindings()
{
    sqlite3_clear_bindings(m_stmt);
}

bool StatementHandle::Step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        sqlite3_reset(m_stmt);
        m_db->Throw(rc);
    }
    return false;
}

void StatementHandle::StepDone()
{
    const int rc = sqlite3_step(m_stmt);
    // A row counts as a failure here too, not just an error code.
    if (rc != SQLITE_DONE) {
        sqlite3_reset(m_stmt);
        m_db->Throw(rc);
    }
}

void StatementHandle::Rewind()
{
    // The result is ignored because sqlite3_reset repeats the error of the last run, which the
    // stepping methods have reported.
    sqlite3_reset(m_stmt);
}

bool StatementHandle::IsNull(int col) const
{
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

bool StatementHandle::IsText(int col) const
{
    // Ask this before reading the column as another type; SQLite leaves the reported type
    // undefined after a conversion.
    return sqlite3_column_type(m_stmt, col) == SQLITE_TEXT;
}

qint64 StatementHandle::Int(int col) const
{
    return sqlite3_column_int64(m_stmt, col);
}

double StatementHandle::Double(int col) const
{
    return sqlite3_column_double(m_stmt, col);
}

QString StatementHandle::Text(int col) const
{
    const std::string_view bytes = Bytes(col);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string_view StatementHandle::Bytes(int col) const
{
    // The text is fetched before its size, since sqlite3_column_text may convert the value and the
    // byte count must describe the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, col)))
                : std::string_view();
}
