/*
 * Checks the fire risk export from its small helpers up to the finished text. The helper tests
 * pass plain values to the wind classing, gap filling and percentile rows. The wind and export
 * tests insert observations into a ReportProject, give a CClimAnalysis the working set and, for an
 * export, day statistics, and compare the result with figures worked out by hand. Statistics must
 * be installed before FireRiskExport runs, and a test that replaces the report opener or wind rose
 * hook puts the old one back.
 */
#include "report_fixture.h"
#include "stats_fixture.h"

#include "climatology/FireRiskExport.h"
#include "output/TextReport.h"

#include <QLocale>

#include <limits>
#include <numeric>

using climtest::ExpectLines;
using climtest::ReportProject;

namespace {

// NaN marks a day without a value. It survives arithmetic, so a moisture computed from a missing
// ERC is missing as well.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// An hourly wind record.
void Wind(ReportProject& p, const char* id, const char* when, QVariant ws, QVariant azimuth,
          QVariant code = {}, QVariant gust = {}, QVariant gustDir = {})
{
    p.Insert("WXObs", {{"StationID", QString::fromLatin1(id)},
                       {"ObsDate", QString::fromLatin1(when)},
                       {"WS", ws},
                       {"CORCT2", azimuth},
                       {"WDir", code},
                       {"GustSpd", gust},
                       {"GustDir", gustDir}});
}

FriskExportOptions Options(int startMonth, int startDay, int endMonth, int endDay)
{
    FriskExportOptions o;
    o.startYear = 2001;
    o.endYear = 2003;
    o.startMonth = startMonth;
    o.startDay = startDay;
    o.endMonth = endMonth;
    o.endDay = endDay;
    return o;
}

long Total(const std::vector<int>& v) { return static_cast<long>(v.size()); }

// ERC of June 1-5: 2001 from day 3 (30, 40, 50), 2002 none, 2003 (the
// current year) 10, -, 20; the moistures follow ERC, FM1 missing on the
// current year's first day.
void FireStats(CClimAnalysis& e, CVantrelSet* ws)
{
    auto erc = [](int y, int, int d) {
        if (y == 2001)
            return d >= 3 ? 10.0 * d : kNone;
        if (y == 2003)
            return d == 1 ? 10.0 : d == 3 ? 20.0 : kNone;
        return kNone;
    };
    std::vector<std::pair<int, std::vector<CPeriodStats>>> vars;
    // Each entry pairs a variable number with its day values: 12 carries ERC, 16 to 21 the
    // moistures in the order FM1, FM10, FM100, FM1000, HERB, WOODY. The triple is June, day 1 to
    // day 5.
    vars.push_back({12, climtest::OneDayPeriods({{6, 1, 5}}, 2001, 2003, erc)});
    for (int m = 0; m < 6; ++m)
        vars.push_back({16 + m, climtest::OneDayPeriods({{6, 1, 5}}, 2001, 2003, [&](int y, int mo, int d) {
                            // Only FM1 is blanked here while ERC stays 10, so the record with the
                            // lowest ERC must be exported with one moisture absent and five
                            // present.
                            if (m == 0 && y == 2003 && d == 1)
                                return kNone;
                            return erc(y, mo, d) / 10.0 + m;
                        })});
    climtest::Install(e, vars, ws);
}

} // namespace

TEST(FireRiskHelpers, SpeedClassesAndDirections)
{
    // The values sit at class edges, where an off-by-one would show: 7 is still class 2 and 8
    // already class 3. The last class has no upper edge, so 90 falls in class 9 with 47.
    const std::pair<int, int> classes[] = {{0, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {12, 3}, {13, 4}, {24, 5},
                                           {25, 6}, {31, 6}, {32, 7}, {38, 7}, {39, 8}, {46, 8}, {47, 9}, {90, 9}};
    for (const auto& [mph, c] : classes)
        EXPECT_EQ(RoseSpeedClass(mph), c) << mph;
    struct Direction
    {
        int degrees, octant, rose;
    };
    // Octants are 45 degrees wide and centred on 45, 90 and so on: octant 0 runs from 23 to 67,
    // and north, 338 through 22, is octant 7. Rose sectors are 22.5 degrees wide and centred on
    // north, so 11 is sector 0, 12 is sector 1, and 349 wraps round to 0.
    for (const Direction& d : {Direction{0, 7, 0}, Direction{11, 7, 0}, Direction{12, 7, 1}, Direction{22, 7, 1},
                               Direction{23, 0, 1}, Direction{30, 0, 1}, Direction{67, 0, 3}, Direction{68, 1, 3},
                               Direction{180, 3, 8}, Direction{337, 6, 15}, Direction{338, 7, 15},
                               Direction{349, 7, 16 % 16}, Direction{360, 7, 0}}) {
        EXPECT_EQ(OctantOfAzimuth(d.degrees), d.octant) << d.degrees;
        EXPECT_EQ(RoseDirectionOfAzimuth(d.degrees), d.rose) << d.degrees;
    }
}

TEST(FireRiskHelpers, GapFilling)
{
    struct Case
    {
        const char* name;
        std::vector<double> in;
        // False leaves the entries after the last value untouched, as for current-year days that
        // have no value yet.
        bool tail;
        std::vector<double> out;
    };
    // A negative entry counts as a gap, whether -0.01 or -9999. An inner gap is spread in equal
    // steps: from 10 to 40 in three steps is 10 each. With no value at all there is nothing to
    // fill from.
    const Case cases[] = {
        {"head takes the first value", {-1, -1, 7, 8}, true, {7, 7, 7, 8}},
        {"inner gap runs linearly", {10, -1, -1, 40}, true, {10, 20, 30, 40}},
        {"tail filled", {5, 6, -1, -1}, true, {5, 6, 6, 6}},
        {"tail left for the current year", {-0.01, 5, -0.01, 9, -0.01}, false, {5, 5, 7, 9, -0.01}},
        {"no values stay", {-9999, -9999}, true, {-9999, -9999}},
    };
    for (const Case& c : cases) {
        std::vector<double> s = c.in;
        FillSeriesGaps(s, c.tail);
        EXPECT_EQ(s, c.out) << c.name;
    }
    // The gaps are found in the averages, and the deviations are filled at the same places:
    // between 10 and 40 the averages step by 10 while the deviations go from 1 to 4 by 1. A
    // deviation of 0 is not itself a gap, since a day with a single value has it too.
    std::vector<double> avg{-1, 10, -1, -1, 40, -1}, dev{0, 1, 0, 0, 4, 0};
    FillAverageGaps(avg, dev);
    EXPECT_EQ(avg, (std::vector<double>{10, 10, 20, 30, 40, 40}));
    EXPECT_EQ(dev, (std::vector<double>{1, 1, 2, 3, 4, 4}));
}

TEST(FireRiskHelpers, PercentileRowsTakeNearbyRecordsOnce)
{
    // 250 records, ERC 0..249, FM1 equal to ERC: w = 2.5, n = 2.
    std::vector<ErcRecord> records(250);
    for (int i = 0; i < 250; ++i) {
        records[static_cast<size_t>(i)].erc = 249 - i; // any order
        records[static_cast<size_t>(i)].moisture[0] = 249 - i;
        records[static_cast<size_t>(i)].has[0] = true;
    }
    // One row comes back per percentile, highest ERC first. The first row averages 249 and 248;
    // the second is centred on 246 and takes 247 and 245 with it, but not 248, which the first row
    // has already used.
    std::vector<ErcPercentileRow> rows = ErcPercentileRows(records);
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows[0].erc, 249);
    EXPECT_DOUBLE_EQ(rows[0].moisture[0], (249 + 248) / 2.0);
    EXPECT_EQ(rows[1].erc, 246); // 250 - 2.5 - 1
    EXPECT_DOUBLE_EQ(rows[1].moisture[0], (246 + 247 + 245) / 3.0);
    EXPECT_EQ(rows[1].moisture[1], kExportNoValue); // a moisture no record has: no value, not 0

    // Equal ERC below the taken records joins them; a row of the same ERC
    // as the one before copies it.
    std::vector<ErcRecord> flat(5);
    for (size_t i = 0; i < flat.size(); ++i) {
        flat[i].erc = i < 3 ? 5 : 9;
        flat[i].moisture[0] = static_cast<double>(i);
        flat[i].has[0] = true;
    }
    // With five records a percentile step is only 0.05 of a record, so many rows land on the same
    // ERC. The moisture equals the record's index: the two 9s average to (4 + 3) / 2 = 3.5 and the
    // three 5s to (2 + 1 + 0) / 3 = 1.
    rows = ErcPercentileRows(flat);
    EXPECT_EQ(rows[0].erc, 9);
    EXPECT_DOUBLE_EQ(rows[0].moisture[0], 3.5); // records 4 and 3
    EXPECT_EQ(rows[99].erc, 5);
    EXPECT_DOUBLE_EQ(rows[99].moisture[0], 1); // records 2, 1 and 0, taken by the first row of 5
    EXPECT_TRUE(ErcPercentileRows({}).empty());
}

TEST(FireRiskWinds, CollectsWithinTheTimeOfYearAndDay)
{
    ReportProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    {
        Transaction t(*p.db());
        Wind(p, "ST1", "2001-11-20 21:00:00", 10, 30);           // kept
        Wind(p, "ST1", "2001-12-31 05:30:00", 12, 95);           // kept
        Wind(p, "ST1", "2002-01-10 06:01:00", 12, 95);           // after 06:00
        Wind(p, "ST1", "2002-01-10 12:00:00", 12, 95);           // midday
        Wind(p, "ST1", "2002-03-15 20:00:00", 20, QVariant(), 2); // code 2: east, rose 4
        Wind(p, "ST1", "2002-03-16 20:00:00", 20, 30);           // after March 15
        Wind(p, "ST1", "2002-06-01 20:00:00", 20, 30);           // outside
        Wind(p, "ST1", "2002-11-16 22:00:00", 9, QVariant(), 9); // code 9: nothing
        Wind(p, "ST1", "2002-11-17 22:00:00", 7, QVariant(), 0); // code 0: octant 0, no rose
        Wind(p, "ST1", "2002-11-18 22:00:00", QVariant(), 30, QVariant(), 33, 200); // gust only
        t.Commit();
    }
    // The working set covers June 1 to 5, yet the records kept below are from November to March:
    // the winds follow the options' window, not this season.
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 5, "1");
    CClimAnalysis engine(p.db());
    engine.m_pWorkingSet = p.ws.get();
    FriskExportOptions o = Options(11, 15, 3, 15);
    o.startHour = 20;
    o.endHour = 6;
    WindCollections w;
    engine.CollectStationWinds(QStringLiteral("ST1"), o, w);
    // Speeds are gathered per octant. Octant 0 gets 10 at 30 degrees and 7 from code 0; octant 1
    // gets 12 at 95 degrees and 20 from code 2.
    EXPECT_EQ(w.direction[0], (std::vector<int>{10, 7}));
    EXPECT_EQ(w.direction[1], (std::vector<int>{12, 20}));
    // Months count from 0, so 10 is November with two speeds, 11 December with one and 2 March
    // with one. The sum must equal the four speeds kept above.
    EXPECT_EQ(Total(w.monthDirection[10][0]) + Total(w.monthDirection[11][1]) + Total(w.monthDirection[2][1]), 4);
    // One less than the four kept speeds, because the record with code 0 has an octant but no rose
    // sector.
    EXPECT_EQ(w.roseRecords, 3);
    EXPECT_EQ(w.rose[1][3], 1);  // 30 degrees, 10 mph
    EXPECT_EQ(w.rose[4][3], 1);  // 95 degrees, 12 mph
    EXPECT_EQ(w.rose[4][5], 1);  // code 2, 20 mph
    // Per year: January 1 to March 15 and November 15 to December 31.
    const int perYear = 31 + 28 + 15 + 16 + 31;
    // Each year has 74 days up to March 15 and 47 from November 15, 121 in all, so three years
    // give 363. None of them is a leap year.
    EXPECT_EQ(w.windowDays, 3 * perYear);

    // Gusts: the gust speed and direction.
    o.windType = 1;
    // A fresh collection keeps the average winds counted above out of this check. Only the last
    // record has a gust: 33 at 200 degrees, which is octant 3.
    WindCollections g;
    engine.CollectStationWinds(QStringLiteral("ST1"), o, g);
    EXPECT_EQ(g.direction[3], (std::vector<int>{33}));
    EXPECT_EQ(g.roseRecords, 1);

    // A quote in the id is only a name.
    WindCollections none;
    // The call must finish and find nothing; a quote pasted raw into an SQL text would end the
    // literal early.
    engine.CollectStationWinds(QStringLiteral("S'T1"), o, none);
    EXPECT_EQ(none.roseRecords, 0);
}

// A marker in the station id is text, not a place for the years.
TEST(FireRiskWinds, StationIdHoldingAMarkerGetsItsWinds)
{
    ReportProject p;
    p.Station(QStringLiteral("%1"), QStringLiteral("Marker"));
    Wind(p, "%1", "2001-11-20 21:00:00", 10, 30);
    // This record belongs to a station called 2001, the text that %1 would turn into if the start
    // year were filled into the id. Its 15 must not show up in the result.
    Wind(p, "2001", "2001-11-21 21:00:00", 15, 30);
    p.WorkingSet(QStringLiteral("%1"), 2001, 2003, "June", 1, "June", 5, "1");
    CClimAnalysis engine(p.db());
    engine.m_pWorkingSet = p.ws.get();
    FriskExportOptions o = Options(11, 15, 3, 15);
    o.startHour = 20;
    o.endHour = 6;
    WindCollections w;
    engine.CollectStationWinds(QStringLiteral("%1"), o, w);
    EXPECT_EQ(w.direction[0], (std::vector<int>{10}));
    EXPECT_EQ(w.roseRecords, 1);
}

TEST(FireRiskExport, WritesTheFileSectionBySection)
{
    ReportProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    {
        Transaction t(*p.db());
        Wind(p, "ST1", "2001-06-01 13:00:00", 3, 30);
        Wind(p, "ST1", "2001-06-02 13:00:00", 5, 30);
        Wind(p, "ST1", "2001-06-03 13:00:00", 6, 30);
        Wind(p, "ST1", "2001-06-04 13:00:00", 12, 30);
        t.Commit();
    }
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 5, "1");
    CClimAnalysis engine(p.db());
    FireStats(engine, p.ws.get());
    FriskExportOptions o = Options(6, 1, 6, 5);
    o.calmLimit = 5;
    o.monthlySummaries = true;

    QStringList titles;
    // This opener only records the title. It holds references to locals of the test, so the old
    // opener is restored as soon as the export returns.
    const TextReportOpener old = SetTextReportOpener([&](const QString&, const QString& title, bool owns) {
        EXPECT_TRUE(owns);
        titles << title;
        return true;
    });
    const QString text = ReportProject::Read(engine.FireRiskExport(o, 7u));
    SetTextReportOpener(old);
    EXPECT_EQ(titles, QStringList{QStringLiteral("ST1 - Glimfen Fire Risk Export (unsaved)")});

    const QLocale locale;
    auto date = [&](int d) { return locale.toString(QDate(2003, 6, d), QLocale::ShortFormat); };
    const QString zeros = QStringLiteral(" \t0.00000").repeated(8);
    const QString none = QStringLiteral(" \t-9999.00000").repeated(8); // a month without winds
    const QString octant0 = QStringLiteral(" \t25.00000") + QStringLiteral(" \t0.00000").repeated(7);
    const QString heading = QStringLiteral("speed\t  45\t\t  90\t\t 135\t\t 180\t\t 225\t\t 270\t\t 315\t\t 360\n");
    // The columns are average, deviation, current year, date and the one historic year with
    // values, 2001; 2002 has none and gets no column. Day 3 averages 30 and 20 to 25 with a sample
    // deviation of 7.1. Day 2 has no value and lies midway between its neighbours: 17.5, 3.5 and
    // 15. The current year ends in -9999, while 2001 takes its 30 backward for days 1 and 2.
    QString expected = QStringLiteral("Vantrel Fire Risk Export for Glimfen\n") + p.Printed() +
                       QStringLiteral("\n"
                                      "Calm Wind Threshold: 5   Start Time 00:00 End Time 00:00 Using WeibullWinds: No\n"
                                      "Wind Type: Ten Minute Average Winds\n"
                                      "\n"
                                      "Time Series Data\n"
                                      "5 1 ERC_AVG ERC_STDDEV ERC_CURR\n") +
                       QStringLiteral("10.0 \t0.0 \t10.0\t%1\t30.0\n").arg(date(1)) +
                       QStringLiteral("17.5 \t3.5 \t15.0\t%1\t30.0\n").arg(date(2)) +
                       QStringLiteral("25.0 \t7.1 \t20.0\t%1\t30.0\n").arg(date(3)) +
                       QStringLiteral("40.0 \t0.0\t-9999\t%1\t40.0\n").arg(date(4)) +
                       QStringLiteral("50.0 \t0.0\t-9999\t%1\t50.0\n").arg(date(5)) +
                       QStringLiteral("Percentiles\n ERC       \tFM1       \tFM10       \tFM100       \tFM1000       "
                                      "\tHERB       \tWOODY       \tX1000\n");
    // The lowest ERC's day has no FM1: the export's mark, not a 0 % moisture.
    const QString lowest = QStringLiteral("  10.0   \t-9999.00 \t  2.00 \t  3.00 \t  4.00 \t  5.00 \t  6.00 \t12.0\n");
    const QString highest = QStringLiteral("  50.0   \t  5.00 \t  6.00 \t  7.00 \t  8.00 \t  9.00 \t 10.00 \t12.0\n");
    ASSERT_TRUE(text.startsWith(expected + lowest)) << text.toStdString();
    const int tableAt = text.indexOf(QStringLiteral("Wind Speed vs Dir\n"));
    ASSERT_GT(tableAt, 0);
    EXPECT_TRUE(text.left(tableAt).endsWith(highest));
    EXPECT_EQ(text.left(tableAt).count(QLatin1Char('\n')), expected.count(QLatin1Char('\n')) + 100);

    // Calm limit 5, bins of 5 to 30: 3 and 5 calm, 6 in 5-10, 12 in 10-15.
    const QString whole = QStringLiteral("Wind Speed vs Dir\n6 8\n") + heading + QStringLiteral("5") + zeros +
                          QStringLiteral("\n10") + octant0 + QStringLiteral("\n15") + octant0 + QStringLiteral("\n20") +
                          zeros + QStringLiteral("\n25") + zeros + QStringLiteral("\n30") + zeros +
                          QStringLiteral("\n50.00000\n");
    // The bin up to 5 shows zeros because the speeds 3 and 5 count as calm, and that 50 percent
    // closes the table on its own line. The whole table labels its bins 5, 10 and so on, the
    // monthly ones 5.00, 10.00.
    const QString rest = text.mid(tableAt);
    EXPECT_TRUE(rest.startsWith(whole + QStringLiteral("January:\n") + heading + QStringLiteral("5.00") + none))
        << rest.toStdString();
    EXPECT_TRUE(rest.contains(QStringLiteral("June:\n") + heading + QStringLiteral("5.00") + zeros +
                              QStringLiteral("\n10.00") + octant0 + QStringLiteral("\n15.00") + octant0));
    EXPECT_TRUE(rest.endsWith(QStringLiteral("December:\n") + heading + QStringLiteral("5.00") + none +
                              QStringLiteral("\n10.00") + none + QStringLiteral("\n15.00") + none +
                              QStringLiteral("\n20.00") + none + QStringLiteral("\n25.00") + none +
                              QStringLiteral("\n30.00") + none + QStringLiteral("\n-9999.00000\n")));
}

TEST(FireRiskExport, CurrentSeasonOverTheNewYearEndsInTheEndYear)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "December", 31, "January", 1, "1");
    CClimAnalysis engine(p.db());
    // December 31 and January 1 of each year: the value is the year.
    auto value = [](int y, int, int) { return static_cast<double>(y - 2000) * 10; };
    std::vector<std::pair<int, std::vector<CPeriodStats>>> vars;
    for (int var : {12, 16, 17, 18, 19, 20, 21})
        vars.push_back({var, climtest::OneDayPeriods({{12, 31, 31}, {1, 1, 1}}, 2001, 2002, value)});
    climtest::Install(engine, vars, p.ws.get());
    // The options still say 2003, but the expected season ends in 2002, the last year of the
    // working set and the statistics.
    FriskExportOptions o = Options(12, 31, 1, 1);
    // Each calendar day is averaged over both years, (10 + 20) / 2 = 15 with a sample deviation of
    // 7.1, whichever season the day belongs to.
    const QString text = ReportProject::Read(engine.FireRiskExport(o, 1u));
    const QLocale locale;
    // The current season: December 31 of 2001 (10) and January 1 of 2002
    // (20). The one historic season ends January 1 of 2001 (10); its
    // December day comes from before the data and takes the first value.
    EXPECT_TRUE(text.contains(QStringLiteral("Time Series Data\n2 1 ERC_AVG ERC_STDDEV ERC_CURR\n") +
                              QStringLiteral("15.0 \t7.1 \t10.0\t%1\t10.0\n")
                                  .arg(locale.toString(QDate(2001, 12, 31), QLocale::ShortFormat)) +
                              QStringLiteral("15.0 \t7.1 \t20.0\t%1\t10.0\n")
                                  .arg(locale.toString(QDate(2002, 1, 1), QLocale::ShortFormat))))
        << text.toStdString();
}

TEST(FireRiskExport, GeneratedWindsFromAFixedSeed)
{
    ReportProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    {
        Transaction t(*p.db());
        // June: one speed to the north-east (no fit: its speed is drawn
        // again), several to the south.
        Wind(p, "ST1", "2001-06-01 13:00:00", 12, 30);
        const int south[] = {4, 6, 7, 9, 10, 12, 15, 8, 5, 11};
        for (int i = 0; i < 10; ++i)
            Wind(p, "ST1", QString::asprintf("2001-06-%02d 14:00:00", i + 1).toLatin1().constData(), south[i], 180);
        t.Commit();
    }
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 5, "1");
    CClimAnalysis engine(p.db());
    FireStats(engine, p.ws.get());
    FriskExportOptions o = Options(6, 1, 6, 30);
    o.useWeibull = 1;
    o.monthlySummaries = true;
    o.windRose = true;
    WindRoseData rose;
    int roses = 0;
    // The hook keeps the latest rose and counts the calls. It refers to locals of this test, so it
    // is taken down again after the exports.
    const WindRoseHook oldRose = SetWindRoseHook([&](const WindRoseData& r) {
        rose = r;
        ++roses;
    });
    auto tables = [&](std::uint32_t seed) {
        const QString text = ReportProject::Read(engine.FireRiskExport(o, seed));
        return text.mid(text.indexOf(QStringLiteral("Wind Speed vs Dir")));
    };
    const QString first = tables(11);
    EXPECT_EQ(tables(11), first);
    SetWindRoseHook(oldRose);

    // Sums of a table: bins of every octant and the calm percent.
    auto sum = [](const QString& table) {
        double total = 0;
        const QStringList lines = table.split(QLatin1Char('\n'));
        for (const QString& line : lines.mid(1)) {
            const QStringList cells = line.split(QStringLiteral(" \t"));
            if (cells.size() == 9)
                for (const QString& c : cells.mid(1))
                    total += c.toDouble();
            else if (cells.size() == 1 && !line.isEmpty() && !line.endsWith(QLatin1Char(':')))
                total += line.toDouble();
        }
        return total;
    };
    const QString june = first.section(QStringLiteral("June:\n"), 1).section(QStringLiteral("July:"), 0, 0);
    const QString whole = first.section(QStringLiteral("January:"), 0, 0);
    // June must add up to 100 percent with its calms. The whole-year table comes to 100 / 12,
    // about 8.33, because the eleven months without winds add nothing to it.
    EXPECT_NEAR(sum(june), 100.0, 0.01);
    EXPECT_NEAR(sum(whole), 100.0 / 12, 0.01);
    // The lone north-east speed is drawn again as it is: its share of June
    // (1 of 11) in the 10-15 bin.
    EXPECT_TRUE(june.contains(QStringLiteral("\n15.00 \t%1 \t").arg(100.0 / 11, 0, 'f', 5)));
    EXPECT_TRUE(first.section(QStringLiteral("July:\n"), 1).section(QStringLiteral("August:"), 0, 0)
                    .contains(QStringLiteral("\n-9999.00000\n"))); // July: no winds, no figures

    // Two exports ran, and each hands over one rose. It counts the 11 observed records, not
    // generated speeds.
    ASSERT_EQ(roses, 2);
    EXPECT_EQ(rose.roseRecords, 11);
    EXPECT_DOUBLE_EQ(rose.percent[1][3], 100.0 / 11);
    EXPECT_EQ(rose.windowDays, 3 * 30);
    EXPECT_EQ(rose.stationsText, QStringLiteral("Station: ST1 Alpha"));
    EXPECT_EQ(rose.windsText, QStringLiteral("Winds: Ave."));
    EXPECT_EQ(rose.hoursText, QStringLiteral("Hours: 0000-0000"));
    EXPECT_EQ(rose.filterText, QStringLiteral("Annual filter dates:  6/1  thru  6/30"));
    EXPECT_EQ(rose.yearsText, QStringLiteral("Data years:  2001 - 2003"));
    EXPECT_EQ(rose.title, QStringLiteral("ST1 - Wind Rose"));
}

TEST(FireRiskExport, NoErcValueWritesNothing)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 2, "1");
    CClimAnalysis engine(p.db());
    std::vector<std::pair<int, std::vector<CPeriodStats>>> vars;
    for (int var : {12, 16, 17, 18, 19, 20, 21})
        vars.push_back({var, climtest::OneDayPeriods({{6, 1, 2}}, 2001, 2001, [](int, int, int) { return kNone; })});
    climtest::Install(engine, vars, p.ws.get());
    EXPECT_TRUE(engine.FireRiskExport(Options(6, 1, 6, 2), 1u).isEmpty());
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_TRUE(p.ReportFiles().isEmpty());
}

// Winds observed from June to September only: a month without observations
// has no figures, written with the export's mark, not shares of 0; the
// months observed and the whole year have figures. Observed and generated.
TEST(FireRiskExport, MonthWithoutObservationsHasNoFigures)
{
    ReportProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    {
        Transaction t(*p.db());
        for (int m = 6; m <= 9; ++m) {
            // Each observed month gets two winds and a calm: June has 14 mph at 30 degrees, 8 at
            // 180 and a 0; September has 17, 11 and 0.
            Wind(p, "ST1", QString::asprintf("2001-%02d-10 13:00:00", m).toLatin1().constData(),
                 8 + m, 30);
            Wind(p, "ST1", QString::asprintf("2001-%02d-11 13:00:00", m).toLatin1().constData(),
                 2 + m, 180);
            Wind(p, "ST1", QString::asprintf("2001-%02d-12 13:00:00", m).toLatin1().constData(), 0,
                 180);
        }
        t.Commit();
    }
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "September", 30, "1");
    CClimAnalysis engine(p.db());
    FireStats(engine, p.ws.get());

    QString unobserved =
        QStringLiteral("speed\t  45\t\t  90\t\t 135\t\t 180\t\t 225\t\t 270\t\t 315\t\t 360\n");
    for (int upper = 5; upper <= 30; upper += 5)
        unobserved += QStringLiteral("%1.00").arg(upper) +
                      QStringLiteral(" \t-9999.00000").repeated(8) + QStringLiteral("\n");
    unobserved += QStringLiteral("-9999.00000\n");
    const char* const months[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
    for (int weibull : {0, 1}) {
        SCOPED_TRACE(weibull ? "generated" : "observed");
        FriskExportOptions o = Options(6, 1, 9, 30);
        o.monthlySummaries = true;
        o.useWeibull = weibull;
        const QString text = ReportProject::Read(engine.FireRiskExport(o, 5u));
        const QString tables = text.mid(text.indexOf(QStringLiteral("Wind Speed vs Dir")));
        EXPECT_FALSE(
            tables.section(QStringLiteral("January:"), 0, 0).contains(QStringLiteral("-9999")));
        for (int m = 0; m < 12; ++m) {
            // A month's table runs from its own title to that of the next month. December has no
            // next title and runs to the end of the text.
            QString table =
                tables.section(QStringLiteral("%1:\n").arg(QLatin1String(months[m])), 1);
            if (m < 11)
                table =
                    table.section(QStringLiteral("%1:\n").arg(QLatin1String(months[m + 1])), 0, 0);
            if (m >= 5 && m <= 8)
                EXPECT_FALSE(table.contains(QStringLiteral("-9999"))) << months[m] << "\n"
                                                                      << qPrintable(table);
            else
                EXPECT_EQ(table.toStdString(), unobserved.toStdString()) << months[m];
        }
    }
}
