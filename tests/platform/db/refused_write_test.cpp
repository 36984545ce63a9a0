#include "layer_fixture.h"

#include "support/file_size_limit.h"

#include "platform/db/DbException.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <functional>
#include <memory>

namespace {

// A write the file system refuses part-way: the engine rolls the whole
// transaction back by itself, and the layer's depth must follow.
class RefusedWrite : public LayerDb
{
protected:
    void SetUp() override
    {
        LayerDb::SetUp();
        Exec(QStringLiteral("CREATE TABLE [t] ([id] INTEGER, [data] MEMO)"));
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {1, QStringLiteral("kept")});
    }
    // Rows far larger than the room left.
    void WriteTooMuch()
    {
        const QString big(64 * 1024, QLatin1Char('x'));
        for (int i = 0; i < 64; ++i)
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {100 + i, big});
    }
    QString Rows() { return Value(QStringLiteral("SELECT group_concat(id) FROM t")); }
    // What the engine holds on the main file: none, read or write.
    int TxnState() { return sqlite3_txn_state(m_db.Handle(), "main"); }
};

TEST_F(RefusedWrite, DepthFollowsTheEngineAfterItRolledBackByItself)
{
    struct Case
    {
        const char* name;
        std::function<void(Database&)> prepare; // how the room runs out
        int depth;                               // nested transactions around the write
    };
    const Case cases[] = {
        {"page limit, outermost", [](Database& db) { db.ExecuteSQL(QStringLiteral("PRAGMA max_page_count = 8"), {}); },
         1},
        {"page limit, in a savepoint",
         [](Database& db) { db.ExecuteSQL(QStringLiteral("PRAGMA max_page_count = 8"), {}); }, 2},
        // The writes wait in a large cache: the file refuses them at COMMIT.
        {"file size limit at commit",
         [](Database& db) { db.ExecuteSQL(QStringLiteral("PRAGMA cache_size = -65536"), {}); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a fresh file.
        m_db.Close();
        QFile::remove(m_path);
        SetUp();
        c.prepare(m_db);
        bool bThrown = false;
        {
            const FileSizeLimit limit(static_cast<rlim_t>(QFileInfo(m_path).size() + 16 * 1024));
            try {
                Transaction outer(m_db);
                std::unique_ptr<Transaction> inner;
                if (c.depth == 2)
                    inner = std::make_unique<Transaction>(m_db);
                WriteTooMuch();
                if (inner)
                    inner->Commit();
                outer.Commit();
            } catch (const DbException&) {
                bThrown = true;
            }
        }
        EXPECT_TRUE(bThrown);
        EXPECT_FALSE(m_db.InTransaction());
        EXPECT_EQ(Rows(), QStringLiteral("1"));
        // The next transaction is an outermost one again: it takes the write
        // lock at once, where a savepoint would take none.
        m_db.BeginTrans();
        EXPECT_EQ(TxnState(), SQLITE_TXN_WRITE);
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {2, QStringLiteral("after")});
        m_db.CommitTrans();
        EXPECT_FALSE(m_db.InTransaction());
        EXPECT_EQ(Rows(), QStringLiteral("1,2"));
    }
}

// A caller that rolls back in its error handler after the engine already
// did gets no second error in place of the first.
TEST_F(RefusedWrite, RollbackAfterTheEngineRolledBackIsQuiet)
{
    m_db.ExecuteSQL(QStringLiteral("PRAGMA max_page_count = 8"), {});
    m_db.BeginTrans();
    m_db.BeginTrans();
    QString first;
    try {
        WriteTooMuch();
    } catch (const DbException& e) {
        first = e.m_strError;
    }
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NO_THROW(m_db.Rollback());
    EXPECT_FALSE(m_db.InTransaction());
    // The outer level is gone with it: committing it is an error, not a
    // silent success.
    EXPECT_THROW(m_db.CommitTrans(), DbException);
    EXPECT_EQ(Rows(), QStringLiteral("1"));
}

// A commit the engine refuses but keeps open (another program reading)
// leaves the transaction to be rolled back or committed later.
TEST_F(RefusedWrite, CommitRefusedWhileBusyKeepsTheTransaction)
{
    Database other;
    other.Open(m_path);
    sqlite3_busy_timeout(m_db.Handle(), 0);
    other.BeginTrans();
    other.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {3, QStringLiteral("theirs")});
    EXPECT_THROW(m_db.BeginTrans(), DbException);
    EXPECT_FALSE(m_db.InTransaction());
    other.CommitTrans();

    m_db.BeginTrans();
    m_db.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {2, QStringLiteral("mine")});
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other.Handle(), "SELECT id FROM t", -1, &read, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW); // holds a shared lock
    EXPECT_THROW(m_db.CommitTrans(), DbException);
    EXPECT_TRUE(m_db.InTransaction());
    sqlite3_finalize(read);
    m_db.CommitTrans();
    EXPECT_FALSE(m_db.InTransaction());
    EXPECT_EQ(Rows(), QStringLiteral("1,3,2"));
}

} // namespace
