// Cause code writes on a project made in the test.
#include "climatology/clim_fixture.h"

#include "database/CDOICauseSet.h"
#include "database/CStatCauseSet.h"
#include "fireanalysis/CauseCodes.h"

#include <gtest/gtest.h>

namespace {

using climtest::Project;

TEST(CauseCodes, LowestFreeCode)
{
    const struct
    {
        // A gap is filled before the list is extended: 1, 2, 4 gives 3, and 2, 3 gives 1. Only an
        // unbroken run from 1 goes on past its end, as 1 to 9 gives 10.
        std::vector<long> codes;
        long next;
    } cases[] = {{{1, 2, 4}, 3}, {{}, 1}, {{2, 3}, 1}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 10}, {{1, 3}, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(LowestFreeCode(c.codes), c.next) << c.codes.size();
}

TEST(CauseCodes, NewDoiCodeTakesTheFreeSpecificCause)
{
    Project p;
    // Clears general cause 10, so the specific causes start at 1 whatever the project came with.
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [refDOICause] WHERE [GeneralCause] >= 10"));
    CDOICauseSet set(p.db());
    set.m_strSort = QStringLiteral("[GeneralCause],[SpecificCause]");
    set.Open();
    EXPECT_EQ(AddDoiCauseCode(set), 1);
    p.Insert("refDOICause", {{"GeneralCause", 10}, {"SpecificCause", 3}, {"Abbr", QStringLiteral("USER")}});
    // The row with specific cause 3 was inserted outside this set. Once read again, 1 and 3 are
    // taken and 2 is free.
    set.Requery();
    EXPECT_EQ(AddDoiCauseCode(set), 2);
    CDOICauseSet check(p.db());
    check.m_strFilter = QStringLiteral("[GeneralCause] = 10 AND [SpecificCause] = 2");
    check.Open();
    ASSERT_FALSE(check.IsEOF());
    EXPECT_EQ(check.m_Abbr, QStringLiteral("USER"));
}

TEST(CauseCodes, NewStatisticalCodeAndDelete)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [refFStatisticalCause] WHERE [StatisticalCause] > 9"));
    CStatCauseSet set(p.db());
    set.Open();
    // Also serves as a row number below: rows count from 0, so the row added after this many
    // others has exactly this number.
    const long before = set.GetRecordCount();
    EXPECT_EQ(AddStatCauseCode(set), 10);
    EXPECT_EQ(set.GetRecordCount(), before + 1);
    // The new row is the last one as the table is read.
    DeleteCauseCodeRow(set, before);
    EXPECT_EQ(set.GetRecordCount(), before);
    CStatCauseSet check(p.db());
    check.m_strFilter = QStringLiteral("[StatisticalCause] = 10");
    check.Open();
    EXPECT_TRUE(check.IsEOF());
}

} // namespace
