/*
 * Moves recordsets through tables, joins and caller statements and checks which row they land on,
 * in which order and under which filter. Filter and sort are set before Open, or before Requery to
 * take effect on an open set; a walk then tests IsEOF, reads the members and calls MoveNext. Some
 * tests write to the database while a walk is under way, through a second recordset or a prepared
 * statement, and expect the walk to keep to its own rows. The last test reads oddly typed cells
 * forwards and backwards, in an editable set and in a read-only one.
 */
#include "layer_fixture.h"

#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"

namespace {

class RecordsetWalk : public LayerDb
{
protected:
    void SetUp() override
    {
        LayerDb::SetUp();
        Exec("CREATE TABLE [t] ([id] INTEGER, [name] CHAR(20), [score] DOUBLE, [flag] YESNO)");
    }

    void Add(int id, const char* name)
    {
        // The score is half the id, so a walk can check that both members came from the same row.
        m_db.ExecuteSQL("INSERT INTO t (id, name, score) VALUES (?, ?, ?)",
                        {id, QString::fromUtf8(name), id / 2.0});
    }

    // With ids 1 to 5 sorted upwards, a row's id equals its absolute position, which the move
    // cases rely on.
    void AddFive()
    {
        for (int i = 1; i <= 5; ++i)
            Add(i, "row");
    }
};

TEST_F(RecordsetWalk, EmptySetIsAtBothEnds)
{
    LayerRowSet rs(&m_db);
    rs.Open();
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetRecordCount(), 0);
    // Stepping on from the end is an error, while MoveFirst and MoveLast are allowed on an empty
    // set and leave it at both ends.
    EXPECT_THROW(rs.MoveNext(), DbException);
    rs.MoveFirst();
    rs.MoveLast();
    EXPECT_TRUE(rs.IsBOF() && rs.IsEOF());
}

TEST_F(RecordsetWalk, ForwardWalkReadsEveryRowOnce)
{
    AddFive();
    LayerRowSet rs(&m_db);
    rs.m_strSort = QStringLiteral("[id] DESC");
    rs.Open();
    EXPECT_FALSE(rs.IsBOF());
    std::vector<long> ids;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        ids.push_back(rs.m_id);
        EXPECT_DOUBLE_EQ(rs.m_score, rs.m_id / 2.0);
    }
    EXPECT_EQ(ids, (std::vector<long>{5, 4, 3, 2, 1}));
    EXPECT_FALSE(rs.IsBOF());
    EXPECT_THROW(rs.MoveNext(), DbException);
}

// One sequence of moves from the first row and the state expected after it. The id also serves as
// the expected absolute position, and 0 is free to mean no row because ids start at 1.
struct MoveCase
{
    const char* name;
    void (*moves)(Recordset&);
    long id; // 0: no current row
    bool bof;
    bool eof;
};

// Each sequence starts on row 1 of five. Move(4) reaches row 5 and MoveNext then the end; Move(5)
// goes straight to the end, from where MovePrev returns to row 5. Negative absolute positions
// count from the end, so -2 is row 4, and position 9 lies past the last row and ends at EOF.
const MoveCase kMoves[] = {
    {"Last", [](Recordset& r) { r.MoveLast(); }, 5, false, false},
    {"LastThenPrev", [](Recordset& r) { r.MoveLast(); r.MovePrev(); }, 4, false, false},
    {"PrevFromFirst", [](Recordset& r) { r.MovePrev(); }, 0, true, false},
    {"NextPastEnd", [](Recordset& r) { r.Move(4); r.MoveNext(); }, 0, false, true},
    {"PrevFromEnd", [](Recordset& r) { r.Move(5); r.MovePrev(); }, 5, false, false},
    {"FirstAfterWalk", [](Recordset& r) { r.Move(3); r.MoveFirst(); }, 1, false, false},
    {"RelativeForward", [](Recordset& r) { r.MoveNext(); r.Move(2); }, 4, false, false},
    {"RelativeBack", [](Recordset& r) { r.MoveLast(); r.Move(-3); }, 2, false, false},
    {"AbsoluteThird", [](Recordset& r) { r.SetAbsolutePosition(3); }, 3, false, false},
    {"AbsoluteFromEnd", [](Recordset& r) { r.SetAbsolutePosition(-2); }, 4, false, false},
    {"AbsoluteBeyond", [](Recordset& r) { r.SetAbsolutePosition(9); }, 0, false, true},
    {"CountKeepsRow", [](Recordset& r) { r.MoveNext(); (void)r.GetRecordCount(); }, 2, false, false},
};

class RecordsetMoves : public RecordsetWalk, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(RecordsetMoves, LandOnTheRightRow)
{
    AddFive();
    LayerRowSet rs(&m_db);
    rs.m_strSort = QStringLiteral("[id]");
    rs.Open();
    GetParam().moves(rs);
    EXPECT_EQ(rs.IsBOF(), GetParam().bof);
    EXPECT_EQ(rs.IsEOF(), GetParam().eof);
    if (GetParam().id != 0) {
        EXPECT_EQ(rs.m_id, GetParam().id);
        EXPECT_EQ(rs.GetAbsolutePosition(), GetParam().id);
    } else {
        EXPECT_EQ(rs.GetAbsolutePosition(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, RecordsetMoves, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                             // GoogleTest builds the test name from this, so the names must be
                             // unique and hold no blanks or punctuation.
                             return std::string(info.param.name);
                         });

TEST_F(RecordsetWalk, FilterValueWithQuote)
{
    Add(1, "O'Brien");
    Add(2, "Obrien");
    LayerRowSet rs(&m_db);
    rs.m_strFilter = QStringLiteral("[name] = %1").arg(SqlQuote(QStringLiteral("O'Brien")));
    EXPECT_EQ(rs.m_strFilter, QStringLiteral("[name] = 'O''Brien'"));
    rs.Open();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_id, 1);
    EXPECT_EQ(rs.m_name, QStringLiteral("O'Brien"));
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());

    // A quoted value cannot end the literal and add a condition.
    rs.m_strFilter = QStringLiteral("[name] = %1").arg(SqlQuote(QStringLiteral("x' OR '1'='1")));
    // The filter now holds 'x'' OR ''1''=''1', a single value that neither name equals; Requery
    // applies it without a new Open.
    rs.Requery();
    EXPECT_TRUE(rs.IsEOF());
}

TEST_F(RecordsetWalk, PaddedNameMatchesAndCaseIsIgnored)
{
    Add(1, "North Zone");
    LayerRowSet rs(&m_db);
    // The format pads the name with ten blanks to 20 characters, the width of the column, while
    // the stored name was added without them and in another case.
    rs.m_strFilter = QStringLiteral("[name] = %1")
                         .arg(SqlQuote(QString::asprintf("%-20.20s", "NORTH ZONE")));
    rs.Open();
    EXPECT_FALSE(rs.IsEOF());
}

TEST_F(RecordsetWalk, RequerySeesChangesOfASecondRecordset)
{
    AddFive();
    LayerRowSet reader(&m_db);
    reader.m_strFilter = QStringLiteral("[id] = 3");
    reader.Open();
    ASSERT_EQ(reader.m_name, QStringLiteral("row"));

    LayerRowSet writer(&m_db);
    writer.m_strFilter = QStringLiteral("[id] = 3");
    writer.Open();
    writer.Edit();
    writer.m_name = QStringLiteral("changed");
    EXPECT_TRUE(writer.Update());

    // The members hold a copy of the row, so the other set's write shows after the Requery and not
    // before.
    EXPECT_EQ(reader.m_name, QStringLiteral("row"));
    reader.Requery();
    EXPECT_EQ(reader.m_name, QStringLiteral("changed"));

    reader.m_strFilter = QStringLiteral("[id] > 3");
    reader.Requery();
    EXPECT_EQ(reader.GetRecordCount(), 2);
}

// Rows added to the table while a walk is under way must not make the walk
// see rows twice or run on without end.
TEST_F(RecordsetWalk, WritesDuringAWalkDoNotDisturbIt)
{
    AddFive();
    LayerRowSet walk(&m_db);
    walk.Open();
    walk.MoveNext(); // the query is now part-way through
    LayerRowSet adder(&m_db);
    adder.m_strFilter = QStringLiteral("1 = 0");
    adder.Open();
    // Row 1 was left behind by the MoveNext above and counts as seen. The loop covers rows 2 to 5,
    // so four rows are added to the five, which gives the 9 at the end.
    int seen = 1;
    for (; !walk.IsEOF(); walk.MoveNext()) {
        adder.AddNew();
        adder.m_id = 100 + walk.m_id;
        adder.Update();
        m_db.ExecuteSQL(QStringLiteral("UPDATE t SET score = score + 1"));
        ++seen;
        ASSERT_LT(seen, 20);
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(Value("SELECT count(*) FROM t"), "9");
}

// Bulk writes through a prepared statement during a walk: a walk over one
// table keeps stepping while another table is written, but never sees rows
// added to its own table, however the statement names it or a trigger
// reaches it.
TEST_F(RecordsetWalk, BulkWritesElsewhereLeaveTheWalkItsRows)
{
    // Some writes name the walked table t in another case, in quotes or with its schema, and one
    // reaches it through a trigger on u. The WHERE 0 parts match nothing: the UPDATE targets u
    // without changing a row, and the INSERT with UNION ALL refers to t without copying from it.
    const struct
    {
        const char* trigger; // created before the walk, or null
        const char* write;
    } cases[] = {
        {nullptr, "INSERT INTO u (id) VALUES (?)"},
        {nullptr, "UPDATE [u] SET id = ? WHERE 0"},
        {nullptr, "INSERT INTO [T] (id) VALUES (?)"},
        {nullptr, "insert into \"t\" (id) values (?)"},
        {nullptr, "INSERT INTO main.u (id) SELECT ? UNION ALL SELECT id FROM t WHERE 0"},
        {nullptr, "INSERT INTO main.t (id) VALUES (?)"},
        {"CREATE TRIGGER up AFTER INSERT ON u BEGIN INSERT INTO t (id) VALUES (NEW.id); END",
         "INSERT INTO u (id) VALUES (?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        // SQLite drops a table's triggers with it, so the trigger on u does not last into a later
        // case.
        Exec("DROP TABLE IF EXISTS t");
        Exec("DROP TABLE IF EXISTS u");
        Exec("CREATE TABLE [t] ([id] INTEGER, [name] CHAR(20), [score] DOUBLE, [flag] YESNO)");
        Exec("CREATE TABLE [u] ([id] INTEGER)");
        if (c.trigger)
            Exec(QString::fromLatin1(c.trigger));
        AddFive();
        LayerRowSet walk(&m_db);
        walk.Open();
        PreparedStatement write(m_db, QString::fromLatin1(c.write));
        QList<long> ids;
        for (; !walk.IsEOF(); walk.MoveNext()) {
            ids << walk.m_id;
            write.Execute({qlonglong(100 + walk.m_id)});
            ASSERT_LT(ids.size(), 20);
        }
        EXPECT_EQ(ids, (QList<long>{1, 2, 3, 4, 5}));
    }
}

TEST_F(RecordsetWalk, CallerStatementBindsByPositionAndStaysEditable)
{
    AddFive();
    LayerRowSet rs(&m_db);
    rs.m_strFilter = QStringLiteral("[id] >= 2");
    rs.m_strSort = QStringLiteral("[id] DESC");
    // The statement's own condition stays in force beside the filter, despite its closing
    // semicolon: id <= 4 and id >= 2 leave 4, 3 and 2. It reads a single table, so the set can
    // still be edited.
    rs.Open(Recordset::dynaset, QStringLiteral("SELECT * FROM t WHERE [id] <= 4;"));
    EXPECT_EQ(rs.GetRecordCount(), 3);
    EXPECT_EQ(rs.m_id, 4);
    EXPECT_TRUE(rs.CanUpdate());
    rs.Edit();
    rs.m_name = QStringLiteral("four");
    rs.Update();
    EXPECT_EQ(Value("SELECT name FROM t WHERE id = 4"), "four");
}

TEST_F(RecordsetWalk, DistinctStatementIsReadOnly)
{
    Add(1, "a");
    Add(2, "A");
    Add(3, "b");
    class NameSet : public Recordset
    {
    public:
        using Recordset::Recordset;
        void DoFieldExchange(FieldExchange& fx) override { fx.Text("[name]", m_name); }
        QString m_name;
    } rs(&m_db);
    rs.Open(Recordset::dynaset, QStringLiteral("SELECT DISTINCT t.name FROM t ORDER BY t.name;"));
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_EQ(rs.GetRecordCount(), 2); // names compare without case
    rs.MoveLast();
    // Either a or A may stand for the pair, so the case is removed before comparing.
    EXPECT_EQ(rs.m_name.toLower(), QStringLiteral("b"));
    rs.MovePrev();
    EXPECT_EQ(rs.m_name.toLower(), QStringLiteral("a"));
    EXPECT_THROW(rs.Edit(), DbException);
    EXPECT_THROW(rs.AddNew(), DbException);
}

TEST_F(RecordsetWalk, JoinTakesFilterAndSortAfterItsOwn)
{
    AddFive();
    Exec("CREATE TABLE [d] ([id] INTEGER, [descr] CHAR(20))");
    Exec("INSERT INTO d VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')");
    LayerRowSet rs(&m_db);
    rs.m_strFilter = QStringLiteral("d.descr <> 'c'");
    // The statement sorts by flag first, but the rows have equal flags, so t.id DESC decides. Row
    // 5 has no partner in d and the filter drops row 3, which leaves 4, 2, 1.
    rs.m_strSort = QStringLiteral("t.id DESC");
    rs.Open(Recordset::snapshot,
            QStringLiteral("SELECT t.id, d.descr, t.score, t.flag FROM t, d WHERE t.id = d.id "
                           "ORDER BY t.flag"));
    EXPECT_FALSE(rs.CanUpdate());
    std::vector<long> ids;
    for (; !rs.IsEOF(); rs.MoveNext())
        ids.push_back(rs.m_id);
    EXPECT_EQ(ids, (std::vector<long>{4, 2, 1}));
    // Goes from the end back to the last row read, id 1; d.descr stands second in the statement
    // and so arrives in m_name.
    rs.MovePrev();
    EXPECT_EQ(rs.m_name, QStringLiteral("a"));
}

TEST_F(RecordsetWalk, MissingColumnFailsOpen)
{
    Exec("CREATE TABLE [narrow] ([id] INTEGER)");
    class WideSet : public LayerRowSet
    {
    public:
        using LayerRowSet::LayerRowSet;
        QString GetDefaultSQL() const override { return QStringLiteral("[narrow]"); }
    } rs(&m_db);
    // The table has an id and none of the other columns, and a failed Open must not leave the set
    // open.
    EXPECT_THROW(rs.Open(), DbException);
    EXPECT_FALSE(rs.IsOpen());
}

TEST_F(RecordsetWalk, DateFunctionsAndLeftInFilters)
{
    Exec("CREATE TABLE [w] ([ObsDate] DATETIME, [Name] CHAR(20))");
    Exec("INSERT INTO w VALUES ('1993-02-28 13:00:00', 'R5 Region'), "
         "('1994-03-01 00:00:00', 'R6 Region'), (NULL, 'x')");
    class NameSet : public Recordset
    {
    public:
        using Recordset::Recordset;
        QString GetDefaultSQL() const override { return QStringLiteral("[w]"); }
        void DoFieldExchange(FieldExchange& fx) override { fx.Text("[Name]", m_name); }
        QString m_name;
    } rs(&m_db);
    // Year of a null date is null, which finds the row x. In the last filter R5 Region matches by
    // its first five characters and R6 Region by its month, March; the blank after Left and the
    // bare ObsDate must make no difference.
    const struct
    {
        const char* filter;
        const char* names;
    } cases[] = {
        {"Year([ObsDate]) >= 1993 and Year([ObsDate]) <= 1993 and Month([ObsDate]) = 2 and "
         "Day([ObsDate]) >= 28",
         "R5 Region"},
        {"Year([ObsDate]) IS NULL", "x"},
        {"Left([Name], 2) = 'R6'", "R6 Region"},
        {"Left ([Name],5) = 'R5 Re' or Month(ObsDate) = 3", "R5 Region,R6 Region"},
    };
    for (const auto& c : cases) {
        rs.m_strFilter = QString::fromUtf8(c.filter);
        rs.Open();
        QStringList names;
        for (; !rs.IsEOF(); rs.MoveNext())
            names << rs.m_name;
        EXPECT_EQ(names.join(QLatin1Char(',')), QString::fromUtf8(c.names)) << c.filter;
    }
    EXPECT_NO_THROW(Exec("DELETE FROM w WHERE Left(Name, 1) = 'x'"));
}

} // namespace

// Cells stored as another type than their member's kind read the same
// whether the walk reads the query's row, reloads a row by its key or reads
// a row kept as values (a set without keys).
TEST_F(RecordsetWalk, CellsOfAnotherTypeReadAlikeEveryWay)
{
    // Columns without a type keep each value as it was given.
    ASSERT_EQ(sqlite3_exec(m_db.Handle(), "CREATE TABLE u (n, id, name, score, flag)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // One row's stored values and what the members must read. In the first row the text '42'
    // becomes 42, the number 7 becomes text and the flag 2 becomes 1; in the second, 3.9 is cut to
    // 3. A null reads as 0 or an empty text and shows as 1 in nulls, while the empty name of the
    // third row is not null.
    struct Cell
    {
        const char* values; // id, name, score, flag as SQL
        long id;
        const char* name;
        double score;
        int flag;
        const char* nulls; // id name score flag
    };
    // The name literal is split because the e that follows is a hex digit and would be taken into
    // the byte escape before it.
    const Cell cells[] = {
        {"'42', 7, '2.5', 2", 42, "7", 2.5, 1, "0000"},
        {"3.9, 'Ann\xc3\xa9" "e', 4, '0'", 3, "Ann\xc3\xa9" "e", 4.0, 0, "0000"},
        {"NULL, '', NULL, 0.0", 0, "", 0.0, 0, "1010"},
        {"-7, NULL, 1e300, NULL", -7, "", 1e300, 0, "0101"},
    };
    int n = 0;
    for (const Cell& c : cells)
        Exec(QStringLiteral("INSERT INTO u VALUES (%1, %2)").arg(++n).arg(QString::fromUtf8(c.values)));

    class USet : public LayerRowSet
    {
    public:
        using LayerRowSet::LayerRowSet;
        QString GetDefaultSQL() const override { return QStringLiteral("[u]"); }
    };
    const auto expectRow = [&](USet& rs, size_t i, const char* how) {
        const Cell& c = cells[i];
        const std::string where = std::string(how) + " row " + std::to_string(i);
        EXPECT_EQ(rs.m_id, c.id) << where;
        EXPECT_EQ(rs.m_name, QString::fromUtf8(c.name)) << where;
        EXPECT_EQ(rs.m_score, c.score) << where;
        EXPECT_EQ(rs.m_flag, c.flag) << where;
        const QString nulls = QStringLiteral("%1%2%3%4")
                                  .arg(int(rs.IsFieldNull(&rs.m_id)))
                                  .arg(int(rs.IsFieldNull(&rs.m_name)))
                                  .arg(int(rs.IsFieldNull(&rs.m_score)))
                                  .arg(int(rs.IsFieldNull(&rs.m_flag)));
        EXPECT_EQ(nulls, QLatin1String(c.nulls)) << where;
    };
    const size_t count = std::size(cells);

    USet walk(&m_db);
    walk.m_strSort = QStringLiteral("[n]");
    walk.Open();
    for (size_t i = 0; i < count; ++i, walk.MoveNext())
        expectRow(walk, i, "walk");
    EXPECT_TRUE(walk.IsEOF());
    // Counts down from 3 to 0; the comparison comes before the decrement, so the unsigned index
    // does not wrap inside the loop. The first MovePrev steps back from the end to the last row.
    for (size_t i = count; i-- > 0;) {
        walk.MovePrev();
        expectRow(walk, i, "by key");
    }

    // DISTINCT gives a set without keys. The four fields come first, in the order of the members,
    // since a caller's statement is matched by position, and n follows for the sorting.
    USet kept(&m_db);
    kept.Open(Recordset::dynaset, QStringLiteral("SELECT DISTINCT id, name, score, flag, n FROM u "
                                                 "ORDER BY n"));
    ASSERT_FALSE(kept.CanUpdate());
    for (size_t i = 0; i < count; ++i, kept.MoveNext())
        expectRow(kept, i, "kept");
    for (size_t i = count; i-- > 0;) {
        kept.MovePrev();
        expectRow(kept, i, "kept backwards");
    }
}
