#include "season/PercentileWeather.h"

#include <gtest/gtest.h>

#include <QStringList>

// The share of days with wind is of the weather days: none of none is no
// share, not 0%.
TEST(PercentileWeatherShare, TheShareOfNoWeatherDaysIsNoValue)
{
    struct Case
    {
        long totalDays, daysWithWind;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, "0 Weather Days, 0 Days w/Wind (NA)"},
        {4, 0, "4 Weather Days, 0 Days w/Wind (0%)"},
        {4, 3, "4 Weather Days, 3 Days w/Wind (75%)"},
    };
    for (const Case& c : cases) {
        PercentileWeather pw(nullptr, 13);
        pw.m_strVarName = QStringLiteral("ERC");
        pw.m_nTotalDays = c.totalDays;
        pw.m_nDaysWithWind = c.daysWithWind;
        pw.BuildFrequencyText();
        EXPECT_EQ(pw.m_strFreqText.split(QStringLiteral("\r\n")).value(1), QLatin1String(c.line)) << c.totalDays;
    }
}
