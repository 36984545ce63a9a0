/*
 * Checks the search for weather events in hourly observations, from stored rows to the lines of
 * the finished report. EventProject stores the rows for one station, and its Run loads them with
 * QueryHourly before EventLocatorReport slides a window of the given length over the hours. Events
 * then picks the event lines out of the report, while the other lines carry the criteria and the
 * counts. The last two tests call QueryHourly alone, for its return codes and for the values it
 * keeps per hour.
 */
#include "hourly_fixture.h"

#include "database/schema/GraphLineTables.h"
#include "hourly/CDiurnalAnalysis2.h"
#include "hourly/EventLocatorCriteria.h"

using hourlytest::HourlyProject;

namespace {

constexpr int kTemp = 0, kRH = 4;

// Builds one criterion. As the tests below use them, categories 0 to 4 are average, sum, maximum,
// minimum and every hour, and operators 0 to 4 are =, <=, >=, < and >. A join of 0 is AND and 1 is
// OR, applied to the result of the rows above.
EventCriterion Row(int var, int category, int op, double value, int join = 0, bool percentile = false)
{
    EventCriterion c;
    // The blanks around the name are deliberate: the report is expected to print
    // "Min(Temperature)" without them.
    c.m_strVariable = var == kTemp ? QStringLiteral(" Temperature ") : QStringLiteral("Relative Humidity");
    c.m_nVarIndex = var;
    c.m_nCategory = category;
    c.m_nOperator = op;
    c.m_dValue = value;
    c.m_nJoin = join;
    c.m_bPercentile = percentile ? 1 : 0;
    return c;
}

// The station AB1 and a working set over one year.
struct EventProject : HourlyProject
{
    EventProject(int year = 2010, const char* sm = "January", int sd = 1, const char* em = "December",
                 int ed = 31)
    {
        Station(QStringLiteral("AB1"), QStringLiteral("Short"));
        WorkingSet(QStringLiteral("AB1"), year, year, sm, sd, em, ed, "3");
    }
    // Puts the values on consecutive hours of one day, at minute 0. The hour is not carried into
    // the next day, so firstHour plus the number of values must not pass 24.
    void Temps(int y, int m, int d, int firstHour, std::vector<int> temps)
    {
        for (size_t i = 0; i < temps.size(); ++i)
            Hourly(QStringLiteral("AB1"), y, m, d, firstHour + int(i), 0, temps[i], 30);
    }
    // Runs the search; the report's lines.
    QStringList Run(std::vector<EventCriterion> rows, int hours)
    {
        // One entry per criterion, so a variable tested by several rows is passed several times,
        // as in JoinsReadFromTheTop.
        std::vector<int> vars;
        for (const EventCriterion& c : rows)
            vars.push_back(c.m_nVarIndex);
        CDiurnalAnalysis2 e;
        EXPECT_EQ(e.QueryHourly(ws.get(), vars), 0);
        // Needs the hours that QueryHourly loaded into the same object.
        e.EventLocatorReport(rows.data(), int(rows.size()), hours, ws.get());
        EXPECT_EQ(openedPath, e.m_strReportPath);
        // Empty lines are kept, because a test reaches lines by their distance from the hits line.
        return Read(e.m_strReportPath).split(QLatin1Char('\n'));
    }
    // Recognises an event line by its date form, as in "06/15/2010:1000", with a slash at index 2
    // and a colon at index 10. The size test comes first so that neither index runs past a short
    // line.
    static QStringList Events(const QStringList& lines)
    {
        QStringList out;
        for (const QString& l : lines)
            if (l.size() > 10 && l[2] == QLatin1Char('/') && l[10] == QLatin1Char(':'))
                out << l;
        return out;
    }
};

} // namespace

TEST(HourlyEvents, FiveQualifyingHoursInWindowsOfThreeGiveThreeHits)
{
    EventProject p;
    // The seven hours from 9:00 give five full windows, starting at 9 to 13. The first and the
    // last include a 60, so only those starting at 10, 11 and 12 have a minimum of at least 80.
    p.Temps(2010, 6, 15, 9, {60, 90, 91, 92, 93, 94, 60});
    const QStringList lines = p.Run({Row(kTemp, 3, 2, 80.0)}, 3);

    EXPECT_EQ(EventProject::Events(lines),
              (QStringList{QStringLiteral("06/15/2010:1000  90.00"), QStringLiteral("06/15/2010:1100  91.00"),
                           QStringLiteral("06/15/2010:1200  92.00")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("    Min(Temperature) >= 80.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("         3-Hour Periods")));
    // Every hour of the 366-day year starts a window; all but the five
    // full ones lack an hour.
    const int at = lines.indexOf(QStringLiteral("3 hits out of 8784"));
    // indexOf gives -1 for a missing line, so the test must stop here before it indexes from that
    // position.
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines[at + 1], QStringLiteral("8779 rejects for no/missing observations"));
    EXPECT_EQ(lines[at + 3], HourlyProject::Stamp());
    EXPECT_EQ(p.openedTitle, QStringLiteral("AB1 - Hourly Events"));
}

// The two full windows have sums 60 and 90, averages 20 and 30, maxima 30 and 40, and minima 10
// and 20. Pairs such as >= 60 and > 60 sit on a boundary, so a wrong operator changes which window
// comes first.
TEST(HourlyEvents, AggregatesOverTheWindow)
{
    struct Case
    {
        int category, op;
        double value;
        const char* first; // the first event line, or none
    };
    // Hours of 10, 20, 30 then 40 make windows (10,20,30) and (20,30,40).
    const Case cases[] = {
        {1, 2, 60.0, "06/15/2010:0000  60.00"},  // Sum >= 60
        {1, 4, 60.0, "06/15/2010:0100  90.00"},  // Sum > 60
        {0, 0, 30.0, "06/15/2010:0100  30.00"},  // Avg = 30
        {2, 1, 30.0, "06/15/2010:0000  30.00"},  // Max <= 30
        {3, 3, 20.0, "06/15/2010:0000  10.00"},  // Min < 20
        {4, 2, 20.0, "06/15/2010:0100  40.00"},  // every hour >= 20; the last hour shown
        {4, 3, 10.0, nullptr},                   // no hour < 10
    };
    for (const Case& c : cases) {
        // A new project per case keeps each search to its own four hours.
        EventProject p;
        p.Temps(2010, 6, 15, 0, {10, 20, 30, 40});
        const QStringList events = EventProject::Events(p.Run({Row(kTemp, c.category, c.op, c.value)}, 3));
        if (c.first) {
            // Stops the test before front() is called on an empty list.
            ASSERT_FALSE(events.isEmpty()) << c.first;
            EXPECT_EQ(events.front(), QLatin1String(c.first));
        } else {
            EXPECT_TRUE(events.isEmpty());
        }
    }
}

TEST(HourlyEvents, SubZeroTemperatureIsARealValue)
{
    EventProject p;
    // Only the window starting at 4:00 has both of its hours. Both are at or below -3, and the
    // line shows the last one, -7.
    p.Temps(2010, 1, 20, 4, {-5, -7});
    const QStringList events = EventProject::Events(p.Run({Row(kTemp, 4, 1, -3.0)}, 2));
    EXPECT_EQ(events, QStringList{QStringLiteral("01/20/2010:0400  -7.00")});
}

TEST(HourlyEvents, MissingRowPrintsNaWhenAnotherRowMakesTheEvent)
{
    EventProject p;
    // RH is missing at 05:00 only.
    p.Hourly(QStringLiteral("AB1"), 2010, 7, 1, 4, 0, 70, 30);
    // The empty QVariant stores a null humidity, while the row itself and its temperature exist.
    // RH fails at 4:00 with 30 against 90, so the OR with temperature makes both events.
    p.Hourly(QStringLiteral("AB1"), 2010, 7, 1, 5, 0, 70, QVariant());
    const QStringList events =
        EventProject::Events(p.Run({Row(kRH, 4, 2, 90.0), Row(kTemp, 4, 2, 60.0, 1)}, 1));
    EXPECT_EQ(events, (QStringList{QStringLiteral("07/01/2010:0400  30.00  70.00"),
                                   QStringLiteral("07/01/2010:0500   NA    70.00")}));
}

TEST(HourlyEvents, JoinsReadFromTheTop)
{
    struct Case
    {
        int joinB, joinC;
        double cValue;
        int hits;
    };
    // A (>= 0) true, B (< 0) false; C (> cValue).
    const Case cases[] = {
        {1, 0, 1000.0, 0}, // (A OR B) AND C(false): no event, though A OR (B AND C) holds
        {1, 0, 0.0, 1},    // (A OR B) AND C(true)
        {0, 1, 0.0, 1},    // (A AND B) OR C(true)
        {0, 1, 1000.0, 0},
    };
    for (const Case& c : cases) {
        EventProject p;
        // With the single value 50, A (50 >= 0) holds and B (50 < 0) fails, while C holds for 0
        // and fails for 1000.
        p.Temps(2010, 8, 2, 12, {50});
        const QStringList lines =
            p.Run({Row(kTemp, 4, 2, 0.0), Row(kTemp, 4, 3, 0.0, c.joinB), Row(kTemp, 4, 4, c.cValue, c.joinC)}, 1);
        EXPECT_EQ(EventProject::Events(lines).size(), c.hits) << c.joinB << c.joinC << c.cValue;
    }
}

TEST(HourlyEvents, PercentileIndexRule)
{
    struct Case
    {
        double percentile;
        const char* line;
    };
    // Ten values 1..10: index = percentile / 100 * 10, cut to 0..9.
    const Case cases[] = {
        {0.0, "    Max(Temperature) >= 0.00 Percentile (1.00)"},
        {50.0, "    Max(Temperature) >= 50.00 Percentile (6.00)"},
        {95.0, "    Max(Temperature) >= 95.00 Percentile (10.00)"},
        {100.0, "    Max(Temperature) >= 100.00 Percentile (10.00)"},
    };
    for (const Case& c : cases) {
        EventProject p;
        // Stored out of order, so the index rule only gives these results on sorted values. For 50
        // the index is 5, the sixth value; for 95 it is 9.5, cut to 9; for 100 it is 10, held to
        // 9.
        p.Temps(2010, 5, 3, 0, {3, 1, 2, 4, 5, 6, 7, 8, 9, 10});
        // With the percentile flag set, the criterion's value is the percentile and not a
        // temperature.
        const QStringList lines = p.Run({Row(kTemp, 2, 2, c.percentile, 0, true)}, 1);
        EXPECT_TRUE(lines.contains(QLatin1String(c.line))) << c.line;
    }
}

// A percentile of a variable without values is no value, not 0: the
// definition says so and no period meets it.
TEST(HourlyEvents, PercentileOfNoValuesIsNoValue)
{
    EventProject p;
    // The rows exist with a humidity, so the query succeeds and only the temperature has no
    // values.
    for (int hour = 0; hour < 4; ++hour)
        p.Hourly(QStringLiteral("AB1"), 2010, 5, 3, hour, 0, QVariant(), 30);
    const QStringList lines = p.Run({Row(kTemp, 2, 2, 50.0, 0, true)}, 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("    Max(Temperature) >= 50.00 Percentile (NA)")));
    EXPECT_TRUE(EventProject::Events(lines).isEmpty());
}

TEST(HourlyEvents, DatesOnTheFixedCalendarOfANonLeapYear)
{
    EventProject p;
    // The calendar keeps a place for February 29 in 2010 too, so March 1 is two places after
    // February 28 and must still print as 03/01.
    p.Temps(2010, 2, 28, 5, {70});
    p.Temps(2010, 3, 1, 0, {70});
    const QStringList events = EventProject::Events(p.Run({Row(kTemp, 4, 2, 60.0)}, 1));
    EXPECT_EQ(events, (QStringList{QStringLiteral("02/28/2010:0500  70.00"),
                                   QStringLiteral("03/01/2010:0000  70.00")}));
}

TEST(HourlyEvents, AnnualWindowOverTheNewYearCountsBothEnds)
{
    EventProject p(2010, "November", 1, "March", 31);
    // Replaces the constructor's one-year working set, which would leave out January 2011.
    p.WorkingSet(QStringLiteral("AB1"), 2010, 2011, "November", 1, "March", 31, "3");
    p.Temps(2010, 12, 31, 23, {70});
    p.Temps(2011, 1, 1, 0, {71});
    const QStringList lines = p.Run({Row(kTemp, 4, 2, 60.0)}, 1);
    EXPECT_EQ(EventProject::Events(lines), (QStringList{QStringLiteral("12/31/2010:2300  70.00"),
                                                        QStringLiteral("01/01/2011:0000  71.00")}));
    // Nov 1 .. Mar 31 on the 366-day calendar, in both data years.
    EXPECT_TRUE(lines.contains(QString::asprintf("2 hits out of %d", 2 * 152 * 24)));
}

TEST(HourlyEvents, RefusesASigAndAStationWithoutRows)
{
    EventProject p;
    CDiurnalAnalysis2 e;
    p.WorkingSet(QStringLiteral("MYSIG01"), 2010, 2010, "January", 1, "December", 31, "1");
    // A SIG is refused with 2 and no message; a station without rows gives 1 and a message, so the
    // single message counted below belongs to the second query.
    EXPECT_EQ(e.QueryHourly(p.ws.get(), {kTemp}), 2);
    EXPECT_TRUE(p.prompt.m_shown.empty());

    p.WorkingSet(QStringLiteral("AB1"), 2010, 2010, "January", 1, "December", 31, "1");
    CDiurnalAnalysis2 e2;
    EXPECT_EQ(e2.QueryHourly(p.ws.get(), {kTemp}), 1);
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.startsWith(QStringLiteral("ERROR: No matching weather observation")));
}

TEST(HourlyEvents, LaterObservationInAnHourStands)
{
    EventProject p;
    p.Hourly(QStringLiteral("AB1"), 2010, 6, 1, 13, 0, 70, 30);
    p.Hourly(QStringLiteral("AB1"), 2010, 6, 1, 13, 45, 75, 30);
    CDiurnalAnalysis2 e;
    ASSERT_EQ(e.QueryHourly(p.ws.get(), {kTemp}), 0);
    // Days count from 0 on the 366-day calendar: 31 + 29 + 31 + 30 + 31 = 152 is June 1. Day 59 in
    // the last check is February 29, which 2010 does not have.
    EXPECT_EQ(e.Value(kTemp, 2010, 152, 13), 75.0);
    EXPECT_EQ(e.Value(kTemp, 2010, 152, 14), CDiurnalAnalysis2::kNoValue);
    EXPECT_EQ(e.Value(kTemp, 2010, 59, 0), CDiurnalAnalysis2::kNoValue);
}
