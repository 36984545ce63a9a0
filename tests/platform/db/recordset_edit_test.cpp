/*
 * Adds, edits, cancels and deletes rows through recordsets and checks both the members and what
 * reached the table. AddNew or Edit opens a change, assignments to the members describe it, and
 * Update writes it or CancelUpdate drops it. Many checks then read the table with SQL or with a
 * second recordset, so that values left in the first set's members cannot hide a wrong write.
 * Table k has one column of each kind for conversions and nulls, and table t has plain rows for
 * moves, deletes and failures.
 */
#include "layer_fixture.h"

#include "platform/db/DbException.h"

namespace {

// Every column kind, for round trips and nulls.
class AllKindsSet : public Recordset
{
public:
    explicit AllKindsSet(Database* db) : Recordset(db) {}
    QString GetDefaultSQL() const override { return QStringLiteral("[k]"); }
    // Pairs each column name with a member; the tests later point IsFieldNull and SetFieldNull at
    // a field by the address of that member.
    void DoFieldExchange(FieldExchange& fx) override
    {
        fx.Long("[l]", m_l);
        fx.Int("[i]", m_i);
        fx.Bool("[b]", m_b);
        fx.Byte("[y]", m_y);
        fx.Single("[s]", m_s);
        fx.Double("[d]", m_d);
        fx.Text("[t]", m_t);
        fx.Date("[dt]", m_dt);
    }
    long m_l = 0;
    short m_i = 0;
    int m_b = 0;
    unsigned char m_y = 0;
    float m_s = 0;
    double m_d = 0;
    QString m_t;
    DateTime m_dt;
};

class RecordsetEdit : public LayerDb
{
protected:
    void SetUp() override
    {
        LayerDb::SetUp();
        Exec("CREATE TABLE [k] ([l] INTEGER, [i] SHORT, [b] YESNO, [y] BYTE, [s] SINGLE, "
             "[d] DOUBLE, [t] MEMO, [dt] DATETIME)");
        Exec("CREATE TABLE [t] ([id] INTEGER, [name] CHAR(20), [score] DOUBLE, [flag] YESNO)");
    }

    // Nulls of one k row as a string of 0/1 in column order.
    QString NullPattern(const QString& where)
    {
        // SQLite yields 0 or 1 for IS NULL and || joins them as text, so 10011011 reads as l, y,
        // s, t and dt null. The condition must pick out the one row meant.
        return Value(QStringLiteral("SELECT (l IS NULL) || (i IS NULL) || (b IS NULL) || "
                                    "(y IS NULL) || (s IS NULL) || (d IS NULL) || "
                                    "(t IS NULL) || (dt IS NULL) FROM k WHERE %1")
                         .arg(where));
    }
};

TEST_F(RecordsetEdit, EveryKindRoundTrips)
{
    AllKindsSet rs(&m_db);
    rs.Open();
    rs.AddNew();
    rs.m_l = -2147483647L;
    rs.m_i = -32000;
    rs.m_b = 5;
    rs.m_y = 200;
    rs.m_s = 1.25f;
    // Too small for a float, so a detour through single precision would turn it into 0.
    rs.m_d = 1e-300;
    rs.m_t = QStringLiteral("0012 Zürich");
    rs.m_dt = DateTime(2004, 3, 1, 13, 45, 7);
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(Value("SELECT dt FROM k"), "2004-03-01 13:45:07");
    EXPECT_EQ(Value("SELECT b FROM k"), "1");
    EXPECT_EQ(Value("SELECT typeof(t) FROM k"), "text");

    AllKindsSet back(&m_db);
    back.Open();
    ASSERT_FALSE(back.IsEOF());
    EXPECT_EQ(back.m_l, -2147483647L);
    EXPECT_EQ(back.m_i, -32000);
    EXPECT_EQ(back.m_b, 1);
    EXPECT_EQ(back.m_y, 200);
    EXPECT_EQ(back.m_s, 1.25f);
    EXPECT_EQ(back.m_d, 1e-300);
    EXPECT_EQ(back.m_t, QStringLiteral("0012 Zürich"));
    EXPECT_EQ(back.m_dt, DateTime(2004, 3, 1, 13, 45, 7));
    for (int f = 0; f < back.GetFieldCount(); ++f)
        EXPECT_FALSE(back.IsFieldNull(f)) << f;
}

TEST_F(RecordsetEdit, AddNewLeavesUnassignedColumnsNull)
{
    AllKindsSet rs(&m_db);
    rs.m_l = 42; // constructor-style values do not carry into a new row
    rs.Open();
    rs.AddNew();
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_l));
    rs.m_i = 0; // zero is a value, not null
    // A null QString leaves t null, in contrast to the zeros around it.
    rs.m_t = QString();
    rs.m_d = 0.0;
    EXPECT_FALSE(rs.IsFieldNull(&rs.m_i));
    rs.Update();
    // b is a YESNO column: it takes its default 0 rather than null.
    EXPECT_EQ(NullPattern("1 = 1"), "10011011");
    EXPECT_EQ(Value("SELECT i || '/' || d || '/' || b FROM k"), "0/0.0/0");

    AllKindsSet back(&m_db);
    back.Open();
    EXPECT_TRUE(back.IsFieldNull(&back.m_l));
    EXPECT_EQ(back.m_l, 0);
    EXPECT_TRUE(back.IsFieldNull(&back.m_t));
    EXPECT_EQ(back.m_dt.GetStatus(), DateTime::null);
    EXPECT_FALSE(back.IsFieldNull(&back.m_i));
}

TEST_F(RecordsetEdit, EditWritesOnlyWhatChanged)
{
    Exec("INSERT INTO k (l, d) VALUES (7, NULL)");
    AllKindsSet rs(&m_db);
    rs.Open();
    rs.Edit();
    rs.m_d = 0.0; // a null column given 0 stores 0
    EXPECT_TRUE(rs.Update());
    // The sixth digit, d, has turned to 0; b was already 0 because the INSERT left it to its
    // default.
    EXPECT_EQ(NullPattern("l = 7"), "01011011");
    EXPECT_FALSE(rs.IsFieldNull(&rs.m_d));
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_i));

    rs.Edit();
    EXPECT_FALSE(rs.Update()); // nothing changed

    rs.Edit();
    rs.SetFieldNull(&rs.m_l);
    rs.m_y = 3;
    EXPECT_TRUE(rs.Update());
    // l is null now, so the row is looked up by its new y instead of by l = 7.
    EXPECT_EQ(NullPattern("y = 3"), "11001011");
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_l));
    EXPECT_EQ(rs.m_l, 0);
}

TEST_F(RecordsetEdit, CancelUpdateRestoresTheRow)
{
    Exec("INSERT INTO t VALUES (1, 'one', 1.5, 0)");
    LayerRowSet rs(&m_db);
    rs.Open();
    rs.Edit();
    rs.m_name = QStringLiteral("changed");
    rs.CancelUpdate();
    EXPECT_EQ(rs.m_name, QStringLiteral("one"));
    rs.AddNew();
    rs.m_id = 9;
    rs.CancelUpdate();
    EXPECT_EQ(rs.m_id, 1);
    EXPECT_EQ(Value("SELECT count(*) || name FROM t"), "1one");
}

TEST_F(RecordsetEdit, AddNewReturnsToThePreviousRowAndAppends)
{
    Exec("INSERT INTO t VALUES (1, 'one', 1.5, 0)");
    Exec("INSERT INTO t VALUES (2, 'two', 2.5, 0)");
    LayerRowSet rs(&m_db);
    rs.Open();
    rs.AddNew();
    rs.m_id = 3;
    rs.Update();
    EXPECT_EQ(rs.m_id, 1);
    EXPECT_EQ(rs.m_name, QStringLiteral("one"));
    // The set has no filter or sort, and the new row takes its place at the end without a Requery.
    rs.MoveLast();
    EXPECT_EQ(rs.m_id, 3);
    EXPECT_EQ(rs.GetRecordCount(), 3);
}

// A table without a key: identical rows are still edited and deleted one by
// one, in the middle of a walk.
TEST_F(RecordsetEdit, KeylessRowsEditedAndDeletedMidWalk)
{
    // An update that searched by column values would hit all the identical rows at once; the ids
    // 10, 12 and 13 below show that each write reached one row, with 11 missing because row 1 was
    // deleted.
    for (int i = 0; i < 4; ++i)
        Exec("INSERT INTO t VALUES (1, 'same', 0, 0)");
    LayerRowSet rs(&m_db);
    rs.Open();
    int row = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++row) {
        if (row == 1) {
            rs.Delete();
            EXPECT_TRUE(rs.IsDeleted());
            EXPECT_EQ(rs.m_name, QStringLiteral("same")); // still current
            EXPECT_THROW(rs.Edit(), DbException);
        } else {
            rs.Edit();
            rs.m_id = 10 + row;
            rs.Update();
        }
    }
    EXPECT_EQ(row, 4);
    EXPECT_EQ(Value("SELECT group_concat(id, ',') FROM t"), "10,12,13");
    rs.MoveFirst();
    EXPECT_EQ(rs.GetRecordCount(), 3);
}

TEST_F(RecordsetEdit, DeletedRowLeavesOnNextMoveEitherWay)
{
    for (int i = 1; i <= 3; ++i)
        m_db.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {i});
    LayerRowSet rs(&m_db);
    rs.Open();
    rs.MoveNext();
    rs.Delete();
    rs.MovePrev();
    EXPECT_EQ(rs.m_id, 1);
    // From row 1 the next row is 3, since the deleted row 2 no longer holds a place.
    rs.MoveNext();
    EXPECT_EQ(rs.m_id, 3);
}

TEST_F(RecordsetEdit, RowsDeletedElsewhereAreSkipped)
{
    for (int i = 1; i <= 3; ++i)
        m_db.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {i});
    LayerRowSet rs(&m_db);
    rs.Open();
    // Going to the end first takes the set past row 2 while it still exists, so the step back has
    // to notice that it is gone.
    rs.MoveLast();
    Exec("DELETE FROM t WHERE id = 2");
    rs.MovePrev();
    EXPECT_EQ(rs.m_id, 1);

    // Editing a row that another recordset deleted is an error, not a no-op.
    LayerRowSet other(&m_db);
    other.m_strFilter = QStringLiteral("id = 1");
    other.Open();
    other.Delete();
    // Edit succeeds on the values still held; the missing row comes to light when Update writes.
    rs.Edit();
    rs.m_name = QStringLiteral("x");
    EXPECT_THROW(rs.Update(), DbException);
}

TEST_F(RecordsetEdit, FailedUpdateThrowsAndCanBeCancelled)
{
    Exec("CREATE UNIQUE INDEX uId ON t (id)");
    Exec("INSERT INTO t VALUES (1, 'one', 0, 0)");
    Exec("INSERT INTO t VALUES (2, 'two', 0, 0)");
    LayerRowSet rs(&m_db);
    rs.Open();
    rs.Edit();
    rs.m_id = 2;
    EXPECT_THROW(rs.Update(), DbException);
    // The unique index refused id 2, and cancelling brings back the 1 that the table still holds.
    rs.CancelUpdate();
    EXPECT_EQ(rs.m_id, 1);
    EXPECT_EQ(Value("SELECT group_concat(id, ',') FROM t"), "1,2");
}

TEST_F(RecordsetEdit, ReadOnlyOptionRefusesWrites)
{
    // A row has to exist, or the refusals could come from an empty set instead of the option.
    Exec("INSERT INTO t VALUES (1, 'one', 0, 0)");
    LayerRowSet rs(&m_db);
    rs.Open(Recordset::snapshot, QString(), Recordset::readOnly);
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_THROW(rs.Edit(), DbException);
    EXPECT_THROW(rs.Delete(), DbException);
}

} // namespace
