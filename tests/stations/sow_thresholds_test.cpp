/*
 * Checks the SOW threshold and wet-flag rules at three depths: the plain value check, the two
 * dialogs over an open set, and the rows left in the database. CheckSowThresholds works on a
 * struct and returns its message as text, so it needs no project. The other tests build a Project,
 * open a set for one station, and then read the table back, because a dialog can show a value that
 * was never stored. A set is opened before the dialog that is given its pointer, and outlives it.
 */
#include "climatology/clim_fixture.h"

#include "database/CSowOptionsSet.h"
#include "database/CSowThresholdsSet.h"
#include "database/CWxSet.h"
#include "shell/MainViewCommands.h"
#include "stations/SowThresholds.h"
#include "stations/ui/CSowThresholdsDlg.h"
#include "stations/ui/CSowWetFlagOptionsDlg.h"

#include <QLineEdit>
#include <QRadioButton>

#include <functional>

using climtest::Project;

TEST(SowThresholdChecks, TheFirstFailingCheckWins)
{
    struct Case
    {
        std::function<void(SowThresholdValues&)> change;
        const char* message; // empty: passes
    };
    // Cases with two bad values fix the order of the checks: clear and scattered both 0 report
    // clear alone. Equal values count as out of order. With the default clear of 85, scattered 85
    // is refused and 84 passes; a 24 hour amount of 0.5 is refused and 0.51 passes.
    const Case cases[] = {
        {[](SowThresholdValues&) {}, ""},
        {[](SowThresholdValues& v) { v.clear = 0; v.scattered = 0; }, "Error: PCNT_Clear must be from 1..100"},
        {[](SowThresholdValues& v) { v.clear = 101; }, "Error: PCNT_Clear must be from 1..100"},
        {[](SowThresholdValues& v) { v.scattered = 0; }, "Error: PCNT_Scattered must be from 1..100"},
        {[](SowThresholdValues& v) { v.broken = 101; }, "Error: PCNT_Broken must be from 1..100"},
        {[](SowThresholdValues& v) { v.scattered = 85; },
         "Error: PCNT_Clear, PCNT_Scattered, PCNT_Broken must be in descending order."},
        {[](SowThresholdValues& v) { v.scattered = 84; }, ""},
        {[](SowThresholdValues& v) { v.broken = 75; },
         "Error: PCNT_Clear, PCNT_Scattered, PCNT_Broken must be in descending order."},
        {[](SowThresholdValues& v) { v.drizzle = 0; v.rain = 0; }, "Error: 1HR_Drizzle must be > 0.0"},
        {[](SowThresholdValues& v) { v.rain = -1; }, "Error: 1HR_Rain must be > 0.0"},
        {[](SowThresholdValues& v) { v.showers = 0; }, "Error: 1HR_Showers must be > 0.0"},
        {[](SowThresholdValues& v) { v.rain = 0.25; },
         "Error: 1HR_Drizzle, 1HR_Rain, 1HR_Showers must be in ascending order."},
        {[](SowThresholdValues& v) { v.dur3 = 0; }, "Error: 3HR_DUR_WetFlag must be from 1 to 3"},
        {[](SowThresholdValues& v) { v.dur3 = 4; }, "Error: 3HR_DUR_WetFlag must be from 1 to 3"},
        {[](SowThresholdValues& v) { v.dur24 = 3; },
         "Error: 24HR_DUR_WetFlag must be from 3HR_DUR_WetFlag to 24"},
        {[](SowThresholdValues& v) { v.dur24 = 25; },
         "Error: 24HR_DUR_WetFlag must be from 3HR_DUR_WetFlag to 24"},
        {[](SowThresholdValues& v) { v.dur24 = 4; v.amt3 = 0; }, "Error: 3HR_AMT_WetFlag must be > 0.0"},
        {[](SowThresholdValues& v) { v.amt24 = 0; v.amt3 = 0.5; }, "Error: 24HR_AMT_WetFlag must be > 0.0"},
        {[](SowThresholdValues& v) { v.amt24 = 0.5; }, "Error: 24HR_AMT_WetFlag must be > 3HR_AMT_WetFlag"},
        {[](SowThresholdValues& v) { v.amt24 = 0.51; }, ""},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A new struct for each case brings the defaults back, so a bad value from one case can't
        // hide the message expected in the next.
        SowThresholdValues v;
        c.change(v);
        EXPECT_EQ(CheckSowThresholds(v), QString::fromLatin1(c.message)) << "case " << i;
        // Several cases expect the same message, so the index is what tells them apart in a
        // failure.
        ++i;
    }
}

TEST(SowThresholdsDialog, RefusesThenWritesTheRow)
{
    Project p;
    p.Station(QStringLiteral("100001"), QStringLiteral("Ridge")); // climate class 2
    CSowThresholdsSet set(p.db());
    // No threshold row is inserted here, yet the set must come back standing on one. Its 24 hour
    // duration follows the climate class: 10 for class 2, against 8 for class 1 in the row test
    // below.
    OpenSowThresholds(set, QStringLiteral("100001"));
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_24HR_DUR_WetFlag, 10);

    CSowThresholdsDlg dlg(nullptr, &set);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_edits[0]->text(), QStringLiteral("85"));
    EXPECT_EQ(dlg.m_edits[3]->text(), QStringLiteral("0.10"));
    // Scattered now equals the 85 in Clear, which is enough to break the descending order.
    dlg.m_edits[1]->setText(QStringLiteral("85"));
    dlg.accept();
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text,
              QStringLiteral("Error: PCNT_Clear, PCNT_Scattered, PCNT_Broken must be in descending order."));
    // Rejected is also the result a dialog starts with, so this shows that the refused accept()
    // never finished.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT PCNT_Scattered FROM vtlSowThresholds WHERE "
                                                "SIG_Station = '100001'"),
                                 {})
                  .toInt(),
              75);

    // The same dialog goes on after the refusal. 80 lies below Clear's 85, and box 9 is the one
    // stored as 24HR_AMT_WetFlag.
    dlg.m_edits[1]->setText(QStringLiteral("80"));
    dlg.m_edits[9]->setText(QStringLiteral("1.25"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT PCNT_Scattered FROM vtlSowThresholds WHERE "
                                                "SIG_Station = '100001'"),
                                 {})
                  .toInt(),
              80);
    // The brackets are needed because the column name starts with a digit.
    EXPECT_DOUBLE_EQ(p.db()->QueryValue(QStringLiteral("SELECT [24HR_AMT_WetFlag] FROM vtlSowThresholds "
                                                       "WHERE SIG_Station = '100001'"),
                                        {})
                         .toDouble(),
                     1.25);
}

TEST(SowThresholdRows, TheCommandAndTheComputationMakeTheSameRow)
{
    Project p;
    p.Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
    p.Station(QStringLiteral("100002"), QStringLiteral("Mesa"));
    // With no WHERE clause both stations move to class 1. Different classes would give different
    // rows and the comparison would mean nothing.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE WxStation SET ClimateCls = 1"));
    p.Daily(QStringLiteral("100002"), 2020, 7, 1, 80, 20);

    CSowThresholdsSet made(p.db());
    OpenSowThresholds(made, QStringLiteral("100001"));
    CWxSet wx(p.db());
    wx.m_strFilter = QStringLiteral("[StationID] = '100002'");
    wx.m_strSort = QStringLiteral("[ObsDate]");
    wx.Open();
    // The row for 100002 comes from this computation over its weather; the row for 100001 came
    // from OpenSowThresholds, with no weather at all.
    wx.ComputeSrSowWetFlag();
    CSowThresholdsSet computed(p.db());
    computed.m_strFilter = QStringLiteral("[SIG_Station] = '100002'");
    computed.Open();
    ASSERT_FALSE(computed.IsEOF());
    for (CSowThresholdsSet* s : {&made, &computed}) {
        EXPECT_DOUBLE_EQ(s->m_1HR_Drizzle, 0.1);
        EXPECT_DOUBLE_EQ(s->m_1HR_Rain, 0.15);
        EXPECT_DOUBLE_EQ(s->m_1HR_Showers, 0.5);
        EXPECT_EQ(s->m_3HR_DUR_WetFlag, 2);
        EXPECT_DOUBLE_EQ(s->m_3HR_AMT_WetFlag, 0.75);
        EXPECT_EQ(s->m_24HR_DUR_WetFlag, 8);
        EXPECT_DOUBLE_EQ(s->m_24HR_AMT_WetFlag, 2.0);
    }
}

// A stored usage of 5 matches no SOW choice, so the dialog falls back to the first one and OK
// replaces the 5 with 0, although the user never touched that group. The wet flag group has valid
// values: 2 shows as never, and choosing the wet-only button stores 1.
TEST(SowOptionsDialog, UnknownUsageShowsTheFirstChoiceAndSavesZero)
{
    Project p;
    p.Insert("vtlSowOptions", {{"SIG_Station", QStringLiteral("100001")}, {"SOW_Usage", 5}, {"WetFlag_Usage", 2}});
    CSowOptionsSet set(p.db());
    set.m_strFilter = QStringLiteral("[SIG_Station] = '100001'");
    set.Open();
    CSowWetFlagOptionsDlg dlg(nullptr, &set);
    EXPECT_TRUE(dlg.m_sowMissing->isChecked());
    EXPECT_TRUE(dlg.m_wetNever->isChecked());
    dlg.m_wetOnly->setChecked(true);
    dlg.accept();
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT SOW_Usage FROM vtlSowOptions"), {}).toInt(), 0);
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT WetFlag_Usage FROM vtlSowOptions"), {}).toInt(), 1);
}
