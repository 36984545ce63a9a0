/*
 * Runs Access-style DDL through the layer and checks what SQLite then holds. Most of it is a table
 * of cases: setup statements build a schema, one statement is expected to succeed or throw, and
 * queries inspect the result. Checks go through Value, or through the layer when they rely on its
 * text comparison. The remaining tests cover a failed CREATE TABLE and the column catalogue, whose
 * type names must be usable in a later ALTER TABLE.
 */
#include "layer_fixture.h"

#include "platform/db/CColumns.h"
#include "platform/db/DbException.h"

#include <utility>
#include <vector>

namespace {

// One statement under test with the schema it needs and the results it should leave. Cases are
// independent of each other, as the fixture is set up anew for each.
struct DdlCase
{
    // This becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<const char*> setup; // "native:" runs the rest untranslated
    const char* statement;
    // When false, the statement must throw DbException; the checks still run afterwards, though
    // the failing cases here list none.
    bool succeeds;
    // query, expected value; "layer:" runs the rest through the layer, as the
    // program's own statements run
    std::vector<std::pair<const char*, const char*>> checks;
};

// Counts the indexes on t by SQLite's own schema table, which also lists the ones it makes for a
// declared key.
const char* const kIndexCount =
    "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 't'";

// Text keys compare without case or trailing blanks, so after 'A' the key 'a ' is refused on the
// same date while 'A' on another date is accepted. A "native:" setup declares the key inside the
// table, which the layer has to remove differently from one it added itself; there the sum 3 + 4 =
// 7 shows that the old row survived. Index names count per table, so iA may exist on both t and u,
// and dropping it on one must leave the other.
const DdlCase kCases[] = {
    {"YesNoNotNullOnRowsGetsZero",
     {"CREATE TABLE [t] ([a] INTEGER)", "INSERT INTO t VALUES (1)", "INSERT INTO t VALUES (2)"},
     "ALTER TABLE [t] ADD [ok] YESNO NOT NULL",
     true,
     {{"SELECT count(*) FROM t WHERE ok = 0", "2"}}},
    {"AddExistingColumnFailsWhateverTheCase",
     {"CREATE TABLE [t] ([Alpha] INTEGER)"},
     "ALTER TABLE [t] ADD [ALPHA] DOUBLE",
     false,
     {}},
    {"AddColumnWord",
     {"CREATE TABLE [t] ([a] INTEGER)"},
     "ALTER TABLE [t] ADD COLUMN [b] NUMBER",
     true,
     {{"SELECT type FROM pragma_table_info('t') WHERE name = 'b'", "DOUBLE"}}},
    {"AlterColumnWidensTextKeepingRowsAndIndexes",
     {"CREATE TABLE [t] ([Description] TEXT(50), [x] INTEGER)",
      "INSERT INTO t VALUES ('0012', 7)", "CREATE INDEX iDesc ON t (Description)"},
     "ALTER TABLE [t] ALTER COLUMN Description TEXT(100)",
     true,
     {{"SELECT Description FROM t WHERE x = 7", "0012"},
      {"SELECT type FROM pragma_table_info('t') WHERE name = 'Description'", "VARCHAR(100)"},
      {kIndexCount, "1"},
      {"layer:SELECT count(*) FROM t WHERE Description = '0012  '", "1"}}},
    {"AlterColumnToDoubleConvertsValues",
     {"CREATE TABLE [t] ([LatDegrees] INTEGER)", "INSERT INTO t VALUES (45)"},
     "ALTER TABLE [t] ALTER COLUMN [LatDegrees] DOUBLE",
     true,
     {{"SELECT typeof(LatDegrees) FROM t", "real"}}},
    {"AlterMissingColumnFails",
     {"CREATE TABLE [t] ([a] INTEGER)"},
     "ALTER TABLE [t] ALTER COLUMN [b] DOUBLE",
     false,
     {}},
    {"DropBareColumn",
     {"CREATE TABLE [t] ([a] INTEGER, [b] CHAR(12))", "INSERT INTO t VALUES (1, 'x')"},
     "ALTER TABLE [t] DROP b",
     true,
     {{"SELECT count(*) FROM pragma_table_info('t')", "1"}, {"SELECT a FROM t", "1"}}},
    {"DropColumnWord",
     {"CREATE TABLE [t] ([a] INTEGER, [FM_1000] DOUBLE)"},
     "ALTER TABLE [t] DROP COLUMN [FM_1000]",
     true,
     {{"SELECT count(*) FROM pragma_table_info('t') WHERE name = 'FM_1000'", "0"}}},
    {"DropMissingColumnFails",
     {"CREATE TABLE [t] ([a] INTEGER, [b] INTEGER)"},
     "ALTER TABLE [t] DROP COLUMN [c]",
     false,
     {}},
    {"AddPrimaryKeyMakesKeyUnique",
     {"CREATE TABLE [t] ([StationID] CHAR(6), [ObsDate] DATETIME)",
      "INSERT INTO t VALUES ('A', '2001-01-01 00:00:00')"},
     "ALTER TABLE t ADD CONSTRAINT PK_Obs PRIMARY KEY (StationID, ObsDate)",
     true,
     {{"layer:INSERT INTO t VALUES ('a ', '2001-01-01 00:00:00')", "<error>"},
      {"INSERT INTO t VALUES ('A', '2001-01-02 00:00:00')", "<none>"}}},
    {"AddPrimaryKeyTwiceFails",
     {"CREATE TABLE [t] ([StationID] CHAR(6), [ObsDate] DATETIME)",
      "ALTER TABLE t ADD CONSTRAINT PK_Obs PRIMARY KEY (StationID, ObsDate)"},
     "ALTER TABLE t ADD CONSTRAINT PK_Obs PRIMARY KEY (StationID, ObsDate)",
     false,
     {}},
    {"AddPrimaryKeyOverDuplicatesFails",
     {"CREATE TABLE [t] ([StationID] CHAR(6))", "INSERT INTO t VALUES ('A')",
      "INSERT INTO t VALUES ('A')"},
     "ALTER TABLE t ADD CONSTRAINT PK_Obs PRIMARY KEY (StationID)",
     false,
     {}},
    {"AddPrimaryKeyOnTableWithOwnKeyFails",
     {"native:CREATE TABLE t (StationID TEXT, PRIMARY KEY (StationID))"},
     "ALTER TABLE t ADD CONSTRAINT PK_Obs PRIMARY KEY (StationID)",
     false,
     {}},
    {"DropConstraintPrimaryKeyMadeHere",
     {"CREATE TABLE [t] ([StationID] CHAR(6), CONSTRAINT PrimaryKey PRIMARY KEY ([StationID]))",
      "INSERT INTO t VALUES ('A')"},
     "ALTER TABLE [t] DROP CONSTRAINT PrimaryKey",
     true,
     {{"INSERT INTO t VALUES ('A')", "<none>"}, {kIndexCount, "0"}}},
    {"DropConstraintPrimaryKeyOfTheTableItself",
     {"native:CREATE TABLE t (StationID TEXT, pcYVal INTEGER, PRIMARY KEY (StationID))",
      "native:INSERT INTO t VALUES ('A', 3)", "CREATE INDEX iY ON t (pcYVal)"},
     "ALTER TABLE [t] DROP CONSTRAINT PrimaryKey",
     true,
     {{"INSERT INTO t VALUES ('A', 4)", "<none>"},
      {"SELECT sum(pcYVal) FROM t", "7"},
      {kIndexCount, "1"}}},
    {"DropMissingConstraintFails",
     {"CREATE TABLE [t] ([a] INTEGER)"},
     "ALTER TABLE [t] DROP CONSTRAINT PrimaryKey",
     false,
     {}},
    {"CreateIndexWithOrder",
     {"CREATE TABLE [t] ([DailyObs] SHORT)"},
     "CREATE INDEX [DailyObs] ON t([DailyObs] ASC)",
     true,
     {{kIndexCount, "1"}}},
    {"DuplicateIndexFails",
     {"CREATE TABLE [t] ([a] INTEGER)", "CREATE INDEX iA ON t (a)"},
     "CREATE INDEX iA ON t (a)",
     false,
     {}},
    {"IndexNamesBelongToTheirTable",
     {"CREATE TABLE [t] ([StationID] CHAR(6))", "CREATE TABLE [u] ([StationID] CHAR(6))",
      "CREATE INDEX iStationID ON u (StationID)"},
     "CREATE INDEX iStationID ON t (StationID)",
     true,
     {{kIndexCount, "1"}}},
    {"UniqueIndexOverDuplicatesFails",
     {"CREATE TABLE [t] ([a] CHAR(4))", "INSERT INTO t VALUES ('x')", "INSERT INTO t VALUES ('X')"},
     "CREATE UNIQUE INDEX uA ON t (a)",
     false,
     {}},
    {"UniqueIndex",
     {"CREATE TABLE [t] ([a] INTEGER)", "INSERT INTO t VALUES (1)"},
     "CREATE UNIQUE INDEX uA ON t (a)",
     true,
     {{"INSERT INTO t VALUES (1)", "<error>"}}},
    {"DropIndexOnTable",
     {"CREATE TABLE [t] ([a] INTEGER)", "CREATE TABLE [u] ([a] INTEGER)",
      "CREATE INDEX iA ON t (a)", "CREATE INDEX iA ON u (a)"},
     "DROP INDEX iA ON t",
     true,
     {{kIndexCount, "0"},
      {"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'u'", "1"}}},
    {"DropIndexOfAnotherTableFails",
     {"CREATE TABLE [t] ([a] INTEGER)", "CREATE TABLE [u] ([a] INTEGER)",
      "CREATE INDEX iA ON u (a)"},
     "DROP INDEX iA ON t",
     false,
     {}},
    {"DropTable",
     {"CREATE TABLE [t] ([a] INTEGER)", "CREATE INDEX iA ON t (a)"},
     "DROP TABLE [t]",
     true,
     {{"SELECT count(*) FROM sqlite_master", "0"}}},
    {"CreateExistingTableFails",
     {"CREATE TABLE [t] ([a] INTEGER)"},
     "CREATE TABLE [T] ([b] INTEGER)",
     false,
     {}},
    {"InlineKeyConstraint",
     {},
     "CREATE TABLE [t] ([ID] INTEGER,[ObsDate] VARCHAR(30) NOT NULL,"
     "CONSTRAINT IDConstraint PRIMARY KEY ([ID]))",
     true,
     {{"INSERT INTO t VALUES (1, 'a')", "<none>"},
      {"INSERT INTO t VALUES (1, 'b')", "<error>"},
      {"INSERT INTO t (ID) VALUES (2)", "<error>"}}},
    {"TextStaysText",
     {},
     "CREATE TABLE [t] ([m] MEMO, [c] CHAR(6), [l] LONGTEXT)",
     true,
     {{"INSERT INTO t VALUES ('0012', '0012', '0012')", "<none>"},
      {"SELECT m || c || l FROM t", "001200120012"}}},
    {"TextComparesWithoutCaseOrTrailingBlanks",
     {"CREATE TABLE [t] ([SIG] CHAR(20))", "INSERT INTO t VALUES ('North Zone')",
      "INSERT INTO t VALUES ('alpha')"},
     "CREATE INDEX iSIG ON t (SIG)",
     true,
     {{"layer:SELECT count(*) FROM t WHERE SIG = 'NORTH ZONE          '", "1"},
      {"SELECT SIG FROM t ORDER BY SIG DESC", "North Zone"},
      {"SELECT count(*) FROM t WHERE SIG = 'North Zon'", "0"}}},
    {"SelectIntoCopiesTheColumns",
     {"CREATE TABLE [vtlUserVals] ([StationID] CHAR(6),[ObsDate] DATETIME)",
      "ALTER TABLE [vtlUserVals] ADD [1] REAL", "INSERT INTO vtlUserVals VALUES ('A', NULL, 1)"},
     "SELECT * INTO vtlTempUser FROM vtlUserVals WHERE 1 = 0",
     true,
     {{"SELECT group_concat(name || ':' || type, ',') FROM pragma_table_info('vtlTempUser')",
       "StationID:VARCHAR(6),ObsDate:DATETIME,1:REAL"},
      {"SELECT count(*) FROM vtlTempUser", "0"},
      {"INSERT INTO vtlTempUser (StationID) VALUES ('abc')", "<none>"},
      {"SELECT count(*) FROM vtlTempUser WHERE StationID = 'ABC'", "1"}}},
    {"SelectIntoExistingTableFails",
     {"CREATE TABLE [s] ([a] INTEGER)", "CREATE TABLE [t] ([a] INTEGER)"},
     "SELECT * INTO t FROM s",
     false,
     {}},
    {"UnknownTypeFails", {}, "CREATE TABLE [t] ([a] WIDGET)", false, {}},
    {"StatementsPassThrough",
     {"CREATE TABLE [vtlFireOptions] ([CauseFlag] INTEGER)", "INSERT INTO vtlFireOptions VALUES (0)"},
     "UPDATE [vtlFireOptions] SET [CauseFlag] = 1022",
     true,
     {{"SELECT CauseFlag FROM vtlFireOptions", "1022"}}},
};

// Joins the open database of LayerDb with one DdlCase per test instance.
class DdlTranslator : public LayerDb, public ::testing::WithParamInterface<DdlCase>
{
protected:
    // As Value, through the layer: "<none>" for no value, "<error>" when the
    // statement fails.
    QString LayerValue(const QString& sql)
    {
        // A failure is turned into text so that a check can expect it like an ordinary value, such
        // as for a duplicate key.
        try {
            const QVariant v = m_db.QueryValue(sql, {});
            // A statement without a row and a row holding NULL both give a null QVariant, so the
            // two look alike here.
            return v.isNull() ? QStringLiteral("<none>") : v.toString();
        } catch (const DbException&) {
            return QStringLiteral("<error>");
        }
    }
};

// Setup, statement and checks run in that order on one database. A failed setup step ends the
// test, since the later results would say nothing about the statement.
TEST_P(DdlTranslator, RunsAsAccessDid)
{
    const DdlCase& c = GetParam();
    for (const char* sql : c.setup) {
        const QString text = QString::fromUtf8(sql);
        // The prefix is 7 characters long, so sql + 7 is the bare statement. It goes straight to
        // SQLite and so keeps the key as part of the table.
        if (text.startsWith(QLatin1String("native:")))
            ASSERT_EQ(sqlite3_exec(m_db.Handle(), sql + 7, nullptr, nullptr, nullptr), SQLITE_OK)
                << sql;
        else
            ASSERT_NO_THROW(Exec(text)) << sql;
    }
    // An unexpected failure stops here, because the checks would otherwise query a schema that was
    // not built.
    if (c.succeeds) {
        ASSERT_NO_THROW(Exec(QString::fromUtf8(c.statement)));
    } else {
        EXPECT_THROW(Exec(QString::fromUtf8(c.statement)), DbException);
    }
    for (const auto& [query, expected] : c.checks) {
        const QString text = QString::fromUtf8(query);
        // mid(6) cuts off "layer:". Comparisons that rely on ignoring trailing blanks take this
        // route.
        const QString value = text.startsWith(QLatin1String("layer:")) ? LayerValue(text.mid(6))
                                                                       : Value(text);
        EXPECT_EQ(value, QString::fromUtf8(expected)) << query;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, DdlTranslator, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DdlCase>& info) {
                             // Without this the instances would be numbered, and a failure would
                             // not say which form of statement it concerns.
                             return std::string(info.param.name);
                         });

// A failed DDL statement leaves nothing half done.
TEST_F(LayerDb, FailedCreateTableLeavesNoTable)
{
    // The column list is valid by itself and only the key names a column that does not exist. A
    // table created before the key was checked would be left behind and make the count 1.
    EXPECT_THROW(Exec("CREATE TABLE [t] ([a] INTEGER, CONSTRAINT k PRIMARY KEY ([nope]))"),
                 DbException);
    EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE name = 't'"), "0");
}

// What the catalogue should report for one column of the table below.
struct CatalogueCase
{
    const char* column;
    // Columns with the same reported type share this number: a and b are both 4, and e and h are
    // both 8.
    long dataType;
    const char* typeName;
    // For text columns this and the length are both the declared size, as with 50 for TEXT(50);
    // for numbers the two differ.
    long precision;
    long length;
};

TEST_F(LayerDb, CatalogueDescribesAccessTypes)
{
    Exec("CREATE TABLE [vtlInit] ([a] INTEGER,[b] LONG,[c] SHORT,[d] BYTE,[e] DOUBLE,[f] REAL,"
         "[g] SINGLE,[h] NUMBER,[i] DATETIME,[j] CHAR(12),[k] TEXT(50),[l] MEMO,[m] YESNO,"
         "[n] YESNO NOT NULL,[o] VARCHAR(30) NOT NULL)");
    // Rows stand in the order the columns were declared, as the loop walks both together. Several
    // names fold into one type: LONG is reported as INTEGER, SINGLE as REAL, NUMBER as DOUBLE and
    // MEMO as LONGCHAR. NOT NULL changes nothing here, so m and n match.
    const CatalogueCase expected[] = {
        {"a", 4, "INTEGER", 10, 4},       {"b", 4, "INTEGER", 10, 4},
        {"c", 5, "SMALLINT", 5, 2},       {"d", -6, "BYTE", 3, 1},
        {"e", 8, "DOUBLE", 53, 8},        {"f", 7, "REAL", 24, 4},
        {"g", 7, "REAL", 24, 4},          {"h", 8, "DOUBLE", 53, 8},
        {"i", 93, "DATETIME", 19, 16},    {"j", 12, "VARCHAR", 12, 12},
        {"k", 12, "VARCHAR", 50, 50},     {"l", -1, "LONGCHAR", 1073741823, 1073741823},
        {"m", -7, "BIT", 1, 1},           {"n", -7, "BIT", 1, 1},
        {"o", 12, "VARCHAR", 30, 30},
    };
    CColumns cols(&m_db);
    // The lookup ignores case, yet table_name below must come back as it was written in CREATE
    // TABLE.
    cols.m_strCatalogTable = QStringLiteral("VTLINIT");
    cols.Open(Recordset::forwardOnly, QString(), Recordset::readOnly);
    for (const CatalogueCase& e : expected) {
        // Stops before the fields are read past the last row, which would compare stale values.
        ASSERT_FALSE(cols.IsEOF()) << e.column;
        EXPECT_EQ(cols.column_name, QString::fromUtf8(e.column));
        EXPECT_EQ(cols.table_name, QStringLiteral("vtlInit"));
        EXPECT_EQ(cols.data_type, e.dataType) << e.column;
        EXPECT_EQ(cols.type_name, QString::fromUtf8(e.typeName)) << e.column;
        EXPECT_EQ(cols.precision, e.precision) << e.column;
        EXPECT_EQ(cols.length, e.length) << e.column;
        cols.MoveNext();
    }
    // Catches any surplus row after the 15 expected columns.
    EXPECT_TRUE(cols.IsEOF());
}

// The type names the catalogue gives are taken back by ADD, as the climate
// options sync does with the master's columns.
TEST_F(LayerDb, CatalogueTypeNamesRoundTrip)
{
    // The source has no NOT NULL columns, so the type name alone is enough to add each one to the
    // other table.
    Exec("CREATE TABLE [src] ([c] SHORT,[d] BYTE,[e] DOUBLE,[f] SINGLE,[i] DATETIME,[j] CHAR(12),"
         "[l] MEMO,[m] YESNO)");
    Exec("CREATE TABLE [dst] ([x] INTEGER)");
    CColumns src(&m_db);
    src.m_strCatalogTable = QStringLiteral("src");
    src.Open();
    // The catalogue of src is walked while dst is being altered in the same database, so the open
    // walk has to survive changes to the schema.
    for (; !src.IsEOF(); src.MoveNext())
        Exec(QStringLiteral("ALTER TABLE [dst] ADD [%1] %2").arg(src.column_name, src.type_name));
    // The leading INTEGER is dst's own column x. The type name carries no length, so CHAR(12)
    // comes back as plain VARCHAR and is created with 255. BYTE, the name the catalogue gives, is
    // stored as TINYINT.
    EXPECT_EQ(Value("SELECT group_concat(type, ',') FROM pragma_table_info('dst')"),
              "INTEGER,SMALLINT,TINYINT,DOUBLE,REAL,DATETIME,VARCHAR(255),LONGCHAR,BIT");
}

// A table that does not exist is no error here: opening succeeds, and beginning and end are both
// true, which marks an empty record set. Callers can therefore loop until IsEOF without a separate
// test for the table.
TEST_F(LayerDb, CatalogueOfMissingTableIsEmpty)
{
    CColumns cols(&m_db);
    cols.m_strCatalogTable = QStringLiteral("vtlNothing");
    cols.Open();
    EXPECT_TRUE(cols.IsBOF());
    EXPECT_TRUE(cols.IsEOF());
}

} // namespace
