// The fire columns and the fire cause filter belong to the daily listing:
// the hourly listing's dialog does not show them, ticked or greyed, and its
// OK leaves the daily listing's choices of them as they were.
#include "climatology/clim_fixture.h"
#include "season/ui/typed_value_scopes.h"

#include "season/ui/CListingDialog.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/MainViewHooks.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace listingfires {

using climtest::Project;

// The hourly listing's hook answering "written" for the scope.
struct ScopedHourlyRun
{
    ScopedHourlyRun()
    {
        GetMainViewHooks().runHourlyListing = [this](QWidget*, CVantrelSet*, const std::vector<int>&,
                                                     const ListingOptions&, bool) {
            ++runs;
            return 0;
        };
    }
    ~ScopedHourlyRun() { GetMainViewHooks().runHourlyListing = nullptr; }
    int runs = 0;
};

// Every fire choice a daily listing can make, ticked.
ListingOptions AllFireColumns()
{
    ListingOptions o;
    o.bFireCount = 1;
    o.bLargeFireCount = 1;
    o.bSizeClassCount = 1;
    o.bTotalAcres = 1;
    o.nLargeFireAcres = 40;
    o.nFireCause = 2;
    return o;
}

std::vector<QWidget*> FireControls(const CListingDialog& dlg)
{
    std::vector<QWidget*> controls = {dlg.Check(1409), dlg.Check(1410), dlg.Check(1422), dlg.Check(1423),
                                      dlg.LargeFireAcres()};
    for (QAbstractButton* cause : dlg.FireCauses()->buttons())
        controls.push_back(cause);
    return controls;
}

TEST(ListingDialogFires, OnlyTheDailyListingShowsItsFireColumns)
{
    for (const int daily : {1, 0}) {
        Project p;
        const ScopedListingDefaults restore;
        theApp.m_listingDefaults = AllFireColumns();
        CListingDialog dlg(nullptr, p.ws.get(), daily);
        for (QWidget* control : FireControls(dlg)) {
            ASSERT_NE(control, nullptr);
            const std::string where = (daily ? "daily, " : "hourly, ") + control->objectName().toStdString();
            EXPECT_EQ(control->isVisibleTo(&dlg), daily == 1) << where;
        }
        // What both listings use stays in sight.
        EXPECT_TRUE(dlg.Check(1021)->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.Check(1122)->isVisibleTo(&dlg));
    }
}

TEST(ListingDialogFires, HourlyOkKeepsTheDailyFireChoices)
{
    Project p;
    const ScopedListingDefaults restore;
    theApp.m_listingDefaults = AllFireColumns();
    ScopedHourlyRun hourly;
    CListingDialog dlg(nullptr, p.ws.get(), 0);
    dlg.Button(1118)->click(); // Select All
    dlg.accept();
    ASSERT_EQ(hourly.runs, 1);
    const ListingOptions& kept = theApp.m_listingDefaults;
    const ListingOptions all = AllFireColumns();
    EXPECT_EQ(kept.bFireCount, all.bFireCount);
    EXPECT_EQ(kept.bLargeFireCount, all.bLargeFireCount);
    EXPECT_EQ(kept.bSizeClassCount, all.bSizeClassCount);
    EXPECT_EQ(kept.bTotalAcres, all.bTotalAcres);
    EXPECT_EQ(kept.nLargeFireAcres, all.nLargeFireAcres);
    EXPECT_EQ(kept.nFireCause, all.nFireCause);
}

} // namespace listingfires
