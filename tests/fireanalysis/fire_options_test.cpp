/*
 * Checks that OpenFireOptions stores one default row for a site that has none, and that later
 * calls return that row without adding another or resetting edited values.
 */
#include "climatology/clim_fixture.h"

#include "database/CFireOptionsSet.h"
#include "fireanalysis/FireOptions.h"

#include <gtest/gtest.h>

using climtest::Project;

TEST(FireOptions, ASiteWithoutOptionsGetsTheDefaultRowOnce)
{
    Project p;
    // The apostrophe would end a quoted SQL literal early, so a key pasted unescaped into a
    // statement fails here.
    const QString site = QStringLiteral("O'Hara SIG");
    const auto rows = [&](const QString& key) {
        return p.db()
            ->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlFireOptions] WHERE [SIG/Station] = ?"), {key})
            .toInt();
    };
    {
        const auto o = OpenFireOptions(p.db(), site);
        ASSERT_FALSE(o->IsEOF());
        EXPECT_EQ(o->m_SIGStation, site);
        // The mask 1022 is 1024 - 2: bits 1 to 9, causes 2 to 10, with lightning's bit 0 clear.
        EXPECT_EQ(std::vector<long>({o->m_Lightning, o->m_Human, o->m_All, o->m_Cumulative, o->m_Probability,
                                     o->m_Both, o->m_LFAcres, o->m_MFDFires, o->m_CauseFlag, long(o->m_VarID),
                                     o->m_Conditional}),
                  std::vector<long>({0, 0, 1, 0, 0, 1, 10, 5, 1022, 1, 1}));
    }
    OpenFireOptions(p.db(), site);
    EXPECT_EQ(rows(site), 1);

    // A site's own row is taken as it stands.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlFireOptions] SET [LFAcres] = 40, [Conditional] = 0 "
                                      "WHERE [SIG/Station] = ?"),
                       {site});
    // 40 and 0 differ from the defaults 10 and 1, so a reset row would show.
    const auto o = OpenFireOptions(p.db(), site);
    EXPECT_EQ(o->m_LFAcres, 40);
    EXPECT_EQ(o->m_Conditional, 0);
    EXPECT_EQ(rows(site), 1);
}
