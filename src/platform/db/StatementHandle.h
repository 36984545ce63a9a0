#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <string_view>
#include <utility>

class Database;
struct DatabaseImpl;
struct sqlite3_stmt;

// A prepared statement from the connection's cache for the life of a scope
// (or of its owner), given back (reset) however the scope ends, so no
// prepare/finalise pair or catch(...) is written by hand. It is also the
// read cursor of the layer: bind the ?-parameters, Step through the rows,
// read the current row's columns. Every error, a busy project included,
// throws DbException the way ExecuteSQL does; nothing ends a walk silently.
// Move-only; a default-made handle holds nothing.
class StatementHandle
{
public:
    StatementHandle() = default;
    // Prepares sql on an open connection (Left( and padded compared literals
    // adapted as ExecuteSQL adapts them). Throws when it does not prepare.
    StatementHandle(Database& db, const QString& sql);
    // The layer's own: sql as it stands.
    StatementHandle(DatabaseImpl* db, const QByteArray& sql);
    ~StatementHandle() { Reset(); }

    StatementHandle(StatementHandle&& other) noexcept
        : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr))
    {
    }
    StatementHandle& operator=(StatementHandle&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_db = other.m_db;
            m_stmt = std::exchange(other.m_stmt, nullptr);
        }
        return *this;
    }
    StatementHandle(const StatementHandle&) = delete;
    StatementHandle& operator=(const StatementHandle&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    operator sqlite3_stmt*() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

    // Gives the statement back to the cache now.
    void Reset();

    // Parameters, 1-based. Text is bound as it is stored, without trailing
    // blanks; Bind takes a QVariant as ExecuteSQL(sql, params) binds it.
    void Bind(int i, const QVariant& value);
    void BindNull(int i);
    void BindInt(int i, qint64 value);
    void BindDouble(int i, double value);
    void BindText(int i, const QString& value);
    void BindText(int i, const char* utf8, int bytes);
    void ClearBindings();

    // The next row: true when there is one, false after the last. On an
    // error the statement is reset and DbException thrown.
    bool Step();
    // Runs a statement that gives no rows; anything but its end throws.
    void StepDone();
    // Back before the first row, the bindings kept: to run again.
    void Rewind();

    // The current row's columns (0-based). A null reads 0 or empty.
    bool IsNull(int col) const;
    bool IsText(int col) const; // stored as text, not a number or null
    qint64 Int(int col) const;
    double Double(int col) const;
    QString Text(int col) const;
    // The stored UTF-8 bytes, valid until the next Step.
    std::string_view Bytes(int col) const;

private:
    DatabaseImpl* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};
