/*
 * Drives the fire query sheet without a user and checks which of its pages write to the database,
 * which tab it opens on and what filter it builds. The fixture gives one station a region in each
 * of two agencies, and the tests build a sheet for that station, change its lists in code and end
 * it with accept or reject. Whether a page has been shown matters throughout, because accept
 * stores only the pages that were.
 */
#include "climatology/clim_fixture.h"

#include "stations/ui/CYearsPage.h"
#include "stations/ui/CFireQuerySheet.h"

#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <vector>

using climtest::Project;

namespace {

class FireQuerySheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* t : {"vtlFireAssociations", "FireSubunits", "FireUnits", "FireRegions",
                              "FireAgency"})
            p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(t)));
        p.Insert("FireAgency", {{"AgencyID", 1}, {"Name", QStringLiteral("BLM")}});
        p.Insert("FireAgency", {{"AgencyID", 2}, {"Name", QStringLiteral("USFS")}});
        p.Insert("FireRegions", {{"RegionID", 10}, {"AgencyID", 1}, {"Name", QStringLiteral("North")}});
        p.Insert("FireRegions", {{"RegionID", 20}, {"AgencyID", 2}, {"Name", QStringLiteral("West")}});
        p.Insert("FireUnits", {{"UnitID", 100}, {"RegionID", 10}, {"Name", QStringLiteral("Twin")}});
        FireAgencySelection blm;
        blm.regions = {10};
        SaveFireAssociations(p.db(), QStringLiteral("123456"), 1, blm);
        FireAgencySelection usfs;
        usfs.regions = {20};
        SaveFireAssociations(p.db(), QStringLiteral("123456"), 2, usfs);
    }
    // Counts the station's stored associations for one agency directly in the table, so the result
    // does not depend on what the sheet's lists show.
    int Rows(int agency)
    {
        return p.db()
            ->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlFireAssociations] WHERE "
                                        "[SIG/Station] = '123456' AND [AgencyID] = ?"),
                         {agency})
            .toInt();
    }
    Project p;
};

TEST_F(FireQuerySheet, OnlyShownPagesSave)
{
    int start = 1990, end = 2000;
    CFireQuerySheet sheet(QStringLiteral("Set"), nullptr, p.db(), QStringLiteral("123456"), &start,
                          &end, nullptr);
    ASSERT_EQ(sheet.m_pages.size(), 2u);
    ASSERT_NE(sheet.m_pYearsPage, nullptr);
    // One tab for each of the two agencies and one for the years.
    EXPECT_EQ(sheet.m_pTabs->count(), 3);
    sheet.show(); // shows the first agency's page only
    CFireQueryPage* blm = sheet.m_pages[0];
    ASSERT_TRUE(blm->WasShown());
    EXPECT_FALSE(sheet.m_pages[1]->WasShown());
    ASSERT_EQ(blm->m_regions->count(), 1);
    EXPECT_TRUE(blm->m_regions->item(0)->isSelected());
    ASSERT_EQ(blm->m_units->count(), 1); // the selected region's units are listed
    // Choosing the unit narrows the stored row from the whole region 10 to unit 100. The count
    // therefore stays at 1 after accept, and only the UnitID read below proves that the page was
    // saved.
    blm->m_units->item(0)->setSelected(true);
    sheet.m_pYearsPage->m_spinEnd->setValue(2005); // never shown: not stored
    sheet.accept();
    EXPECT_EQ(Rows(1), 1);
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT [UnitID] FROM [vtlFireAssociations] "
                                                "WHERE [AgencyID] = 1"), {}).toInt(), 100);
    EXPECT_EQ(Rows(2), 1); // never shown: untouched
    // The sheet got a pointer to this variable and could have written 2005 through it.
    EXPECT_EQ(end, 2000);
}

// The sheet opens on the tab of the first agency the station has chosen
// regions, units or subunits of, not on the first agency's tab.
TEST_F(FireQuerySheet, OpensOnTheFirstAgencyWithAChoice)
{
    const struct
    {
        const char* chosen;
        std::vector<long> agenciesKept; // whose associations stay
        int tab;
    } cases[] = {
        {"both agencies", {1, 2}, 0},
        {"the second agency only", {2}, 1},
        {"none", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // The fixture is filled again for each case because the case before may have deleted
        // associations. SetUp empties the tables first, so it can run more than once in a test.
        SetUp();
        // Saving an empty selection removes the agency's rows. For the second case agency 1 is not
        // in the kept list and loses its region, which leaves agency 2 as the first with a choice,
        // on tab 1.
        for (const long agency : {1L, 2L})
            if (std::find(c.agenciesKept.begin(), c.agenciesKept.end(), agency) == c.agenciesKept.end())
                SaveFireAssociations(p.db(), QStringLiteral("123456"), agency, FireAgencySelection());
        int start = 1990, end = 2000;
        CFireQuerySheet sheet(QStringLiteral("Set"), nullptr, p.db(), QStringLiteral("123456"), &start,
                              &end, nullptr);
        ASSERT_EQ(sheet.m_pages.size(), 2u);
        EXPECT_EQ(sheet.m_pTabs->currentIndex(), c.tab);
        sheet.show();
        CFireQueryPage* shown = sheet.m_pages[static_cast<size_t>(c.tab)];
        EXPECT_TRUE(shown->WasShown());
        ASSERT_EQ(shown->m_regions->count(), 1);
        // In the first two cases the opened page belongs to an agency that kept its region. With
        // nothing kept the region is still listed but not selected.
        EXPECT_EQ(shown->m_regions->item(0)->isSelected(), !c.agenciesKept.empty());
        sheet.reject();
    }
}

TEST_F(FireQuerySheet, FilterFromYearsAndNoYearsPageWithoutYears)
{
    int start = 1990, end = 2000;
    CFireQuerySheet sheet(QStringLiteral("Set"), nullptr, p.db(), QStringLiteral("123456"), &start,
                          &end, nullptr);
    // The sheet has not been shown here, so the filter must not depend on shown pages as saving
    // does: regions 10 and 20 of both agencies are in it.
    EXPECT_EQ(sheet.BuildFireFilter(),
              "([RegionID] IN (10,20)) and ((Year([Discovery]) >= 1990 and Year([Discovery]) <= "
              "2000))");
    // Null year pointers leave out the years page, so just the two agency tabs remain. The key
    // also shows that the sheet drops the "SIG - " prefix from the text it is given.
    CFireQuerySheet noYears(QStringLiteral("Set"), nullptr, p.db(), QStringLiteral("SIG - x"),
                            nullptr, nullptr, nullptr);
    EXPECT_EQ(noYears.m_pYearsPage, nullptr);
    EXPECT_EQ(noYears.m_pTabs->count(), 2);
    EXPECT_EQ(noYears.m_strKey, "x");
}

} // namespace
