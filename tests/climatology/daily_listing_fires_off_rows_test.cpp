// A daily listing of fires says how many fires fell on days without weather,
// which no line counts.

#include "report_fixture.h"

#include <QRegularExpression>

using climtest::ReportProject;

namespace fires_off_rows {

constexpr int kTemp = 0, kRH = 4;

// Weather on three days of a December 31 to March 1 window; fires on two
// of them and on days without weather, lightning (cause 1) and human.
void WinterFires(ReportProject& p)
{
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    Transaction t(*p.db());
    p.Daily(QStringLiteral("ST1"), 2003, 1, 1, 40, 50);
    p.Daily(QStringLiteral("ST1"), 2003, 12, 31, 42, 52);
    p.Daily(QStringLiteral("ST1"), 2004, 2, 28, 43, 53);
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"AgencyID", 1}});
    struct Fire
    {
        const char* at;
        int cause;
    };
    for (const Fire& f : {Fire{"2003-01-01 10:00:00", 1}, Fire{"2004-02-29 11:00:00", 2},
                          Fire{"2003-01-15 12:00:00", 1}, Fire{"2003-02-10 12:00:00", 2},
                          Fire{"2004-01-20 15:00:00", 2}, Fire{"2004-01-20 16:00:00", 9}})
        p.Insert("Fires", {{"Discovery", QLatin1String(f.at)},
                           {"TotalAcres", 1.0},
                           {"StatisticalCause", f.cause},
                           {"AgencyID", 1}});
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 0"));
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 1 WHERE [VarID] = 1"));
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 2 WHERE [VarID] = 5"));
    t.Commit();
    p.WorkingSet(QStringLiteral("ST1"), 2003, 2004, "December", 31, "March", 1, "1");
}

// The sum of the #Fires column of a fixed-layout listing with the date
// first and #Fires right after the two variables.
int ListedFires(const QString& text)
{
    static const QRegularExpression row(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} .{12}\\s*(\\d+)\\s*$"),
                                        QRegularExpression::MultilineOption);
    int sum = 0;
    for (auto it = row.globalMatch(text); it.hasNext();)
        sum += it.next().captured(1).toInt();
    return sum;
}


// The heading says the fires that fell on days without a line, of the
// causes the listing counts; with every fire on a listed day it says none.
TEST(ClimDailyListing, SaysTheFiresOnDaysWithoutWeather)
{
    const struct
    {
        const char* name;
        int cause;
        bool lightningOnly;
        int listed;
        const char* said; // null: no such line
    } cases[] = {
        {"all fires", 0, false, 2, "4 fires discarded due to no/missing weather.\n"},
        {"lightning", 1, false, 1, "1 fire discarded due to no/missing weather.\n"},
        {"human", 2, false, 1, "3 fires discarded due to no/missing weather.\n"},
        {"every fire on a listed day", 1, true, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportProject p;
        WinterFires(p);
        if (c.lightningOnly)
            p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [Fires] WHERE [Discovery] LIKE '2003-01-15%'"));
        CClimAnalysis engine(p.db());
        ASSERT_EQ(engine.CompileWithProgress({kTemp, kRH}, p.ws.get()), 1);
        ListingOptions o;
        o.nFireCause = c.cause;
        o.bFireCount = 1;
        const QString text = ReportProject::Read(engine.DailyListingReport(o, 0, 0));
        EXPECT_EQ(ListedFires(text), c.listed) << qPrintable(text);
        const int at = text.indexOf(QStringLiteral("discarded due to"));
        if (c.said) {
            EXPECT_TRUE(text.contains(QLatin1String(c.said))) << qPrintable(text);
            // In the heading, before the first line of values.
            EXPECT_LT(at, text.indexOf(QStringLiteral("12/31/2003")));
        } else {
            EXPECT_EQ(at, -1) << qPrintable(text);
        }
    }
}

} // namespace fires_off_rows
