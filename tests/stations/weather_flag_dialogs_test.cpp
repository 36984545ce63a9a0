/*
 * Drives three weather flag dialogs by calling their handlers directly, without showing them. Each
 * test builds a small project, lets OnInitDialog fill the lists, sets the widgets and calls the
 * handler that a user's action would reach. Results are read back from the database and from the
 * prompt, which records every message in order. An answer has to be given to the prompt before
 * OnApply, because the question is asked inside that call.
 */
#include "climatology/clim_fixture.h"

#include "stations/ui/CDailyObsDialog.h"
#include "stations/ui/CFillSnowflagDlg.h"
#include "stations/ui/CSnowFlagDlg.h"

#include <QComboBox>
#include <QLineEdit>

using climtest::Project;

namespace {

// Station 100001 has a catalogue row and weather in 2003 and 2005; 100002 has weather alone, so
// the tests can tell a list built from both sources from one built from the catalogue.
struct FlagProject : Project
{
    FlagProject()
    {
        Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
        Daily(QStringLiteral("100001"), 2003, 3, 20, 50, 40);
        Daily(QStringLiteral("100001"), 2005, 7, 1, 80, 20);
        Daily(QStringLiteral("100002"), 2004, 7, 1, 80, 20); // not catalogued
    }
};

} // namespace

TEST(SnowFlagDialog, ListsStationsSetsYearsAndClampsDays)
{
    FlagProject p;
    CSnowFlagDlg dlg(nullptr, p.db());
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.m_station->count(), 2);
    EXPECT_EQ(dlg.m_station->itemText(0), QStringLiteral("100001 - Ridge"));
    EXPECT_EQ(dlg.m_station->itemText(1), QStringLiteral("100002 - "));

    dlg.m_station->setCurrentIndex(0);
    dlg.OnSelchangeStation();
    // The years come from the station's own observations, so the 2004 row of 100002 plays no part.
    EXPECT_EQ(dlg.m_firstYear->text(), QStringLiteral("2003"));
    EXPECT_EQ(dlg.m_lastYear->text(), QStringLiteral("2005"));

    dlg.m_endMonth->setCurrentIndex(1); // February
    dlg.OnSelchangeMonth(false);
    EXPECT_EQ(dlg.m_endDay->text(), QStringLiteral("28"));

    // Value 1 over March .. February 28: March 20 2003 only; answered No first.
    dlg.m_value->setCurrentIndex(1);
    dlg.m_startMonth->setCurrentIndex(2);
    p.prompt.Answer(IDNO);
    dlg.OnApply();
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE SnowFlag = 1"), {}).toInt(), 0);
    p.prompt.Answer(IDYES);
    dlg.OnApply();
    // The record keeps growing over both calls: entry 0 is the question answered No, entry 1 the
    // same question answered Yes, entry 2 the result.
    ASSERT_EQ(p.prompt.m_shown.size(), 3u);
    EXPECT_EQ(p.prompt.m_shown[0].text,
              QStringLiteral("Set SnowFlag = 1 for Station 100001 - Ridge for Years 2003 through 2005, "
                             "from March 1 through February 28?"));
    // Both rows of the station count: March 20 lies in the start month after day 1, and July 1
    // lies in a month after March in a window that runs across the year end.
    EXPECT_EQ(p.prompt.m_shown[2].text,
              QStringLiteral("Updated SnowFlag to 1 for 2 records. All stored calculated Dead Fuel "
                             "Moistures and Fuel Temperatures for station 100001 - Ridge have been "
                             "cleared and set to NULL."));
}

TEST(FillSnowFlagDialog, ReportsWhenNothingChanged)
{
    FlagProject p;
    CFillSnowflagDlg dlg(nullptr, p.db());
    dlg.OnInitDialog();
    dlg.OnApply(); // no station: nothing asked
    EXPECT_TRUE(p.prompt.m_shown.empty());
    dlg.m_station->setCurrentIndex(0);
    p.prompt.Answer(IDYES);
    dlg.OnApply();
    // The first entry is the question, the second the outcome.
    ASSERT_EQ(p.prompt.m_shown.size(), 2u);
    EXPECT_EQ(p.prompt.m_shown[1].text,
              QStringLiteral("No records updated or changed for station 100001 - Ridge."));
}

TEST(DailyObsDialog, ShowsTheStationsHourAndAppliesAnother)
{
    FlagProject p;
    CDailyObsDialog dlg(nullptr, p.db());
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_station->currentText(), QStringLiteral("100001 - Ridge"));
    EXPECT_EQ(dlg.m_hour->currentText(), QStringLiteral("13"));

    dlg.m_hour->setCurrentIndex(0); // 12
    dlg.OnApply();
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT RegSchedObs FROM WxStation WHERE StationID = '100001'"), {})
                  .toInt(),
              12);
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("Set DailyObs complete for station 100001 - Ridge"));

    // A station with weather but no catalogue row keeps the hour shown.
    dlg.m_station->setCurrentIndex(1);
    // There is no stored hour to load for 100002, so the list still shows the 12 chosen for the
    // station before.
    dlg.OnSelchangeStation();
    EXPECT_EQ(dlg.m_hour->currentText(), QStringLiteral("12"));
    dlg.OnApply();
    // Applying an hour updates an existing catalogue row but must not insert one.
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM WxStation"), {}).toInt(), 1);

    // Without a connection the lists stay empty.
    CDailyObsDialog none(nullptr, nullptr);
    none.OnInitDialog();
    EXPECT_EQ(none.m_station->count(), 0);
}
