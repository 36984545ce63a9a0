/*
 * Builds a database file whose text columns name the collation VTLTEXT, rewrites it with
 * RewriteOldTextCollation, and checks what is left in the file. The fixture makes its tables
 * straight through the SQLite handle, and Rewrite runs the change inside one transaction, so a
 * failure can be compared byte for byte with the file before. A successful rewrite is read again
 * over a plain SQLite connection that has none of the program's collations. The remaining tests
 * write and search text through the layer and expect trailing blanks to be gone, and check
 * statement texts against AdaptFunctionNames without a database.
 */
#include "layer_fixture.h"

#include "platform/db/DbException.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/TextCollationUpgrade.h"

#include <QFile>

#include <string>
#include <vector>

namespace {

// Every row of a query on a raw connection, columns joined by '|', each
// value as "type:text".
std::vector<std::string> RawRows(sqlite3* db, const char* sql)
{
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    // A statement that cannot be prepared gives one row with SQLite's message, so a failed
    // comparison shows the reason, for instance an unknown collation.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return {std::string("<error: ") + sqlite3_errmsg(db) + ">"};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            if (i)
                row += '|';
            const unsigned char* text = sqlite3_column_text(stmt, i);
            // The leading digit is SQLite's type code: 1 integer, 2 float, 3 text, 5 null. The
            // number 12 in a DOUBLE column reads "2:12.0", and a null, whose text pointer is null,
            // reads "5:", distinct from the empty text "3:".
            row += std::to_string(sqlite3_column_type(stmt, i)) + ':' +
                   (text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(row);
    }
    // A statement left open would make sqlite3_close refuse to close the connection.
    sqlite3_finalize(stmt);
    return rows;
}

// The whole content of a file, for comparing it byte by byte; a file that cannot be opened gives
// an empty array.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file as the layer wrote it before: text columns declared with the
// program's own collation, texts padded, a gap in the rowids, an index, a
// trigger, a view and a table kept by its key alone.
class OldCollationFile : public LayerDb
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: the statements below need its open m_db.
        LayerDb::SetUp();
        // The order matters. The trigger exists before the rows, so four names land in log until
        // DELETE empties it, and deleting row 2 leaves the rowids 1, 3 and 4. The column of plain
        // names no collation itself; VTLTEXT appears just in its index.
        for (const char* sql : {
                 "CREATE TABLE t (id INTEGER, name VARCHAR(20) COLLATE VTLTEXT, "
                 "note LONGCHAR COLLATE VTLTEXT, n DOUBLE)",
                 "CREATE UNIQUE INDEX \"t.iName\" ON t (name)",
                 "CREATE TABLE log (what VARCHAR(20) COLLATE VTLTEXT)",
                 "CREATE TRIGGER t_added AFTER INSERT ON t BEGIN "
                 "INSERT INTO log VALUES (new.name); END",
                 "INSERT INTO t VALUES (1, 'North Zone   ', 'kept  text ', 1.5)",
                 "INSERT INTO t VALUES (2, 'gone', NULL, 2)",
                 "INSERT INTO t VALUES (3, 'alpha', '   ', 12)",
                 "INSERT INTO t VALUES (4, '0012 ', 'x', NULL)",
                 "DELETE FROM t WHERE id = 2",
                 "DELETE FROM log",
                 "CREATE TABLE k (code VARCHAR(6) COLLATE VTLTEXT PRIMARY KEY, v INTEGER) "
                 "WITHOUT ROWID",
                 "INSERT INTO k VALUES ('AB  ', 7)",
                 "CREATE TABLE plain (s VARCHAR(10), i INTEGER)",
                 "INSERT INTO plain VALUES ('keep  ', 1)",
                 "CREATE INDEX iPlain ON plain (s COLLATE VTLTEXT)",
                 "CREATE VIEW north AS SELECT id FROM t WHERE name = 'NORTH ZONE' COLLATE VTLTEXT",
             })
            ASSERT_EQ(sqlite3_exec(m_db.Handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK)
                << sql << ": " << sqlite3_errmsg(m_db.Handle());
    }

    // An exception from the rewrite skips Commit; the failure test relies on the transaction then
    // undoing everything done so far.
    void Rewrite()
    {
        Transaction trans(m_db);
        RewriteOldTextCollation(m_db);
        trans.Commit();
    }
};

TEST_F(OldCollationFile, RewriteKeepsRowsRowidsAndObjectsWithPlainCollation)
{
    // Shows that the fixture really counts as old, so that the false after the rewrite means a
    // change.
    ASSERT_TRUE(UsesOldTextCollation(m_db));
    ASSERT_NO_THROW(Rewrite());
    EXPECT_FALSE(UsesOldTextCollation(m_db));

    // The same rows under the same rowids, texts without trailing blanks,
    // numbers and nulls as they were.
    EXPECT_EQ(RawRows(m_db.Handle(), "SELECT rowid, id, name, note, n FROM t ORDER BY rowid"),
              (std::vector<std::string>{"1:1|1:1|3:North Zone|3:kept  text|2:1.5",
                                        "1:3|1:3|3:alpha|3:|2:12.0",
                                        "1:4|1:4|3:0012|3:x|5:"}));
    // This table has no rowid to carry over, and the trimmed text is its primary key: 'AB  '
    // becomes 'AB'.
    EXPECT_EQ(RawRows(m_db.Handle(), "SELECT code, v FROM k"),
              (std::vector<std::string>{"3:AB|1:7"}));
    // The column was not declared with the old collation, so its text keeps its two trailing
    // blanks even though its index is rewritten.
    EXPECT_EQ(RawRows(m_db.Handle(), "SELECT s FROM plain"), (std::vector<std::string>{"3:keep  "}));

    // Any SQLite connection, knowing none of the program's collations, reads
    // the file: the schema, the index, the view.
    m_db.Close();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(m_path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // The sql column holds the CREATE text of tables, indexes, triggers and views alike, so one
    // count covers them all.
    EXPECT_EQ(RawRows(raw, "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%VTLTEXT%'"),
              (std::vector<std::string>{"1:0"}));
    EXPECT_EQ(RawRows(raw, "PRAGMA integrity_check"), (std::vector<std::string>{"3:ok"}));
    // Finding 'North Zone' by a lower-case text needs a column that compares without case, and
    // both the comparison and the ORDER BY would fail to prepare if the column named a collation
    // this connection lacks.
    EXPECT_EQ(RawRows(raw, "SELECT id FROM t WHERE name = 'north zone' ORDER BY name"),
              (std::vector<std::string>{"1:1"}));
    EXPECT_EQ(RawRows(raw, "SELECT id FROM north"), (std::vector<std::string>{"1:1"}));
    // The collation stood in the index itself, not in the table, so the index statement has to be
    // rewritten on its own.
    EXPECT_EQ(RawRows(raw, "SELECT sql FROM sqlite_master WHERE name = 'iPlain'"),
              (std::vector<std::string>{"3:CREATE INDEX iPlain ON plain (s COLLATE NOCASE)"}));
    // The unique index is back and compares without case; the trigger fires.
    EXPECT_NE(sqlite3_exec(raw, "INSERT INTO t (id, name) VALUES (9, 'ALPHA')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "INSERT INTO t (id, name) VALUES (9, 'beta')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    // The refused insert of 'ALPHA' leaves nothing in log, so 'beta' is its sole row.
    EXPECT_EQ(RawRows(raw, "SELECT what FROM log"), (std::vector<std::string>{"3:beta"}));
    sqlite3_close(raw);
}

TEST_F(OldCollationFile, FailureHalfWayLeavesTheFileAsItWas)
{
    // The log table comes after t: t is rebuilt before the trigger stops the
    // trimming of log.
    for (const char* sql : {"INSERT INTO log VALUES ('padded  ')",
                            "CREATE TRIGGER stop BEFORE UPDATE ON log BEGIN "
                            "SELECT RAISE(ABORT, 'forced'); END"})
        ASSERT_EQ(sqlite3_exec(m_db.Handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    // Closed before the bytes are read, so that the file is compared at rest; the same is done
    // after the failure.
    m_db.Close();
    const QByteArray before = Bytes(m_path);
    m_db.Open(m_path);

    // A row trigger fires just for rows that are updated, so it is the padded log row that sets it
    // off. The abort has to come out of the rewrite as a DbException.
    EXPECT_THROW(Rewrite(), DbException);
    EXPECT_TRUE(UsesOldTextCollation(m_db));
    // The rebuilt t had already lost these three blanks; seeing them again shows that the finished
    // part was undone too.
    EXPECT_EQ(Value(QStringLiteral("SELECT name FROM t WHERE id = 1")),
              QStringLiteral("North Zone   "));
    m_db.Close();
    // Equal bytes also cover the schema, the free pages and the file header, which a comparison of
    // rows would miss.
    EXPECT_EQ(Bytes(m_path), before);
}

TEST_F(LayerDb, NewTextColumnsNameOnlyBuiltInCollations)
{
    // The four statements are four ways for a text column to come into being: created, added,
    // altered, and copied by SELECT INTO.
    Exec(QStringLiteral("CREATE TABLE [t] ([a] CHAR(6), [m] MEMO, [n] INTEGER)"));
    Exec(QStringLiteral("ALTER TABLE [t] ADD [b] TEXT(20)"));
    Exec(QStringLiteral("ALTER TABLE [t] ALTER COLUMN [a] TEXT(10)"));
    Exec(QStringLiteral("SELECT * INTO [u] FROM [t]"));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%VTLTEXT%'")),
              QStringLiteral("0"));
    // Counts objects, not columns: t has three text columns but one CREATE text, and u is the
    // second.
    EXPECT_EQ(Value(QStringLiteral(
                  "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE NOCASE%'")),
              QStringLiteral("2"));
    EXPECT_FALSE(UsesOldTextCollation(m_db));
}

// Text reaches the file without trailing blanks on every path of the layer:
// recordsets, bound parameters, prepared statements, compared literals.
TEST_F(LayerDb, WritesStoreTextWithoutTrailingBlanks)
{
    Exec(QStringLiteral("CREATE TABLE [t] ([id] INTEGER, [name] CHAR(20), [score] DOUBLE, "
                        "[flag] YESNO NOT NULL)"));
    {
        LayerRowSet rs(&m_db);
        rs.Open();
        rs.AddNew();
        rs.m_id = 1;
        rs.m_name = QStringLiteral("Ridge   ");
        rs.Update();
    }
    m_db.ExecuteSQL(QStringLiteral("INSERT INTO t (id, name) VALUES (?, ?)"),
                    {2, QStringLiteral("Valley  ")});
    {
        PreparedStatement ins(m_db, QStringLiteral("INSERT INTO t (id, name) VALUES (?, ?)"));
        ins.BindInt(1, 3);
        ins.BindText(2, QStringLiteral("Mesa "));
        ins.Run();
        // The same statement runs again with a whole list of values in place of the single binds.
        // Blanks in front stay: '  lead kept  ' is stored as '  lead kept'.
        ins.Execute({4, QStringLiteral("  lead kept  ")});
    }
    Exec(QStringLiteral("INSERT INTO t (id, name) VALUES (5, 'Butte    ')"));
    EXPECT_EQ(RawRows(m_db.Handle(), "SELECT name FROM t ORDER BY id"),
              (std::vector<std::string>{"3:Ridge", "3:Valley", "3:Mesa", "3:  lead kept", "3:Butte"}));
    // A padded value finds the stored one, as it did in fixed-width text.
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT id FROM t WHERE name = ?"),
                              {QStringLiteral("RIDGE     ")}),
              QVariant(1));
    LayerRowSet rs(&m_db);
    // The filter differs from the stored 'Mesa' both in case and in trailing blanks, and 'nothing
    // ' matches no row, so the record found must be number 3.
    rs.m_strFilter = QStringLiteral("[name] IN ('mesa  ', 'nothing ')");
    rs.Open();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_id, 3);
}

// A statement as written, and the exact text AdaptFunctionNames must make of it.
struct LiteralCase
{
    const char* sql;
    const char* adapted;
};

// Compared literals lose their trailing blanks; other literals stay as
// written.
const LiteralCase kLiteralCases[] = {
    {"SELECT * FROM t WHERE a = 'x  '", "SELECT * FROM t WHERE a = 'x'"},
    {"SELECT * FROM t WHERE 'x ' <> a", "SELECT * FROM t WHERE 'x' <> a"},
    {"SELECT * FROM t WHERE a IN ('x ', 'y', '  ')", "SELECT * FROM t WHERE a IN ('x', 'y', '')"},
    {"INSERT INTO t VALUES (1, 'O'' ', 'b  ')", "INSERT INTO t VALUES (1, 'O''', 'b')"},
    {"UPDATE t SET a = 'x ' WHERE b >= 'y '", "UPDATE t SET a = 'x' WHERE b >= 'y'"},
    {"SELECT a || ' ' || b FROM t", "SELECT a || ' ' || b FROM t"},
    {"SELECT replace(a, ' ', '') FROM t WHERE a LIKE 'x %'",
     "SELECT replace(a, ' ', '') FROM t WHERE a LIKE 'x %'"},
    {"SELECT * FROM t WHERE a IN (SELECT b FROM u WHERE c = ' z ') AND Left(a, 2) = 'ab '",
     "SELECT * FROM t WHERE a IN (SELECT b FROM u WHERE c = ' z') AND vtl_left(a, 2) = 'ab'"},
};

class CompareLiteral : public ::testing::TestWithParam<LiteralCase>
{
};

TEST_P(CompareLiteral, LosesItsTrailingBlanks)
{
    // Function names are adapted in the same pass, so the last case expects vtl_left as well as
    // the trimmed 'ab'. In 'O'' ' the doubled quote is one character of the text: the blank behind
    // it goes and the quote pair stays, giving 'O'''.
    EXPECT_EQ(AdaptFunctionNames(QString::fromUtf8(GetParam().sql)).toStdString(),
              GetParam().adapted);
}

INSTANTIATE_TEST_SUITE_P(Statements, CompareLiteral, ::testing::ValuesIn(kLiteralCases));

} // namespace
