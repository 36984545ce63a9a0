#include "layer_fixture.h"

#include "platform/db/DbException.h"
#include "platform/db/StatementHandle.h"

namespace {

const QString kBusy = QStringLiteral("The project is in use by another program; nothing was changed.");

// Two programs on one project: this one (m_db) writes, another opens the
// same file.
class TwoPrograms : public LayerDb
{
protected:
    void SetUp() override
    {
        LayerDb::SetUp();
        Exec(QStringLiteral("CREATE TABLE [t] ([id] INTEGER, [name] CHAR(10))"));
        m_other.Open(m_path);
    }
    qlonglong Rows(Database& db)
    {
        return db.QueryValue(QStringLiteral("SELECT count(*) FROM t"), {}).toLongLong();
    }
    Database m_other;
};

// An edit of the other program, started while this one writes, finds the
// project busy at its start, before it has read anything, and says so.
TEST_F(TwoPrograms, EditDuringAWriteIsRefusedAtItsStartWithTheBusyMessage)
{
    sqlite3_busy_timeout(m_other.Handle(), 0); // no waiting in the test
    m_db.BeginTrans();
    m_db.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {1, QStringLiteral("mine")});

    try {
        m_other.BeginTrans();
        ADD_FAILURE() << "the other program's transaction began during a write";
    } catch (const DbException& e) {
        EXPECT_EQ(e.m_strError, kBusy);
        EXPECT_TRUE(e.IsBusy());
    }
    EXPECT_FALSE(m_other.InTransaction());

    m_db.CommitTrans();
    EXPECT_EQ(Rows(m_other), 1);
}

// With the usual wait, the edit waits for the write to end and then goes on:
// nothing of either is lost.
TEST_F(TwoPrograms, EditDuringAWriteWaitsAndThenSucceeds)
{
    m_db.BeginTrans();
    m_db.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {1, QStringLiteral("mine")});

    // The other program's wait: the write ends while it waits.
    struct Waiting
    {
        Database* writer;
        int calls = 0;
    } waiting{&m_db};
    sqlite3_busy_handler(
        m_other.Handle(),
        [](void* p, int) {
            auto* w = static_cast<Waiting*>(p);
            if (w->calls++ == 0)
                w->writer->CommitTrans();
            return 1;
        },
        &waiting);

    m_other.BeginTrans();
    EXPECT_EQ(waiting.calls, 1);
    EXPECT_EQ(Rows(m_other), 1); // it reads what the write left
    m_other.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {2, QStringLiteral("theirs")});
    m_other.CommitTrans();

    EXPECT_FALSE(m_db.InTransaction());
    EXPECT_EQ(Rows(m_db), 2);
}

// A read of the other program while this one holds the file for a write
// ends with the busy message; it does not look like a read of no rows.
TEST_F(TwoPrograms, AReadDuringAnExclusiveWriteThrowsTheBusyMessage)
{
    m_db.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {1, QStringLiteral("mine")});
    sqlite3_busy_timeout(m_other.Handle(), 0); // no waiting in the test
    StatementHandle rows(m_other, QStringLiteral("SELECT id FROM t"));
    ASSERT_EQ(sqlite3_exec(m_db.Handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    try {
        rows.Step();
        ADD_FAILURE() << "the read went on during an exclusive write";
    } catch (const DbException& e) {
        EXPECT_EQ(e.m_strError, kBusy);
        EXPECT_TRUE(e.IsBusy());
    }

    ASSERT_EQ(sqlite3_exec(m_db.Handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    rows.Rewind();
    ASSERT_TRUE(rows.Step()); // the same statement reads once the write is over
    EXPECT_EQ(rows.Int(0), 1);
}

// Busy is the primary code in any of its extended forms, and nothing else:
// a locked table inside one connection is another fault.
TEST(DbExceptionBusy, ExtendedBusyCodesAreBusyAndOthersAreNot)
{
    const struct
    {
        int rc;
        bool busy;
    } cases[] = {
        {SQLITE_BUSY, true},   {SQLITE_BUSY_SNAPSHOT, true}, {SQLITE_BUSY_RECOVERY, true},
        {SQLITE_LOCKED, false}, {SQLITE_ERROR, false},        {0, false},
    };
    for (const auto& c : cases) {
        const DbException e(QStringLiteral("engine text"), c.rc);
        EXPECT_EQ(e.IsBusy(), c.busy) << c.rc;
        EXPECT_EQ(e.m_strError, c.busy ? kBusy : QStringLiteral("engine text")) << c.rc;
    }
    EXPECT_EQ(DbException::BusyText(), kBusy);
}

} // namespace
