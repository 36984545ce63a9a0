#include "clim_fixture.h"

#include "climatology/CClimAnalysis.h"

#include <gtest/gtest.h>

using climtest::Project;

// A run that finds no value says for which station or SIG and which years
// and days it looked, after the message's own first line.
TEST(ClimCompileNoData, TheMessageNamesWhereAndWhen)
{
    const struct
    {
        const char* sigStation;
        const char* where;
    } cases[] = {
        {"ST1", "Station: ST1 - Alpha"},  // in the catalogue, no weather in the days
        {"ST9", "Station: ST9"},          // not in the catalogue
        {"SIG - Ridge", "SIG - Ridge"},   // a SIG whose one member has nothing then
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sigStation);
        Project p;
        p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
        p.Member(QStringLiteral("Ridge"), QStringLiteral("ST1"), 1.0);
        p.Daily(QStringLiteral("ST1"), 2002, 1, 2, 70, 30); // outside the days
        CVantrelSet& ws = p.WorkingSet(QLatin1String(c.sigStation), 2001, 2003, "June", 5, "August", 20, "7");
        CClimAnalysis engine(p.db());
        EXPECT_EQ(engine.CompileWithProgress({0}, &ws), 2);
        ASSERT_EQ(p.prompt.m_shown.size(), 1u);
        EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("Error: No valid data values found.\n\n") +
                                                QLatin1String(c.where) +
                                                QStringLiteral("\nYears: 2001 - 2003, June 5 thru August 20"));
    }
}
