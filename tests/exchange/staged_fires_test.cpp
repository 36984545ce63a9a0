/*
 * Stages fires in vtlTempFire, moves them into Fires and checks which rows are left out because
 * their key is already known. A key takes in agency, unit and a case-sensitive number. Three
 * routes do this work: MoveStagedFires on two open sets, AppendNewFires on rows in memory, and
 * MergeStagedFires. The first is held to fixed results and then serves as the measure for the
 * other two. The fixture empties Fires and rebuilds the staging table before each of its tests;
 * FireKeySet is tested at the end without a database.
 */
#include "import_fixture.h"

#include "database/CFiresSet.h"
#include "database/schema/StagingTables.h"
#include "exchange/FireImportSupport.h"
#include "exchange/StagedFires.h"
#include "platform/db/DbException.h"

namespace {

class StagedFires : public importtest::ImportDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        Exec(QStringLiteral("DELETE FROM Fires"));
        // A staging table that already exists is dropped, so each test starts with no staged rows
        // and the columns CreateTempFireTable gives.
        if (TempFireTableExists(m_db))
            Exec(QStringLiteral("DROP TABLE vtlTempFire"));
        CreateTempFireTable(m_db);
    }
    // Works for both tables, as they share these four columns. The table name is put into the text
    // because SQL takes no parameter there; the values are bound. Without a name, an invalid
    // QVariant is bound and FireName is NULL.
    void Fire(const char* table, long agency, long unit, const char* number, const QVariant& name = QVariant())
    {
        Exec(QStringLiteral("INSERT INTO %1 (AgencyID, UnitID, FireNumber, FireName) VALUES (?,?,?,?)")
                 .arg(QLatin1String(table)),
             {QVariant::fromValue<qlonglong>(agency), QVariant::fromValue<qlonglong>(unit),
              QString::fromLatin1(number), name});
    }
    // Returns how many staged rows were left out, not how many were moved: with five rows staged,
    // of which three are new, the result is 2.
    int Move(long agency)
    {
        CFiresSet staged(&m_db);
        staged.Open(Recordset::dynaset, StagedFiresSql());
        CFiresSet fires(&m_db);
        fires.Open();
        return MoveStagedFires(staged, fires, agency);
    }
    // COLLATE BINARY makes the order depend on character codes, whatever the column's own
    // collation, so 'B' comes before 'a' in the expected text. IFNULL makes a missing name
    // visible.
    std::string Fires()
    {
        return Query(QStringLiteral("SELECT AgencyID, UnitID, FireNumber, IFNULL(FireName, 'null') FROM Fires "
                                    "ORDER BY AgencyID, UnitID, FireNumber COLLATE BINARY"));
    }
};

} // namespace

TEST_F(StagedFires, EmptyStagingChangesNothing)
{
    Fire("Fires", 1, 10, "A");
    EXPECT_EQ(Move(1), 0);
    EXPECT_EQ(Fires(), "1|10|A|null");
}

// The staged rows carry agency 9 but are looked up under the agency passed in, 1, and stored with
// their own 9. Left out are the known A of unit 10 and the second A of unit 11, hence 2.
TEST_F(StagedFires, LeavesOutKnownKeysOnly)
{
    Fire("Fires", 1, 10, "A");
    Fire("Fires", 2, 10, "B");
    Fire("vtlTempFire", 9, 10, "A");  // same key under agency 1: duplicate
    Fire("vtlTempFire", 9, 10, "a");  // case differs: new
    Fire("vtlTempFire", 9, 11, "A");  // other unit: new
    Fire("vtlTempFire", 9, 10, "B");  // B is agency 2's: new
    Fire("vtlTempFire", 9, 11, "A");  // repeated in staging
    EXPECT_EQ(Move(1), 2);
    EXPECT_EQ(Fires(), "1|10|A|null;2|10|B|null;9|10|B|null;9|10|a|null;9|11|A|null");
}

// X is known for agency 6, unit 10 and Y for agency 7, unit 20, so both are left out. X under
// agency 7 is a new key, which makes three rows in Fires.
TEST_F(StagedFires, AgencyZeroUsesEachRowsOwnAgency)
{
    Fire("Fires", 6, 10, "X");
    Fire("Fires", 7, 20, "Y");
    Fire("vtlTempFire", 6, 10, "X");
    Fire("vtlTempFire", 7, 20, "Y");
    Fire("vtlTempFire", 7, 10, "X");
    EXPECT_EQ(Move(0), 2);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "3");
}

TEST_F(StagedFires, NullColumnsStayNullAndErrorsRollBack)
{
    // Only FORID is filled besides the key; acres and date must arrive as NULL, not as 0 or an
    // empty text.
    Exec(QStringLiteral("INSERT INTO vtlTempFire (AgencyID, UnitID, FireNumber, FORID) VALUES (1, 10, 'N', 'F-1')"));
    EXPECT_EQ(Move(1), 0);
    EXPECT_EQ(Query(QStringLiteral("SELECT FORID, IFNULL(TotalAcres, 'null'), IFNULL(Discovery, 'null') FROM Fires")),
              "F-1|null|null");

    Exec(QStringLiteral("DELETE FROM Fires"));
    Fire("vtlTempFire", 1, 10, "OK");
    Fire("vtlTempFire", 1, 10, "ZZ");
    // The trigger refuses just ZZ. The move has to undo the whole batch, so OK may not stay behind
    // either and the count must be 0.
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Fires WHEN NEW.FireNumber = 'ZZ' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(Move(1), DbException);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "0");
}

namespace {

// Zero or a null pointer means the setter is not called and the column stays unset. An empty
// number is still passed to SetText, so the two cases differ.
FireValues Staged(long agency, long unit, const char* number)
{
    FireValues v;
    if (agency != 0)
        v.SetAgency(agency);
    if (unit != 0)
        v.SetUnit(unit);
    if (number)
        v.SetText(FireValues::kNumber, number);
    return v;
}

} // namespace

// Rows held in memory give what the same rows staged in the table give.
TEST_F(StagedFires, RowsInMemoryMoveAsStagedRows)
{
    struct Case
    {
        long agency;
        std::vector<FireValues> rows;
    };
    // The number holds a two-byte UTF-8 character, which has to match the same text inserted
    // through QString in known().
    FireValues full = Staged(1, 12, "F\xc3\xa9");
    full.SetRegion(3);
    full.SetSubunit(4);
    full.SetAcres(2.5);
    full.SetText(FireValues::kName, "Name");
    full.SetCause(7);
    full.SetLat(44.25);
    full.SetLon(-120.5);
    full.SetText(FireValues::kDiscovery, "2001-02-03 04:05:00");
    full.SetText(FireValues::kMet, "2001-02-04 00:00:00");
    full.SetText(FireValues::kIrwinid, "");
    FireValues other = full;
    other.SetText(FireValues::kNumber, "F\xc3\xa9x");
    // The first case repeats the rows of LeavesOutKnownKeysOnly. The others use each row's own
    // agency, also where agency, unit or number is unset or the number empty, repeat a full row,
    // and pass no rows at all.
    const Case cases[] = {
        {1, {Staged(9, 10, "A"), Staged(9, 10, "a"), Staged(9, 11, "A"), Staged(9, 10, "B"), Staged(9, 11, "A")}},
        {0, {Staged(6, 10, "X"), Staged(7, 20, "Y"), Staged(7, 10, "X"), Staged(0, 10, "A"), Staged(2, 10, "B")}},
        {0, {Staged(1, 0, "N"), Staged(1, 0, nullptr), Staged(1, 10, nullptr), Staged(1, 10, ""), full, other, full}},
        {2, {}},
    };
    // quote() writes NULL, '' and numbers in different forms, so a value stored with another type
    // or as empty text shows up. With rowid in the list, the order of insertion is compared too.
    const QString table = QStringLiteral("SELECT rowid, quote(FireNumber), quote(Discovery), quote(Contain), "
                                         "quote(StrategyMet), quote(FireName), quote(TotalAcres), quote(Latitude), "
                                         "quote(Longitude), quote(FORID), quote(IRWINID), quote(StatisticalCause), "
                                         "quote(AgencyID), quote(RegionID), quote(UnitID), quote(SubunitID) "
                                         "FROM Fires ORDER BY rowid");
    // Puts Fires back to the same four known rows and returns its text, so that both routes can be
    // shown to start alike.
    const auto known = [&] {
        Exec(QStringLiteral("DELETE FROM Fires"));
        Fire("Fires", 1, 10, "A");
        Fire("Fires", 2, 10, "B");
        Fire("Fires", 6, 10, "X");
        Exec(QStringLiteral("INSERT INTO Fires (AgencyID, UnitID, FireNumber) VALUES (1, 12, ?)"),
             {QString::fromUtf8("F\xc3\xa9")});
        return Query(table);
    };
    for (const Case& c : cases) {
        Exec(QStringLiteral("DELETE FROM vtlTempFire"));
        Exec(QStringLiteral("DELETE FROM Fires"));
        {
            FireWriter writer(m_db); // rows written as the staging table holds them
            for (const FireValues& r : c.rows)
                writer.Append(r);
        }
        // SELECT * matches columns by position, so both tables must have the same columns in the
        // same order.
        Exec(QStringLiteral("INSERT INTO vtlTempFire SELECT * FROM Fires"));
        const std::string before = known();
        const int left = Move(c.agency);
        const std::string moved = Query(table);
        // The text includes rowids. If numbering did not start over after the delete, the
        // comparison below would fail for a reason that has nothing to do with the import.
        ASSERT_EQ(known(), before);
        std::vector<FireValues> rows = c.rows;
        EXPECT_EQ(AppendNewFires(m_db, rows, c.agency), left);
        EXPECT_EQ(Query(table), moved);
    }
}

TEST_F(StagedFires, RowsInMemoryRollBackOnError)
{
    Fire("Fires", 1, 10, "A");
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Fires WHEN NEW.FireNumber = 'ZZ' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // OK stands before the refused ZZ, so a missing rollback would leave it in Fires beside A.
    std::vector<FireValues> rows{Staged(1, 10, "OK"), Staged(1, 10, "ZZ")};
    EXPECT_THROW(AppendNewFires(m_db, rows, 1), DbException);
    EXPECT_EQ(Fires(), "1|10|A|null");
}

// Merging reads each staged value as a set open on the staging table does:
// dates in other forms or out of range, numbers for dates, text as stored.
TEST_F(StagedFires, MergeReadsStagedValuesAsTheSetDoes)
{
    const QString table = QStringLiteral("SELECT rowid, quote(FireNumber), quote(Discovery), quote(Contain), "
                                         "quote(StrategyMet), quote(FireName), quote(TotalAcres), quote(Latitude), "
                                         "quote(Longitude), quote(FORID), quote(IRWINID), quote(StatisticalCause), "
                                         "quote(AgencyID), quote(RegionID), quote(UnitID), quote(SubunitID) "
                                         "FROM Fires ORDER BY rowid");
    // Run before each route, since the first one changes Fires. The rows cover a known key, a
    // number that differs only in case, a NULL agency and a key staged twice.
    const auto stage = [&] {
        Exec(QStringLiteral("DELETE FROM vtlTempFire"));
        Exec(QStringLiteral("DELETE FROM Fires"));
        Fire("Fires", 1, 10, "A");
        const QString insert = QStringLiteral(
            "INSERT INTO vtlTempFire (AgencyID, UnitID, FireNumber, Discovery, Contain, StrategyMet, FireName, "
            "TotalAcres, FORID) VALUES (?,?,?,?,?,?,?,?,?)");
        const QVariant none;
        Exec(insert, {1, 10, QStringLiteral("A"), QStringLiteral("2001-02-03 04:05:06"), none, none,
                      QStringLiteral("dup"), 1.5, none});
        Exec(insert, {1, 11, QStringLiteral("B"), QStringLiteral("2001-2-3"), QStringLiteral("2001-02-30 00:00:00"),
                      QStringLiteral("not a date"), QString::fromUtf8("Caf\xc3\xa9"), 2, QStringLiteral("")});
        Exec(insert, {2, 11, QStringLiteral("b"), 37000.25, QStringLiteral("0999-01-01 00:00:00"),
                      QStringLiteral("2001-02-03T04:05"), QStringLiteral("  x  "), none, QStringLiteral("F")});
        Exec(insert, {none, 9, QStringLiteral("C"), QStringLiteral("1999-12-31 23:59:59"), 5, none, none, none, none});
        // Same key as the B above but another name, so the stored FireName tells which of the two
        // rows a route kept.
        Exec(insert, {1, 11, QStringLiteral("B"), none, none, none, QStringLiteral("repeat"), none, none});
    };
    for (const long agency : {0L, 1L}) {
        stage();
        // Despite its name, this holds the count of rows left out, which is what Move returns;
        // MergeStagedFires must return the same.
        const int moved = Move(agency);
        const std::string byTheSet = Query(table);
        stage();
        EXPECT_EQ(fireimport::MergeStagedFires(m_db, agency), moved) << agency;
        EXPECT_EQ(Query(table), byTheSet) << agency;
    }
}

// Keys differing in any part stay apart, through the table's growth; entries
// keep the order they were added in.
TEST(FireKeySetTest, HoldsEachKeyOnceInOrder)
{
    FireKeySet set;
    std::vector<std::string> numbers;
    for (int i = 0; i < 300; ++i)
        numbers.push_back("N" + std::to_string(i));
    size_t next = 0;
    for (int i = 0; i < 300; ++i) {
        // Each number goes in under four keys that differ from the first in one part only, so the
        // entry for number i and key k has index i * 4 + k.
        for (const auto& [a, r, u] : {std::tuple{1L, 2L, 3L}, {9L, 2L, 3L}, {1L, 9L, 3L}, {1L, 2L, 9L}}) {
            const auto [at, added] = set.Insert(a, r, u, numbers[static_cast<size_t>(i)]);
            EXPECT_TRUE(added);
            EXPECT_EQ(at, next++);
        }
    }
    EXPECT_EQ(set.Size(), 1200u);
    // A repeated key is not added; the index of the existing entry comes back with false. The
    // third key of N7 gives 7 * 4 + 2 = 30.
    EXPECT_EQ(set.Insert(1, 9, 3, "N7"), (std::pair<size_t, bool>{7 * 4 + 2, false}));
    EXPECT_EQ(set.Find(9, 2, 3, "N299"), 299u * 4 + 1);
    // Numbers are compared exactly: another case, a trailing blank or an empty number finds
    // nothing.
    EXPECT_EQ(set.Find(1, 2, 3, "n7"), FireKeySet::npos);
    EXPECT_EQ(set.Find(1, 2, 3, "N7 "), FireKeySet::npos);
    EXPECT_EQ(set.Find(1, 2, 3, ""), FireKeySet::npos);
    // The empty number is a key like the others once inserted, and takes the next index after the
    // 1200 entries.
    EXPECT_TRUE(set.Insert(1, 2, 3, "").second);
    EXPECT_EQ(set.Find(1, 2, 3, ""), 1200u);
}
