// A daily listing of fires names the fires that fell on days without
// weather, day by day, and places a fire of 29 February on the day that
// holds that date's weather.

#include "report_fixture.h"

#include <QRegularExpression>

using climtest::ReportProject;

namespace listing_discards {

constexpr int kTemp = 0, kRH = 4;

struct Fire
{
    const char* at;
    int cause;
};

// Station ST1 listing temperature and RH, its fires in the table.
void Listing(ReportProject& p, std::initializer_list<Fire> fires)
{
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"AgencyID", 1}});
    for (const Fire& f : fires)
        p.Insert("Fires", {{"Discovery", QLatin1String(f.at)},
                           {"TotalAcres", 1.0},
                           {"StatisticalCause", f.cause},
                           {"AgencyID", 1}});
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 0"));
    p.db()->ExecuteSQL(
        QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 1 WHERE [VarID] = 1"));
    p.db()->ExecuteSQL(
        QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 2 WHERE [VarID] = 5"));
}

QString ListingText(ReportProject& p, int cause)
{
    CClimAnalysis engine(p.db());
    if (engine.CompileWithProgress({kTemp, kRH}, p.ws.get()) != 1)
        return QStringLiteral("compile failed");
    ListingOptions o;
    o.nFireCause = cause;
    o.bFireCount = 1;
    return ReportProject::Read(engine.DailyListingReport(o, 0, 0));
}

// Weather on June 1 and 3; fires on June 1 (listed), June 2 (one of each
// cause) and June 4 (two human): the heading names each day without
// weather and its fires of the causes listed, "fire" after a count of one.
TEST(ClimDailyListing, NamesEachFireOnADayWithoutWeather)
{
    const struct
    {
        const char* name;
        int cause;
        const char* said;
    } cases[] = {
        {"all fires", 0,
         "4 fires discarded due to no/missing weather.\n"
         " 6/ 2/2003\t1 human caused fire\n"
         " 6/ 2/2003\t1 lightning caused fire\n"
         " 6/ 4/2003\t2 human caused fires\n"
         "\n"},
        {"lightning", 1,
         "1 fire discarded due to no/missing weather.\n"
         " 6/ 2/2003\t1 lightning caused fire\n"
         "\n"},
        {"human", 2,
         "3 fires discarded due to no/missing weather.\n"
         " 6/ 2/2003\t1 human caused fire\n"
         " 6/ 4/2003\t2 human caused fires\n"
         "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportProject p;
        Listing(p, {{"2003-06-04 15:00:00", 2},
                    {"2003-06-01 10:00:00", 2},
                    {"2003-06-02 11:00:00", 1},
                    {"2003-06-02 12:00:00", 3},
                    {"2003-06-04 16:00:00", 9}});
        p.Daily(QStringLiteral("ST1"), 2003, 6, 1, 70, 30);
        p.Daily(QStringLiteral("ST1"), 2003, 6, 3, 72, 28);
        p.WorkingSet(QStringLiteral("ST1"), 2003, 2003, "June", 1, "June", 30, "1");
        const QString text = ListingText(p, c.cause);
        const int at = text.indexOf(QLatin1String(c.said));
        EXPECT_GE(at, 0) << qPrintable(text);
        EXPECT_LT(at, text.indexOf(QStringLiteral("06/01/2003"))) << qPrintable(text);
    }
}

// The listing's days are those of a 365-day year: 29 February's weather is
// on the 28th's line, and so are its fires, never among those without
// weather.
TEST(ClimDailyListing, FireOfTwentyNinthFebruaryIsOnTheTwentyEighthsLine)
{
    const struct
    {
        const char* name;
        int weatherDay;
    } cases[] = {{"weather of the 29th", 29}, {"weather of the 28th", 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportProject p;
        Listing(p, {{"2004-02-29 11:00:00", 2}});
        p.Daily(QStringLiteral("ST1"), 2004, 2, c.weatherDay, 43, 53);
        p.WorkingSet(QStringLiteral("ST1"), 2004, 2004, "February", 1, "March", 31, "1");
        const QString text = ListingText(p, 0);
        EXPECT_FALSE(text.contains(QStringLiteral("discarded"))) << qPrintable(text);
        EXPECT_TRUE(
            text.contains(QRegularExpression(QStringLiteral("\n02/28/2004 .{12}\\s+1\\s*\n"))))
            << qPrintable(text);
    }
}

} // namespace listing_discards
