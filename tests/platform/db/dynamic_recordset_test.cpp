/*
 * Runs arbitrary SELECT statements through CODBCRecordset, which finds out its columns at Open and
 * presents them as an array of CDBField in column order. A test sets the sort or filter, opens the
 * set, finds a column with GetFieldIndex and reads it through m_pFields, whose values and null
 * flags change with each move. Writing goes through Edit, assignments to the fields and then
 * Update. The fixture builds a new database for each test, so changes made by one are not seen by
 * another.
 */
#include "platform/db/CColumns.h"
#include "platform/db/CODBCRecordset.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A project file of its own with user-variable values of two variables and
// a small station catalogue.
class DynamicRecordsetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db.Open(m_dir.filePath(QStringLiteral("dynamic.vtdb")), Database::OpenMode::Create);
        m_db.ExecuteSQL(
            QStringLiteral("CREATE TABLE vtlUserVals (StationID TEXT(6), ObsDate DATETIME)"));
        // The value columns are named by bare numbers, which SQL accepts as names only when
        // quoted, here in brackets. GetFieldIndex takes them without brackets.
        m_db.ExecuteSQL(QStringLiteral("ALTER TABLE vtlUserVals ADD COLUMN [1] REAL"));
        m_db.ExecuteSQL(QStringLiteral("ALTER TABLE vtlUserVals ADD COLUMN [2] REAL"));
        const QString insert = QStringLiteral("INSERT INTO vtlUserVals VALUES (?, ?, ?, ?)");
        // The July row goes in before the June row, so insertion order differs from date order and
        // a missing sort would show.
        m_db.ExecuteSQL(insert, {QStringLiteral("ABC123"), QStringLiteral("1999-07-01 00:00:00"),
                                 1.5, QVariant()});
        m_db.ExecuteSQL(
            insert, {QStringLiteral("ABC123"), QStringLiteral("1999-06-30 00:00:00"), 2.25, 7.0});
        // XYZ has no row in WxStation, so a join on StationID drops it.
        m_db.ExecuteSQL(insert, {QStringLiteral("XYZ"), QStringLiteral("1999-07-02 00:00:00"),
                                 QVariant(), QVariant()});

        m_db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE WxStation (StationID TEXT(6), Name TEXT(20), Name2 TEXT(5))"));
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation VALUES ('ABC123', 'Hill', 'H')"));
    }

    // Declared before m_db and so destroyed after it: the folder outlives the database object that
    // uses it.
    QTemporaryDir m_dir;
    Database m_db;
};

QStringList FieldNames(const CODBCRecordset& rs)
{
    QStringList names;
    // Stops at the field count, not at m_nFieldCapacity, because the array can be longer than the
    // current statement needs.
    for (int i = 0; i < rs.GetFieldCount(); ++i)
        names << rs.m_pFields[i].m_strName;
    return names;
}

TEST_F(DynamicRecordsetTest, UserValueColumnsAreNamedTypedAndFoundInAnyCase)
{
    CODBCRecordset rs(&m_db);
    rs.m_strSort = QStringLiteral("[ObsDate]");
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM vtlUserVals")));

    ASSERT_EQ(rs.GetFieldCount(), 4);
    // Names are kept in upper case, while lookups work in any case.
    EXPECT_EQ(FieldNames(rs), (QStringList{"STATIONID", "OBSDATE", "1", "2"}));
    EXPECT_EQ(rs.m_pFields[0].m_dwType, CDBField::DBVT_STRING);
    EXPECT_EQ(rs.m_pFields[1].m_dwType, CDBField::DBVT_DATE);
    EXPECT_EQ(rs.m_pFields[2].m_dwType, CDBField::DBVT_SINGLE);
    EXPECT_EQ(rs.m_pFields[3].m_dwType, CDBField::DBVT_SINGLE);

    EXPECT_EQ(rs.GetFieldIndex(QStringLiteral("ObsDate")), 1);
    EXPECT_EQ(rs.GetFieldIndex(QStringLiteral("obsdate")), 1);
    EXPECT_EQ(rs.GetFieldIndex(QStringLiteral("2")), 3);
    // An unknown name gives -1, which must not be used as an index into m_pFields.
    EXPECT_EQ(rs.GetFieldIndex(QStringLiteral("3")), -1);

    // Rows come in ObsDate order; the null flags follow the current row.
    const int v2 = rs.GetFieldIndex(QStringLiteral("2"));
    EXPECT_EQ(rs.m_pFields[1].AsDate(), DateTime(1999, 6, 30, 0, 0, 0));
    EXPECT_EQ(rs.m_pFields[0].AsString(), QStringLiteral("ABC123"));
    EXPECT_FALSE(rs.m_pFields[v2].m_bIsNull);
    EXPECT_DOUBLE_EQ(rs.m_pFields[v2].AsDouble(), 7.0);

    rs.MoveNext();
    EXPECT_EQ(rs.m_pFields[1].AsDate(), DateTime(1999, 7, 1, 0, 0, 0));
    EXPECT_DOUBLE_EQ(rs.m_pFields[2].AsDouble(), 1.5);
    EXPECT_TRUE(rs.m_pFields[v2].m_bIsNull);
    EXPECT_EQ(rs.m_pFields[v2].AsDouble(), 0.0);
    // AsString formats the held value even when null, so this also shows that the 7.0 of the row
    // before was reset to 0.
    EXPECT_EQ(rs.m_pFields[v2].AsString(), QStringLiteral("0.000000"));

    rs.MovePrev();
    EXPECT_FALSE(rs.m_pFields[v2].m_bIsNull);
}

TEST_F(DynamicRecordsetTest, DuplicateColumnNamesGetANumber)
{
    // The first use of a name stays bare and later ones get 2, 3 and so on, with case ignored. In
    // the join the second StationID becomes STATIONID2, while the table's own Name2 keeps its
    // name.
    struct
    {
        const char* sql;
        QStringList names;
    } const cases[] = {
        {"SELECT * FROM WxStation, vtlUserVals WHERE WxStation.StationID = vtlUserVals.StationID",
         {"STATIONID", "NAME", "NAME2", "STATIONID2", "OBSDATE", "1", "2"}},
        {"SELECT s.Name, s.name, s.NAME FROM WxStation s", {"NAME", "NAME2", "NAME3"}},
        // A real column already called NAME2 pushes the copy on to NAME3.
        {"SELECT s.Name, s.Name2, s.Name FROM WxStation s", {"NAME", "NAME2", "NAME3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        CODBCRecordset rs(&m_db);
        ASSERT_TRUE(rs.Open(QString::fromUtf8(c.sql)));
        EXPECT_EQ(FieldNames(rs), c.names);
        // Every generated name must lead back to its own position, so no two columns may share
        // one.
        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(rs.GetFieldIndex(c.names.at(i).toLower()), i);
    }

    // Both station columns of the join read their own values.
    CODBCRecordset join(&m_db);
    join.m_strSort = QStringLiteral("[ObsDate]");
    join.Open(QString::fromUtf8(cases[0].sql));
    int rows = 0;
    while (!join.IsEOF()) {
        EXPECT_EQ(join.m_pFields[join.GetFieldIndex(QStringLiteral("StationID2"))].AsString(),
                  QStringLiteral("ABC123"));
        EXPECT_EQ(join.m_pFields[join.GetFieldIndex(QStringLiteral("Name"))].AsString(),
                  QStringLiteral("Hill"));
        ++rows;
        join.MoveNext();
    }
    // ABC123 has two value rows and one station row, so the join gives two. The count also keeps
    // an empty result from passing unnoticed.
    EXPECT_EQ(rows, 2);
}

TEST_F(DynamicRecordsetTest, AssignedFieldsAreWrittenByUpdateEvenIntoNullColumns)
{
    {
        CODBCRecordset rs(&m_db);
        rs.m_strSort = QStringLiteral("[ObsDate]");
        rs.Open(QStringLiteral("SELECT * FROM [vtlUserVals]"));
        rs.MoveNext(); // 1999-07-01, value 2 null
        // Edit follows the move, so the July row is the one changed.
        rs.Edit();
        // The null field already holds 0 and SetDouble leaves its null flag set, so neither the
        // value nor the flag shows the change. Update must still write a real 0 in place of the
        // null.
        rs.m_pFields[rs.GetFieldIndex(QStringLiteral("2"))].SetDouble(0.0);
        rs.m_pFields[rs.GetFieldIndex(QStringLiteral("1"))].SetString(QStringLiteral("4.75"));
        ASSERT_TRUE(rs.Update());
    }

    CODBCRecordset check(&m_db);
    // A second recordset reads the row again, so the checks see what was stored and not the fields
    // that were assigned.
    check.m_strFilter = QStringLiteral("[ObsDate] = '1999-07-01 00:00:00'");
    check.Open(QStringLiteral("SELECT * FROM vtlUserVals"));
    ASSERT_FALSE(check.IsEOF());
    // StationID and ObsDate take positions 0 and 1, so column [2] is at 3 and column [1] at 2.
    EXPECT_FALSE(check.m_pFields[3].m_bIsNull);
    EXPECT_EQ(check.m_pFields[3].AsDouble(), 0.0);
    EXPECT_DOUBLE_EQ(check.m_pFields[2].AsDouble(), 4.75);
}

TEST_F(DynamicRecordsetTest, EachOpenBuildsTheFieldsOfItsOwnStatement)
{
    CODBCRecordset rs(&m_db);
    rs.Open(QStringLiteral("SELECT * FROM vtlUserVals"));
    EXPECT_EQ(rs.m_nFieldCapacity, 4);

    rs.Open(QStringLiteral("SELECT ObsDate FROM vtlUserVals"));
    EXPECT_EQ(FieldNames(rs), QStringList{"OBSDATE"});
    // Names from the previous statement must be gone, although its array is still in use.
    EXPECT_EQ(rs.GetFieldIndex(QStringLiteral("StationID")), -1);
    EXPECT_EQ(rs.m_pFields[0].m_dwType, CDBField::DBVT_DATE);
    EXPECT_EQ(rs.m_nFieldCapacity, 4); // reused

    // Three station columns and four value columns make 7, more than the capacity of 4, so the
    // array has to grow. Without a WHERE each value row is paired with the single station, so Name
    // is 'Hill' in any row.
    rs.Open(QStringLiteral("SELECT * FROM WxStation, vtlUserVals"));
    EXPECT_EQ(rs.GetFieldCount(), 7);
    EXPECT_EQ(rs.m_nFieldCapacity, 7);
    EXPECT_EQ(rs.m_pFields[1].AsString(), QStringLiteral("Hill"));

    // A requery keeps the fields.
    rs.m_strFilter = QStringLiteral("vtlUserVals.StationID = 'XYZ'");
    rs.Requery();
    EXPECT_EQ(rs.GetFieldCount(), 7);
    EXPECT_EQ(rs.m_pFields[rs.GetFieldIndex(QStringLiteral("STATIONID2"))].AsString(),
              QStringLiteral("XYZ"));
}

TEST_F(DynamicRecordsetTest, FieldTypesAgreeWithTheColumnCatalogue)
{
    m_db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE Mixed (Flag YESNO, Code BYTE, Small SHORT, Count LONG, Amount SINGLE, "
        "Total DOUBLE, Seen DATETIME, Label TEXT(10), Notes MEMO)"));
    m_db.ExecuteSQL(QStringLiteral("INSERT INTO Mixed VALUES (1, 200, -5, 70000, 0.5, 2.9, "
                                   "'2004-03-01 12:00:00', 'T', 'long text')"));

    // Listed in the column order of Mixed, because the loop below uses the field index to pick the
    // case. SHORT and LONG share one field type, while TEXT and MEMO get different ones.
    struct
    {
        const char* column;
        long dataType; // as the catalogue lists it
        unsigned fieldType;
    } const cases[] = {
        {"Flag", -7, CDBField::DBVT_BOOL},    {"Code", -6, CDBField::DBVT_UCHAR},
        {"Small", 5, CDBField::DBVT_LONG},    {"Count", 4, CDBField::DBVT_LONG},
        {"Amount", 7, CDBField::DBVT_SINGLE}, {"Total", 8, CDBField::DBVT_DOUBLE},
        {"Seen", 93, CDBField::DBVT_DATE},    {"Label", 12, CDBField::DBVT_STRING},
        {"Notes", -1, CDBField::DBVT_BINARY},
    };

    CODBCRecordset rs(&m_db);
    rs.Open(QStringLiteral("SELECT * FROM Mixed"));

    CColumns cols(&m_db);
    // Set before Open, so that the catalogue lists the columns of this table.
    cols.m_strCatalogTable = QStringLiteral("Mixed");
    cols.Open(Recordset::forwardOnly, QString(), Recordset::readOnly);
    int seen = 0;
    for (; !cols.IsEOF(); cols.MoveNext()) {
        SCOPED_TRACE(cols.column_name.toStdString());
        const int i = rs.GetFieldIndex(cols.column_name);
        // Has to stop the test here, since an index of -1 would read in front of both arrays.
        ASSERT_GE(i, 0);
        const auto& c = cases[i];
        EXPECT_EQ(cols.column_name, QString::fromUtf8(c.column));
        EXPECT_EQ(cols.data_type, c.dataType);
        EXPECT_EQ(rs.m_pFields[i].m_dwType, c.fieldType);
        ++seen;
    }
    // Without this count an empty catalogue would pass, as the loop would check nothing.
    EXPECT_EQ(seen, 9);

    EXPECT_TRUE(rs.m_pFields[0].AsBool());
    // 200 only fits a byte that is read as unsigned; as a signed one it would be -56.
    EXPECT_EQ(rs.m_pFields[1].AsLong(), 200);
    EXPECT_EQ(rs.m_pFields[2].AsLong(), -5);
    // 70000 is above 65535, so it would not survive a 16-bit field.
    EXPECT_EQ(rs.m_pFields[3].AsLong(), 70000);
    EXPECT_FLOAT_EQ(rs.m_pFields[4].AsFloat(), 0.5f);
    EXPECT_EQ(rs.m_pFields[5].AsLong(), 2);
    EXPECT_EQ(rs.m_pFields[6].AsDate(), DateTime(2004, 3, 1, 12, 0, 0));
    EXPECT_TRUE(rs.m_pFields[7].AsBool());
    // Memo text is read as binary data: only AsString gives it.
    EXPECT_EQ(rs.m_pFields[8].AsString(), QStringLiteral("long text"));
    EXPECT_EQ(rs.m_pFields[8].AsLong(), 0);

    // An expression has no declared type and reads as text.
    CODBCRecordset count(&m_db);
    count.Open(QStringLiteral("SELECT count(*) AS N FROM vtlUserVals"));
    EXPECT_EQ(count.m_pFields[0].m_dwType, CDBField::DBVT_STRING);
    // The count arrives as the text "3", and AsLong reads its leading integer. The fixture inserts
    // three rows.
    EXPECT_EQ(count.m_pFields[0].AsLong(), 3);
}

} // namespace
