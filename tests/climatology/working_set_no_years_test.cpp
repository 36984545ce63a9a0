// A working set whose station gives no years (an NFDRS 2016 fuel model
// without complete hourly records) is refused with the reason, not only with
// a start year the user never blanked.

#include "shell/WorkingSetForm.h"

#include <gtest/gtest.h>

namespace {

// The form as the project window reads it after the data years were found:
// no years, so both boxes 0 and the range 0 to 0.
WorkingSetCheck FormWithoutYears(std::vector<WorkingSetCheck::Station> stations)
{
    WorkingSetCheck f;
    f.entryIndex = 0;
    f.startYear = QStringLiteral("0");
    f.endYear = QStringLiteral("0");
    f.yearLower = 0;
    f.yearUpper = 0;
    f.periodIndex = 0;
    f.startMonthIndex = 5;
    f.endMonthIndex = 8;
    f.startDay = QStringLiteral("1");
    f.endDay = QStringLiteral("30");
    f.stations = std::move(stations);
    return f;
}

WorkingSetCheck::Station StationOn(const char* id, const char* model)
{
    return {QLatin1String(id), QStringLiteral("Ridge"), QLatin1String(model), QStringLiteral("1"),
            QStringLiteral("2")};
}

} // namespace

TEST(WorkingSetNoYears, TheRefusalSaysWhyThereAreNoYears)
{
    struct Case
    {
        std::vector<WorkingSetCheck::Station> stations;
        std::vector<const char*> said; // besides the start year's own words
    };
    const Case cases[] = {
        {{StationOn("123456", "V - Grass")},
         {"Station 123456 is on NFDRS 2016 fuel model V", "complete hourly weather records",
          "Import its hourly weather"}},
        {{StationOn("111111", "G - Short-Needle (Heavy Dead)"), StationOn("222222", "Y - Timber")},
         {"a station of the SIG on one of them has none", "choose an NFDRS 1978/1988 fuel model"}},
        {{StationOn("123456", "G - Short-Needle (Heavy Dead)")}, {"no weather data years"}},
    };
    for (const Case& c : cases) {
        const QString message = ValidateWorkingSet(FormWithoutYears(c.stations));
        EXPECT_TRUE(message.startsWith(QStringLiteral("ERROR: Start year can not zero or blank.\n\n")))
            << message.toStdString();
        for (const char* words : c.said)
            EXPECT_TRUE(message.contains(QLatin1String(words))) << words << "\n" << message.toStdString();
    }
}
