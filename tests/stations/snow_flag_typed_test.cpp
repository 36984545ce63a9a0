// The years and days typed into the snow flag dialog are read once, by the
// one reader, in the user's locale; what it refuses, and years in reverse
// order, are said in words and nothing is asked or set.
#include "climatology/clim_fixture.h"

#include "stations/ui/CSnowFlagDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

#include <string>

using climtest::Project;

// Runs the whole dialog for each set of typed texts and expects exactly one message: the question
// when all are accepted, else the first refusal.
TEST(SnowFlagTyped, TypedYearsAndDaysAreReadByTheOneReader)
{
    // In de_DE the point groups digits, so 2.005 could mean 2005 or a decimal typed the other way,
    // and it is refused. 2003,0 has a zero fraction and passes as 2003. The sixth case has an
    // unclear first year and is refused for that before the order of the years is looked at.
    const struct
    {
        const char* locale;
        const char *firstYear, *lastYear, *startDay;
        const char* said; // the question, or the refusal
    } cases[] = {
        {"C", "2003", "2005", "1.5", "Start day: \"1.5\" is not a whole number."},
        {"de_DE", "2003", "2.005", "1", "Last year: \"2.005\" may be 2005 or 2,005: type one of them."},
        {"en_US", "2,003", "2005", "1", "First year: \"2,003\" may be 2003 or 2.003: type one of them."},
        {"en_US", "2003", "2005", "abc", "Start day: \"abc\" is not a number."},
        {"C", "2005", "2003", "1", "ERROR: End year can not be less then Start Year.\n\n"},
        {"de_DE", "2.005", "2003", "1", "First year: \"2.005\" may be 2005 or 2,005: type one of them."},
        {"C", "2003", "2003", "1",
         "Set SnowFlag = 1 for Station 100001 - Ridge for Years 2003 through 2003, from March 1 through "
         "December 31?"},
        {"de_DE", "2003,0", "2005", "20,0",
         "Set SnowFlag = 1 for Station 100001 - Ridge for Years 2003 through 2005, from March 20 through "
         "December 31?"},
    };
    // Keeps the current default locale for the end of the test.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.firstYear + " " + c.lastYear + " " + c.startDay);
        // Set before the dialog is built, so that all of its reading happens in the case's locale.
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        // A new project per case starts with an empty message list and no flags.
        Project p;
        p.Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
        p.Daily(QStringLiteral("100001"), 2003, 3, 20, 50, 40);
        p.Daily(QStringLiteral("100001"), 2005, 7, 1, 80, 20);
        CSnowFlagDlg dlg(nullptr, p.db());
        dlg.OnInitDialog();
        dlg.m_station->setCurrentIndex(0);
        dlg.OnSelchangeStation();
        dlg.m_value->setCurrentIndex(1);
        dlg.m_startMonth->setCurrentIndex(2); // March
        dlg.m_firstYear->setText(QLatin1String(c.firstYear));
        dlg.m_lastYear->setText(QLatin1String(c.lastYear));
        dlg.m_startDay->setText(QLatin1String(c.startDay));
        // The answer is lined up before OnApply asks. With No, even the accepted cases must leave
        // every SnowFlag unset, which the final count checks.
        p.prompt.Answer(IDNO);
        dlg.OnApply();
        ASSERT_EQ(p.prompt.m_shown.size(), 1u);
        EXPECT_EQ(p.prompt.m_shown[0].text.toStdString(), c.said);
        EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE SnowFlag = 1"), {}).toInt(), 0);
    }
    // The default locale belongs to the whole process, so later tests would otherwise read numbers
    // in the last case's locale.
    QLocale::setDefault(before);
}
