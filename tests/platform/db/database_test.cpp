/*
 * Checks the database layer over SQLite: opening files, binding parameters, nested transactions,
 * record sets that outlive a rollback or a close, quoting of literals and error reporting.
 * Failures are expected as DbException carrying the engine's text. Tests on the LayerDb fixture
 * work on its open m_db, change data through the layer and then query what was stored.
 */
#include "layer_fixture.h"

#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"

#include <QFile>

namespace {

TEST(LayerOpen, MissingFileAndForeignFileFail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Database db;
    // Opening must not create a missing file, which SQLite can do by default.
    EXPECT_THROW(db.Open(dir.filePath(QStringLiteral("none.vtdb"))), DbException);
    EXPECT_FALSE(db.IsOpen());

    const QString mdb = dir.filePath(QStringLiteral("old.mdb"));
    QFile f(mdb);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // SQLite looks at a file's header only when it first reads it, so Open itself has to read for
    // the failure to appear here and not at a later statement.
    f.write(QByteArray(4096, '\x01'));
    f.close();
    try {
        db.Open(mdb);
        FAIL() << "a file that is no database opened";
    } catch (const DbException& e) {
        EXPECT_FALSE(e.m_strError.isEmpty());
    }
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(LayerDb, NameIsTheFileOpened)
{
    EXPECT_EQ(m_db.GetDatabaseName(), m_path);
    m_db.Close();
    EXPECT_TRUE(m_db.GetDatabaseName().isEmpty());
}

TEST_F(LayerDb, ParametersAreBoundNotPasted)
{
    Exec("CREATE TABLE [t] ([name] CHAR(30), [n] INTEGER, [x] DOUBLE)");
    const QString hostile = QStringLiteral("a'); DROP TABLE t; --");
    m_db.ExecuteSQL("INSERT INTO t VALUES (?, ?, ?)", {hostile, 3, QVariant()});
    EXPECT_EQ(Value("SELECT name FROM t"), hostile);
    // An empty QVariant is stored as SQL NULL, which Value shows as the word NULL.
    EXPECT_EQ(Value("SELECT x FROM t"), "NULL");
    EXPECT_EQ(m_db.GetRowsAffected(), 1);
    // One value for three placeholders is an error; the missing ones are not filled with NULL.
    EXPECT_THROW(m_db.ExecuteSQL("INSERT INTO t VALUES (?, ?, ?)", {1}), DbException);
}

TEST_F(LayerDb, OneStatementAtATime)
{
    Exec("CREATE TABLE [t] ([a] INTEGER)");
    EXPECT_THROW(Exec("INSERT INTO t VALUES (1); DROP TABLE t"), DbException);
    // The count of 0 shows that the first statement did not run either. A single statement with a
    // closing semicolon is accepted below.
    EXPECT_EQ(Value("SELECT count(*) FROM t"), "0");
    EXPECT_NO_THROW(Exec("INSERT INTO t VALUES (1);"));
}

TEST_F(LayerDb, ErrorsCarryTheEngineText)
{
    try {
        Exec("SELECT * FROM vtlNothing");
        FAIL();
    } catch (const DbException& e) {
        EXPECT_TRUE(e.m_strError.contains(QLatin1String("vtlNothing"))) << e.what();
    }
}

TEST_F(LayerDb, TransactionsNestAndRollBack)
{
    Exec("CREATE TABLE [t] ([a] INTEGER)");
    m_db.BeginTrans();
    Exec("INSERT INTO t VALUES (1)");
    m_db.BeginTrans();
    Exec("INSERT INTO t VALUES (2)");
    // This undoes only the inner level, so row 2 goes, row 1 stays, and the outer transaction is
    // still open for the commit.
    m_db.Rollback();
    m_db.CommitTrans();
    EXPECT_FALSE(m_db.InTransaction());
    EXPECT_EQ(Value("SELECT group_concat(a) FROM t"), "1");
    {
        // The block ends without a commit, so the destructor rolls row 3 back.
        Transaction tx(m_db);
        Exec("INSERT INTO t VALUES (3)");
    }
    EXPECT_EQ(Value("SELECT count(*) FROM t"), "1");
    EXPECT_THROW(m_db.CommitTrans(), DbException);
}

TEST_F(LayerDb, RollbackUnderAnOpenWalk)
{
    Exec("CREATE TABLE [t] ([id] INTEGER, [name] CHAR(20), [score] DOUBLE, [flag] YESNO)");
    for (int i = 1; i <= 3; ++i)
        m_db.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {i});
    // The record set is opened before the transaction and used again after the rollback. Row 4,
    // added through it, must be gone when the walk starts over.
    LayerRowSet rs(&m_db);
    rs.Open();
    m_db.BeginTrans();
    rs.AddNew();
    rs.m_id = 4;
    rs.Update();
    m_db.Rollback();
    std::vector<long> ids;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        ids.push_back(rs.m_id);
    EXPECT_EQ(ids, (std::vector<long>{1, 2, 3}));
}

TEST_F(LayerDb, CloseClosesRecordsetsOnIt)
{
    Exec("CREATE TABLE [t] ([id] INTEGER, [name] CHAR(20), [score] DOUBLE, [flag] YESNO)");
    LayerRowSet rs(&m_db);
    rs.Open();
    m_db.Close();
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_THROW(rs.Open(), DbException);
}

TEST(LayerQuote, LiteralsForOutsideValues)
{
    EXPECT_EQ(SqlQuote(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    // Two quotes are doubled to four, and the enclosing pair makes six.
    EXPECT_EQ(SqlQuote(QStringLiteral("''")), QStringLiteral("''''''"));
    EXPECT_EQ(SqlQuote(QString()), QStringLiteral("''"));
    EXPECT_EQ(SqlDate(DateTime(2004, 3, 1, 0, 0, 0)), QStringLiteral("'2004-03-01 00:00:00'"));
    DateTime none;
    none.SetStatus(DateTime::null);
    // A null date becomes the bare keyword, not a quoted string.
    EXPECT_EQ(SqlDate(none), QStringLiteral("NULL"));
}

TEST(LayerReport, ReporterGetsTheTextUnchanged)
{
    QStringList shown;
    const DbErrorReporter previous =
        SetDbErrorReporter([&shown](const QString& text) { shown << text; });
    ReportDBException(DbException(QStringLiteral("no such table: vtlOpts")));
    ReportDBException(DbException(QString()));
    // The reporter holds a reference to the local list, so the previous one is put back before the
    // test ends. An empty text is reported too.
    SetDbErrorReporter(previous);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("no such table: vtlOpts"), QString()}));
}

} // namespace
