#include "import_fixture.h"

#include "database/CFiresSet.h"
#include "database/schema/StagingTables.h"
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
        if (TempFireTableExists(m_db))
            Exec(QStringLiteral("DROP TABLE vtlTempFire"));
        CreateTempFireTable(m_db);
    }
    void Fire(const char* table, long agency, long unit, const char* number, const QVariant& name = QVariant())
    {
        Exec(QStringLiteral("INSERT INTO %1 (AgencyID, UnitID, FireNumber, FireName) VALUES (?,?,?,?)")
                 .arg(QLatin1String(table)),
             {QVariant::fromValue<qlonglong>(agency), QVariant::fromValue<qlonglong>(unit),
              QString::fromLatin1(number), name});
    }
    int Move(long agency)
    {
        CFiresSet staged(&m_db);
        staged.Open(Recordset::dynaset, StagedFiresSql());
        CFiresSet fires(&m_db);
        fires.Open();
        return MoveStagedFires(staged, fires, agency);
    }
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
    Exec(QStringLiteral("INSERT INTO vtlTempFire (AgencyID, UnitID, FireNumber, FORID) VALUES (1, 10, 'N', 'F-1')"));
    EXPECT_EQ(Move(1), 0);
    EXPECT_EQ(Query(QStringLiteral("SELECT FORID, IFNULL(TotalAcres, 'null'), IFNULL(Discovery, 'null') FROM Fires")),
              "F-1|null|null");

    Exec(QStringLiteral("DELETE FROM Fires"));
    Fire("vtlTempFire", 1, 10, "OK");
    Fire("vtlTempFire", 1, 10, "ZZ");
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Fires WHEN NEW.FireNumber = 'ZZ' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(Move(1), DbException);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "0");
}
