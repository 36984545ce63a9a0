/*
 * Runs UpgradeFireTable on Fire tables of several ages and checks what it changes: missing site
 * columns are added, and a FireNumber narrower than 12 is widened, with its values trimmed and
 * blank ones turned into NULL. The tests fill the table with FillOldFire, call the upgrade with a
 * fresh SchemaFlags, and compare through Column, FiresByID and SchemaText. The two changes are
 * independent, so a failed widening leaves the added columns in place and is taken up again by the
 * next call.
 */
#include "database/schema/OldFireTable.h"

#include "database/schema/SchemaFlags.h"
#include "upgrade_fire_fixture.h"

#include <map>

using namespace upgrade_test;

namespace {

// The five columns that MakeOldFire leaves out unless siteColumns is set, in the spelling the
// upgrade must use when it adds them.
const QStringList kSiteColumns = {QStringLiteral("Slope"), QStringLiteral("Elevation"),
                                  QStringLiteral("Aspect"), QStringLiteral("FuelModel"),
                                  QStringLiteral("FireType")};

// Finds the column whatever its case but returns the name as stored, so a caller that compares the
// name also checks the spelling. A column that is not there comes back with an empty name and size
// 0.
CatalogColumn Column(Database& db, const QString& name)
{
    for (const CatalogColumn& c : Catalog(db, QStringLiteral("Fire"))) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return {};
}

// FireID -> (FireNumber, FireName), with null numbers kept apart from empty ones.
std::map<long long, std::pair<QVariant, QString>> FiresByID(Database& db)
{
    // Keyed by FireID, so comparisons do not depend on row order. Two rows with the same id would
    // fall into one entry, which a check of the size reveals.
    std::map<long long, std::pair<QVariant, QString>> out;
    for (const QVariantList& row :
         Rows(db, QStringLiteral("SELECT FireID, FireNumber, FireName FROM Fire")))
        out[row[0].toLongLong()] = {row[1], row[2].toString()};
    return out;
}

// Checks the rows of FillOldFire after a widening. Row 12 has FireID 12 * 919 % 1000 + 1 = 29 and
// was stored as "  N12 ", so it must now read "N12" and still be called "Fire 12". The name is
// what shows that a number stayed on its own row.
void ExpectNumbersTrimmedOnTheirRows(Database& db, int nRows)
{
    const auto rows = FiresByID(db);
    // The ids are distinct for i below 1000, because 919 and 1000 have no common factor, so a
    // smaller map means lost rows.
    ASSERT_EQ(rows.size(), static_cast<size_t>(nRows));
    for (int i = 0; i < nRows; ++i) {
        const auto& [number, name] = rows.at(OldFireID(i));
        EXPECT_EQ(name, QStringLiteral("Fire %1").arg(i));
        if (i % 10 < 2)
            EXPECT_TRUE(number.isNull()) << "row " << i; // missing or blank: no number
        else
            EXPECT_EQ(number.toString(), QStringLiteral("N%1").arg(i));
    }
}

TEST(UpgradeOldFireTable, OlderTableGainsSiteColumnsAndKeepsEveryNumberWidened)
{
    Project p;
    MakeOldFire(p.db);
    p.db.ExecuteSQL(QStringLiteral("CREATE INDEX FireNumber ON Fire (FireNumber)"));
    p.db.ExecuteSQL(QStringLiteral("CREATE INDEX iFireNumber ON Fire (FireNumber)"));
    p.db.ExecuteSQL(QStringLiteral("CREATE INDEX iyear ON Fire (Year)"));
    FillOldFire(p.db, 300);

    SchemaFlags flags;
    UpgradeFireTable(p.db, flags);

    EXPECT_TRUE(flags.m_bUpgraded);
    EXPECT_FALSE(flags.m_bCheckDailyObs);
    for (const QString& name : kSiteColumns)
        EXPECT_EQ(Column(p.db, name), (CatalogColumn{name, QStringLiteral("VARCHAR"), 1}));
    EXPECT_EQ(Column(p.db, QStringLiteral("FireNumber")),
              (CatalogColumn{QStringLiteral("FireNumber"), QStringLiteral("VARCHAR"), 12}));
    ExpectNumbersTrimmedOnTheirRows(p.db, 300);

    // Both number indexes are gone, so the open can make iFireNumber again;
    // the year index stays.
    EXPECT_NO_THROW(p.db.ExecuteSQL(QStringLiteral("CREATE INDEX iFireNumber ON Fire (FireNumber)")));
    // SQLite refuses to create an index whose name is taken, so the exception is the proof that
    // iyear is still there.
    EXPECT_THROW(p.db.ExecuteSQL(QStringLiteral("CREATE INDEX iyear ON Fire (Year)")), DbException);
}

TEST(UpgradeOldFireTable, CurrentTableIsLeftAsItIs)
{
    Project p;
    MakeOldFire(p.db, {QStringLiteral("CHAR(12)"), true});
    p.db.ExecuteSQL(QStringLiteral("CREATE INDEX iFireNumber ON Fire (FireNumber)"));
    FillOldFire(p.db, 20);
    const QStringList before = SchemaText(p.db, QStringLiteral("Fire"));
    const auto rowsBefore = FiresByID(p.db);

    SchemaFlags flags;
    UpgradeFireTable(p.db, flags);

    EXPECT_FALSE(flags.m_bUpgraded);
    EXPECT_EQ(SchemaText(p.db, QStringLiteral("Fire")), before);
    // The padded numbers of FillOldFire are still padded, so trimming is done only along with a
    // widening and not as a step of its own.
    EXPECT_EQ(FiresByID(p.db), rowsBefore); // blanks untouched too
}

struct LayoutCase
{
    const char* what;
    QStringList createSql; // after the Fire table of the layout
    OldFireLayout layout;
    QStringList added; // site columns the upgrade adds
    long fireNumberSize; // afterwards; 0 when there is no such column
    bool upgraded;
};

TEST(UpgradeOldFireTable, DecidesFromTheColumnsItFinds)
{
    // SQLite compares column names without regard to case, so adding Slope beside slope would fail
    // as a duplicate. The upgrade has to recognise these four and add only FireType.
    const QStringList renamedSite = {
        QStringLiteral("ALTER TABLE [Fire] ADD [slope] CHAR(1)"),
        QStringLiteral("ALTER TABLE [Fire] ADD [ELEVATION] CHAR(1)"),
        QStringLiteral("ALTER TABLE [Fire] ADD [aspect] CHAR(1)"),
        QStringLiteral("ALTER TABLE [Fire] ADD [fuelmodel] CHAR(1)")};
    const std::vector<LayoutCase> cases = {
        {"only FireType missing, others in other case", renamedSite,
         {QStringLiteral("CHAR(12)"), false}, {QStringLiteral("FireType")}, 12, true},
        {"number of 11 is widened", {}, {QStringLiteral("CHAR(11)"), true}, {}, 12, true},
        {"number of 12 is not", {}, {QStringLiteral("CHAR(12)"), true}, {}, 12, false},
        {"number of 50 is not narrowed", {}, {QStringLiteral("CHAR(50)"), true}, {}, 50, false},
        {"no number column: none is added", {}, {QString(), true}, {}, 0, false},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        Project p;
        MakeOldFire(p.db, c.layout);
        for (const QString& sql : c.createSql)
            p.db.ExecuteSQL(sql);
        // Counted after createSql has run, so the columns added by the setup are not taken for the
        // upgrade's own.
        const size_t columnsBefore = Catalog(p.db, QStringLiteral("Fire")).size();

        SchemaFlags flags;
        UpgradeFireTable(p.db, flags);

        EXPECT_EQ(flags.m_bUpgraded, c.upgraded);
        // An equal count also rules out a helper column left behind by the widening: the CHAR(11)
        // case must end with as many columns as it began with.
        EXPECT_EQ(Catalog(p.db, QStringLiteral("Fire")).size(), columnsBefore + c.added.size());
        for (const QString& name : c.added)
            EXPECT_EQ(Column(p.db, name).name, name);
        EXPECT_EQ(Column(p.db, QStringLiteral("FireNumber")).size, c.fireNumberSize);
    }
}

// The flag goes up although no table is made, so it cannot be read as a sign that Fire exists.
TEST(UpgradeOldFireTable, ProjectWithoutFireTableOnlyRaisesTheFlag)
{
    Project p;
    SchemaFlags flags;
    UpgradeFireTable(p.db, flags);
    EXPECT_TRUE(flags.m_bUpgraded);
    EXPECT_FALSE(TableExists(p.db, QStringLiteral("Fire")));
}

TEST(UpgradeOldFireTable, EmptyTableIsWidened)
{
    Project p;
    MakeOldFire(p.db, {QStringLiteral("CHAR(8)"), true});
    SchemaFlags flags;
    UpgradeFireTable(p.db, flags);
    EXPECT_TRUE(flags.m_bUpgraded);
    EXPECT_EQ(Column(p.db, QStringLiteral("FireNumber")).size, 12);
    EXPECT_EQ(Count(p.db, QStringLiteral("Fire")), 0);
}

TEST(UpgradeOldFireTable, FailedWideningLeavesTheTableWholeAndIsDoneAtTheNextOpen)
{
    Project p;
    MakeOldFire(p.db);
    FillOldFire(p.db, 300);
    const auto rowsBefore = FiresByID(p.db);
    // Writing one row's number fails midway; the rows before it stay written.
    p.db.ExecuteSQL(QStringLiteral("CREATE TRIGGER fail_numbers BEFORE UPDATE OF FireNumber ON Fire "
                                   "WHEN NEW.FireID = %1 BEGIN SELECT RAISE(FAIL, 'disk full'); END")
                        .arg(OldFireID(150)),
                    {});

    SchemaFlags first;
    // The trigger waits for FireID 150 * 919 % 1000 + 1 = 851. That row has no number, as 150 % 10
    // is 0, so the failure comes only if the widening also writes rows whose number is missing.
    UpgradeFireTable(p.db, first);

    // The flag is up despite the failure, since the site columns were added.
    EXPECT_TRUE(first.m_bUpgraded);
    EXPECT_FALSE(p.db.InTransaction());
    EXPECT_EQ(Column(p.db, QStringLiteral("FireNumber")).size, 10);
    EXPECT_EQ(FiresByID(p.db), rowsBefore);
    for (const QString& name : kSiteColumns)
        EXPECT_EQ(Column(p.db, name).name, name); // the additions stand on their own

    p.db.ExecuteSQL(QStringLiteral("DROP TRIGGER fail_numbers"), {});
    // A fresh flag object, so the result belongs to the second run alone. The site columns are
    // already there by now, which leaves the widening as the reason for the flag.
    SchemaFlags second;
    UpgradeFireTable(p.db, second);

    EXPECT_TRUE(second.m_bUpgraded);
    EXPECT_EQ(Column(p.db, QStringLiteral("FireNumber")).size, 12);
    ExpectNumbersTrimmedOnTheirRows(p.db, 300);
}

} // namespace
