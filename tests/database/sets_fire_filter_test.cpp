// Selecting the fires of a working set: association, date and cause clauses
// as text, and what they select on a small fire table.

#include "sets_fixture.h"

#include "database/CFireAssocSet.h"
#include "database/CFiresSet.h"
#include "database/CVantrelSet.h"
#include "database/FireCauses.h"

#include <QStringList>

namespace {

// Limits years and days separately, so a fire must fall inside June 1 to September 30 of its own
// year. Months strictly between 6 and 9 pass whole, and the two edge months are cut by day. The
// text must match the generated filter character for character, because the tests compare strings,
// and it has to agree with the dates that Ws sets.
const char* const kWindow =
    "(Year([Discovery]) >= 1990 and Year([Discovery]) <= 2010) and ((Month([Discovery]) > 6 and "
    "Month([Discovery]) < 9) or (Month([Discovery]) = 6 and Day([Discovery]) >= 1) or "
    "(Month([Discovery]) = 9 and Day([Discovery]) <= 30))";

// Human with every cause: every fire that is not lightning.
const char* const kEveryHumanClause = " and ([StatisticalCause] IS NULL OR [StatisticalCause] <> 1)";

// Each test gets a fresh instance, with newly filled tables. A test names a key through Ws, hands
// the result to a CFiresSet, then compares the filter text and, through Numbers, the fires that
// the filter selects. Changing one row in SetUp can therefore alter the expected lists of several
// tests.
class FireFilter : public ::testing::Test
{
protected:
    // Association rows are key, agency, region, unit, subunit, and {} stores NULL. The expected
    // filters take only the narrowest filled column of a row, so (1, 3, 5, 12) yields subunit 12
    // and not region 3 or agency 1.
    void SetUp() override
    {
        // The tables must exist before the inserts below can run.
        CreateFireTables(fx);

        // Station 123456: a subunit, a whole region and a whole unit.
        Assoc("123456", 1, 3, 5, 12);
        // F03 has unit 7 but region 8 and agency 2, so it is selected only if this row is matched
        // by unit alone, without its region 4 or agency 1.
        Assoc("123456", 2, 3, {}, {});
        Assoc("123456", 1, 4, 7, {});
        Assoc("O'Brien", 1, 9, {}, {});
        // No fire has unit 999, so this key has an association but an empty selection.
        Assoc("555555", 1, 4, 999, {});
        Assoc("Whole", 2, {}, {}, {}); // a whole agency
        Assoc("Whole", {}, {}, {}, {});
        // The key is present but names no area, which has to give the same result as a key with no
        // row at all.
        Assoc("Nothing", {}, {}, {}, {});

        // Columns after the date are cause, agency, region, unit, subunit. Most rows differ from
        // F01 in the one respect that decides whether a test selects them.
        Fire("F01", "2000-07-01 14:00:00", 1, 1, 3, 5, 12);
        Fire("F02", "2000-07-02 10:00:00", 3, 2, 3, {}, {}); // reported at region level
        Fire("F03", "2000-07-03 10:00:00", 6, 2, 8, 7, 14);
        Fire("F04", "2000-07-04 10:00:00", 2, 1, 8, 20, 30); // no association
        Fire("F05", "1985-07-05 10:00:00", 1, 1, 3, 5, 12);  // before the years
        Fire("F06", "2000-05-15 10:00:00", 1, 1, 3, 5, 12);  // before the window
        Fire("F07", "2000-08-01 10:00:00", 99, 1, 3, 5, 12);
        Fire("F08", "2000-08-02 10:00:00", 5, 1, 3, 5, 12);
        Fire("F09", "1950-07-10 10:00:00", 1, 1, 3, 5, 12); // all years only
        // Late on September 30 still counts, since the filter compares month and day and ignores
        // the time. F11, one hour later, is month 10 and drops out.
        Fire("F10", "2000-09-30 23:00:00", 3, 1, 3, 5, 12); // last day of the window
        Fire("F11", "2000-10-01 00:00:00", 3, 1, 3, 5, 12); // after the window
        Fire("F12", QVariant(), 1, 1, 3, 5, 12);            // no discovery date
        Fire("F13", "2001-07-01 10:00:00", 1, 1, 9, 2, 3);
    }

    void Assoc(const char* key, QVariant agency, QVariant region, QVariant unit, QVariant subunit)
    {
        // Values are bound to placeholders, so the quote in O'Brien needs no escaping here.
        fx.Exec(QStringLiteral("INSERT INTO [vtlFireAssociations] VALUES (?,?,?,?,?)"),
                {QString::fromUtf8(key), agency, region, unit, subunit});
    }

    void Fire(const char* number, QVariant discovery, int cause, QVariant agency, QVariant region,
              QVariant unit, QVariant subunit)
    {
        fx.Exec(
            QStringLiteral("INSERT INTO [Fires] ([FireNumber],[Discovery],[StatisticalCause],"
                           "[AgencyID],[RegionID],[UnitID],[SubunitID]) VALUES (?,?,?,?,?,?,?)"),
            {QString::fromUtf8(number), discovery, cause, agency, region, unit, subunit});
    }

    // The working set of a SIG or station over 1990 to 2010, June 1 to
    // September 30.
    const CVantrelSet* Ws(const char* sigStation)
    {
        // Fills the fixture's single working set and returns a pointer to it, so a later call
        // changes what an earlier pointer shows. The fixture keeps ownership.
        m_ws.m_SIGStation = QString::fromUtf8(sigStation);
        m_ws.m_StartYear = 1990;
        m_ws.m_EndYear = 2010;
        m_ws.m_StartMonth = QStringLiteral("June");
        m_ws.m_StartDay = 1;
        m_ws.m_EndMonth = QStringLiteral("September");
        m_ws.m_EndDay = 30;
        return &m_ws;
    }

    static QString Numbers(CFiresSet& rs)
    {
        // Joins the fire numbers in record order, so comparisons check sorting as well as
        // selection. An empty set gives an empty string. The loop leaves the set at its end, so a
        // second call without reopening would also return an empty string.
        QStringList numbers;
        for (; !rs.IsEOF(); rs.MoveNext())
            numbers << rs.m_FireNumber;
        return numbers.join(QLatin1Char(' '));
    }

    // Must stay declared before m_ws, whose initializer calls fx.db(). Members are built in
    // declaration order and destroyed in reverse.
    SetsDb fx;
    CVantrelSet m_ws{fx.db()};
};

TEST_F(FireFilter, AssociationAndDateClausesAsText)
{
    CFiresSet rs(fx.db());
    rs.Open();
    // The three rows of this key each fill a different column, so all three IN lists appear,
    // ordered subunit, unit, region whatever the order of the rows.
    ASSERT_TRUE(rs.OpenForWorkingSet(Ws("123456"), FireCauseChoice::All()));
    EXPECT_EQ(rs.m_strFilter,
              QStringLiteral("([SubunitID] IN (12) or [UnitID] IN (7) or [RegionID] IN (3)) and (%1)")
                  .arg(QLatin1String(kWindow)));
    EXPECT_EQ(rs.m_strSort, QStringLiteral("[Discovery]"));
}

// Each clause starts with " and " because it is appended directly to the association and date
// text, and it is empty when causes are not restricted.
struct CauseCase
{
    FireCauseChoice causes;
    const char* clause; // what follows the association and date clauses
    const char* fires;  // selected, in discovery order
};

TEST_F(FireFilter, CauseClausesAsTextAndSelection)
{
    // Bit n of the human flags stands for cause n + 1. Flags 0, bit 0 alone, and 1022 (bits 1 to
    // 9) all give the clause for every human cause. Other flags produce two branches, because
    // agencies 2 to 5 number causes differently: bits 4 and 6 mean codes 5 and 7 elsewhere but 4
    // and 5 there. IFNULL puts a fire without an agency in the first branch. Smoking picks one
    // fire from each branch, F10 and F02.
    const CauseCase cases[] = {
        {FireCauseChoice::All(), "", "F01 F02 F03 F07 F08 F10"},
        {FireCauseChoice::Lightning(), " and [StatisticalCause] = 1", "F01"},
        {FireCauseChoice::Human(0), kEveryHumanClause, "F02 F03 F07 F08 F10"},
        {FireCauseChoice::Human(1), kEveryHumanClause, "F02 F03 F07 F08 F10"},
        {FireCauseChoice::Human(1022), kEveryHumanClause, "F02 F03 F07 F08 F10"},
        // Smoking: cause 3 in both numberings; code 99 is no cause chosen.
        {FireCauseChoice::Human(1u << 2),
         " and (((IFNULL([AgencyID],0) < 2 OR [AgencyID] > 5) AND ([StatisticalCause] = 3)) OR "
         "([AgencyID] >= 2 AND [AgencyID] <= 5 AND ([StatisticalCause] = 3)))",
         "F02 F10"},
        // Equipment: cause 2 is code 6 of the agencies 2 to 5.
        {FireCauseChoice::Human(1u << 1),
         " and (((IFNULL([AgencyID],0) < 2 OR [AgencyID] > 5) AND ([StatisticalCause] = 2)) OR "
         "([AgencyID] >= 2 AND [AgencyID] <= 5 AND ([StatisticalCause] = 6)))",
         "F03"},
        // Debris burning and arson; bit 19 is cause 20 for everyone.
        {FireCauseChoice::Human((1u << 4) | (1u << 6) | (1u << 19)),
         " and (((IFNULL([AgencyID],0) < 2 OR [AgencyID] > 5) AND ([StatisticalCause] = 5 OR "
         "[StatisticalCause] = 7 OR [StatisticalCause] = 20)) OR ([AgencyID] >= 2 AND [AgencyID] <= 5 AND "
         "([StatisticalCause] = 4 OR [StatisticalCause] = 5 OR [StatisticalCause] = 20)))",
         "F08"},
    };
    // The area and date part is the same in every case, so a mismatch below points to the cause
    // clause.
    const QString base =
        QStringLiteral("([SubunitID] IN (12) or [UnitID] IN (7) or [RegionID] IN (3)) and (%1)")
            .arg(QLatin1String(kWindow));
    for (const CauseCase& c : cases) {
        // Names the failing case in the output, since all cases share the same assertions.
        SCOPED_TRACE(testing::Message() << "causeType " << c.causes.StoredType() << " flags " << c.causes.HumanFlags());
        CFiresSet rs(fx.db());
        rs.Open();
        ASSERT_TRUE(rs.OpenForWorkingSet(Ws("123456"), c.causes));
        EXPECT_EQ(rs.m_strFilter, base + QString::fromUtf8(c.clause));
        EXPECT_EQ(Numbers(rs), QString::fromUtf8(c.fires));
    }
}

TEST_F(FireFilter, SigEntryLooksUpItsBareNameQuoteIncluded)
{
    // The table stores the key as O'Brien, so a match requires dropping the "SIG - " prefix and
    // handling the quote in the lookup.
    CFiresSet rs(fx.db());
    rs.Open();
    ASSERT_TRUE(rs.OpenForWorkingSet(Ws("SIG - O'Brien"), FireCauseChoice::All()));
    EXPECT_TRUE(rs.m_strFilter.startsWith(QStringLiteral("([RegionID] IN (9)) and (")));
    EXPECT_EQ(Numbers(rs), QStringLiteral("F13"));

    CFiresSet all(fx.db());
    all.Open();
    ASSERT_TRUE(all.OpenForWorkingSetAllYears(Ws("SIG - O'Brien")));
    EXPECT_EQ(Numbers(all), QStringLiteral("F13"));
}

TEST_F(FireFilter, NoAssociationsLeavesTheSetUntouched)
{
    // Three ways to have no usable association: a station without rows, a row with every ID null,
    // and a SIG name without rows.
    for (const char* key : {"999999", "Nothing", "SIG - Unknown"}) {
        SCOPED_TRACE(key);
        CFiresSet rs(fx.db());
        // Set before Open, so the set holds just F04. Any change to the filter, the sort or the
        // current record by the two failing calls would show in the checks that follow.
        rs.m_strFilter = QStringLiteral("[FireNumber] = 'F04'");
        rs.m_strSort = QStringLiteral("[FireName]");
        rs.Open();
        EXPECT_FALSE(rs.OpenForWorkingSet(Ws(key), FireCauseChoice::All()));
        EXPECT_FALSE(rs.OpenForWorkingSetAllYears(Ws(key)));
        EXPECT_EQ(rs.m_strFilter, QStringLiteral("[FireNumber] = 'F04'"));
        EXPECT_EQ(rs.m_strSort, QStringLiteral("[FireName]"));
        EXPECT_EQ(Numbers(rs), QStringLiteral("F04"));
    }
}

TEST_F(FireFilter, NoFireInTheWindowGivesFalseWithTheSetOpenAndEmpty)
{
    CFiresSet rs(fx.db());
    rs.Open();
    // False here means that no fire matched, not that associations were lacking. Unlike in the
    // previous test, the new filter is in place afterwards.
    EXPECT_FALSE(rs.OpenForWorkingSet(Ws("555555"), FireCauseChoice::All()));
    EXPECT_TRUE(rs.IsOpen());
    // A recordset with no records reports both ends at once.
    EXPECT_TRUE(rs.IsBOF() && rs.IsEOF());
    EXPECT_EQ(rs.m_strFilter,
              QStringLiteral("([UnitID] IN (999)) and (%1)").arg(QLatin1String(kWindow)));
}

TEST_F(FireFilter, AllYearsKeepsTheWindowAndDropsTheYearsAndCauses)
{
    CFiresSet rs(fx.db()); // not opened first: the operation opens it
    ASSERT_TRUE(rs.OpenForWorkingSetAllYears(Ws("123456")));
    EXPECT_EQ(rs.m_strFilter,
              QStringLiteral("([SubunitID] IN (12) or [UnitID] IN (7) or [RegionID] IN (3)) and ("
                             "(Year([Discovery]) >= 1900 and Year([Discovery]) <= 3000) and "
                             "((Month([Discovery]) > 6 and Month([Discovery]) < 9) or "
                             "(Month([Discovery]) = 6 and Day([Discovery]) >= 1) or "
                             "(Month([Discovery]) = 9 and Day([Discovery]) <= 30)))"));
    // F09 (1950) and F05 (1985) join the selection and lead it in discovery order. F06 and F11
    // stay out by month, and F12 has no date to compare.
    EXPECT_EQ(Numbers(rs), QStringLiteral("F09 F05 F01 F02 F03 F07 F08 F10"));
}

TEST_F(FireFilter, AgencyRowStandsForItsAgencyAndEmptyRowsAreSkipped)
{
    CFiresSet rs(fx.db());
    rs.Open();
    ASSERT_TRUE(rs.OpenForWorkingSet(Ws("SIG - Whole"), FireCauseChoice::All()));
    // The second row under this key has only nulls and adds nothing to the list. F02 and F03 are
    // the fires of agency 2.
    EXPECT_TRUE(rs.m_strFilter.startsWith(QStringLiteral("([AgencyID] IN (2)) and (")));
    EXPECT_EQ(Numbers(rs), QStringLiteral("F02 F03"));
}

TEST_F(FireFilter, RegionRowReadsBackWithNullUnitAndSubunit)
{
    CFireAssocSet rs(fx.db());
    // The quote is doubled because this filter is SQL text, not a bound value.
    rs.m_strFilter = QStringLiteral("[SIG/Station] = 'O''Brien'");
    rs.Open();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_RegionID, 9);
    // Null is tracked per field and asked for by the member's address, so the null state is
    // checked separately from the value.
    EXPECT_FALSE(rs.IsFieldNull(&rs.m_RegionID));
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_UnitID));
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_SubunitID));
}

} // namespace

namespace {

// A unit per county: thousands of rows still make one query that runs.
TEST_F(FireFilter, ThousandsOfAssociationsSelectTheSameFires)
{
    // One transaction around the 5000 inserts avoids a commit for each row.
    fx.db()->BeginTrans();
    for (int unit = 1000; unit < 6000; ++unit)
        Assoc("Many", 3, 100, unit, {});
    fx.db()->CommitTrans();
    // None of the units 1000 to 5999 has a fire, so these two rows make the whole selection: unit
    // 7 gives F03 and subunit 12 gives the rest. F02 is missing, unlike for station 123456,
    // because no row here covers region 3 as a whole.
    Assoc("Many", 1, 4, 7, {});
    Assoc("Many", 1, 3, 5, 12);
    CFiresSet rs(fx.db());
    ASSERT_TRUE(rs.OpenForWorkingSet(Ws("Many"), FireCauseChoice::All()));
    EXPECT_EQ(Numbers(rs), QStringLiteral("F01 F03 F07 F08 F10"));
}

} // namespace
