/*
 * Steps a StatementHandle over a three-row table and checks what it hands back and how it fails.
 * The fixture stores one complete row, one with nulls beside its id and one with an empty note, so
 * the tests can tell a null from an empty text. Parameters are bound first, Step then moves from
 * row to row, and the column readers apply to the row just reached. Errors arrive as DbException,
 * from the constructor when the SQL does not prepare and from Step when a row cannot be produced.
 */
#include "layer_fixture.h"

#include "platform/db/DbException.h"
#include "platform/db/StatementHandle.h"

#include <limits>
#include <string>
#include <vector>

namespace {

class ReadCursor : public LayerDb
{
protected:
    void SetUp() override
    {
        LayerDb::SetUp();
        Exec(QStringLiteral("CREATE TABLE [t] ([id] INTEGER, [name] CHAR(10), [score] DOUBLE, [note] MEMO)"));
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"),
                        {1, QStringLiteral("ab"), 1.5, QStringLiteral("Zürich")});
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"), {2, QVariant(), QVariant(), QVariant()});
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"), {3, QStringLiteral("cd"), -2.25, QStringLiteral("")});
    }
};

// Each row as "id|name|score|note", a null as "NULL".
std::vector<std::string> Rows(StatementHandle& rows)
{
    std::vector<std::string> out;
    while (rows.Step()) {
        // Column 0 is read without a null test, so a null id would not show as NULL here.
        std::string line = std::to_string(rows.Int(0));
        for (int c = 1; c < 4; ++c) {
            line += '|';
            // A double keeps five characters: 1.5 prints as 1.500000 and becomes 1.500, while
            // -2.25 spends one on its sign and stays -2.25.
            if (rows.IsNull(c))
                line += "NULL";
            else if (c == 2)
                line += std::to_string(rows.Double(c)).substr(0, 5);
            else
                line += rows.Text(c).toStdString();
        }
        out.push_back(line);
    }
    return out;
}

TEST_F(ReadCursor, ReadsEveryRowAndRunsAgainWithNewBindings)
{
    StatementHandle rows(m_db, QStringLiteral("SELECT id, name, score, note FROM t WHERE id >= ? ORDER BY id"));
    // Parameters count from 1, columns from 0.
    rows.BindInt(1, 2);
    EXPECT_EQ(Rows(rows), (std::vector<std::string>{"2|NULL|NULL|NULL", "3|cd|-2.25|"}));

    // SQLite refuses to bind to a statement that was stepped and not reset, so the rewind has to
    // come first.
    rows.Rewind();
    rows.BindInt(1, 1);
    EXPECT_EQ(Rows(rows), (std::vector<std::string>{"1|ab|1.500|Zürich", "2|NULL|NULL|NULL", "3|cd|-2.25|"}));
}

TEST_F(ReadCursor, ColumnsReadAsStored)
{
    StatementHandle row(m_db, QStringLiteral("SELECT note, score, name, id FROM t WHERE id = 1"));
    ASSERT_TRUE(row.Step());
    EXPECT_EQ(row.Bytes(0), "Z\xc3\xbcrich");
    EXPECT_TRUE(row.IsText(0));
    EXPECT_FALSE(row.IsText(1));
    EXPECT_FALSE(row.IsNull(1));
    EXPECT_EQ(row.Int(3), 1);
    EXPECT_FALSE(row.Step());
}

// Text is looked up as it is stored, without trailing blanks, whether it is
// bound or written as a padded literal.
TEST_F(ReadCursor, TextComparesAsStored)
{
    StatementHandle bound(m_db, QStringLiteral("SELECT id FROM t WHERE name = ?"));
    // The stored name is ab, so a match needs both the blanks and the case to be ignored.
    bound.BindText(1, QStringLiteral("AB    "));
    ASSERT_TRUE(bound.Step());
    EXPECT_EQ(bound.Int(0), 1);

    StatementHandle literal(m_db, QStringLiteral("SELECT id FROM t WHERE name = 'cd      '"));
    ASSERT_TRUE(literal.Step());
    EXPECT_EQ(literal.Int(0), 3);
}

TEST_F(ReadCursor, AStatementThatDoesNotPrepareThrowsTheEngineText)
{
    try {
        StatementHandle rows(m_db, QStringLiteral("SELECT id FROM missing"));
        FAIL() << "a query of a missing table prepared";
    } catch (const DbException& e) {
        EXPECT_EQ(e.m_strError, QStringLiteral("no such table: missing"));
    }
    EXPECT_THROW(StatementHandle(m_db, QStringLiteral("SELEC id FROM t")), DbException);
}

// An error met while stepping ends the walk with the engine's text, after
// the rows read before it; it never looks like the end of the rows.
TEST_F(ReadCursor, AnErrorWhileSteppingThrowsAfterTheRowsBeforeIt)
{
    Exec(QStringLiteral("CREATE TABLE [k] ([id] INTEGER PRIMARY KEY)"));
    m_db.ExecuteSQL(QStringLiteral("INSERT INTO k VALUES (?)"), {7});
    // In the first case the parameter is the id where the trouble starts: ids 1 and 2 pass
    // through, and id 3 asks for abs of -9223372036854775808, which has no positive counterpart in
    // 64 bits. That gives two rows before the error. The last case repeats the key 7 inserted
    // above.
    struct Case
    {
        const char* sql;
        qint64 param;
        int rowsBefore;
        const char* error;
    } const cases[] = {
        // Rows in rowid order; the third one's value overflows.
        {"SELECT CASE WHEN id < ? THEN id ELSE abs(id * 0 - 9223372036854775807 - 1) END FROM t", 3, 2,
         "integer overflow"},
        {"SELECT abs(?)", std::numeric_limits<qint64>::min(), 0, "integer overflow"},
        {"INSERT INTO k VALUES (?)", 7, 0, "UNIQUE constraint failed: k.id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        StatementHandle rows(m_db, QString::fromLatin1(c.sql));
        rows.BindInt(1, c.param);
        // Declared outside the try so that the count outlives the exception.
        int read = 0;
        try {
            while (rows.Step())
                ++read;
            ADD_FAILURE() << "the walk ended without an error";
        } catch (const DbException& e) {
            EXPECT_EQ(e.m_strError, QString::fromLatin1(c.error));
            EXPECT_NE(e.m_nRetCode, 0);
        }
        EXPECT_EQ(read, c.rowsBefore);
    }
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT count(*) FROM k"), {}).toInt(), 1);
}

} // namespace
