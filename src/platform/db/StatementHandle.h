#pragma once

// The layer's own sources only.

#include "platform/db/DatabaseImpl.h"

#include <utility>

// A prepared statement from the connection's cache for the life of a scope
// (or of its owner): taken with Acquire, given back (reset) with Release
// however the scope ends, so no acquire/release pair or catch(...) is written
// by hand. Move-only; a default-made handle holds nothing.
class StatementHandle
{
public:
    StatementHandle() = default;
    StatementHandle(Database::Impl* db, const QByteArray& sql) : m_db(db), m_stmt(db->Acquire(sql))
    {
    }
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
    void Reset()
    {
        if (m_stmt)
            m_db->Release(std::exchange(m_stmt, nullptr));
    }

    // Runs a statement that gives no rows to its end; on an error resets it
    // and throws the connection's message (DbException).
    void StepDone()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE) {
            sqlite3_reset(m_stmt);
            m_db->Throw(rc);
        }
    }

private:
    Database::Impl* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};
