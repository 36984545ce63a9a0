/*
 * Wind rows go into a tally that sorts them by direction, speed class and period of the day, and
 * its counters, report texts and rose figures are checked against counts worked out by hand. Most
 * tests Enter rows built by Row and call Finish before they read day counts or ask for a report; a
 * tally left empty can be reported as it is. The helpers that classify speeds, cut the year into
 * periods and scale the rose are tested with plain numbers. The last two tests start from project
 * data instead, one through the row reader and one through the whole run.
 */
#include "hourly_fixture.h"

#include "hourly/CWindTables.h"
#include "hourly/WindRose.h"

#include <algorithm>

using hourlytest::HourlyProject;

namespace {

// An empty optional stands for a value missing in the record. corct2 is an azimuth in degrees and
// wdir a code of eight points, used when the azimuth can't be. Rows given no dayIndex all fall on
// day 100, so several of them make one day.
WindRow Row(int hour, int minute, std::optional<int> ws, std::optional<int> corct2 = std::nullopt,
            std::optional<int> wdir = std::nullopt, int dayIndex = 100)
{
    WindRow r;
    r.hour = hour;
    r.minute = minute;
    r.dayIndex = dayIndex;
    r.ws = ws;
    r.corct2 = corct2;
    r.wdir = wdir;
    return r;
}

// Index 10 of the speed dimension holds the sector's total over the speed classes, so a row is
// found whatever its speed. With several sectors filled the lowest one is returned; -1 means that
// no row had a direction.
int SectorOf(const CWindTables& t)
{
    for (int s = 0; s < 16; ++s)
        if (t.m_count[static_cast<size_t>(s)][10][CWindTables::kAll] > 0)
            return s;
    return -1;
}

QStringList Lines(const QString& text)
{
    // A report ends with a newline, so the last element is empty and the last written line is at
    // size() - 2.
    return text.split(QLatin1Char('\n'));
}

} // namespace

TEST(Winds, DirectionSectors)
{
    struct Case
    {
        std::optional<int> corct2, wdir;
        int sector;
    };
    // Sectors are 22.5 degrees wide and centred on their direction: N ends at 11.25, so 11 is
    // still sector 0 and 12 is sector 1, and 349 is back in sector 0. A code counts in steps of 45
    // degrees, two sectors each: code 1 (NE) is sector 2, code 7 is sector 14 and code 8 wraps
    // round to 0. The azimuth 400 is out of range, so its row falls back on code 2, sector 4.
    const Case cases[] = {
        {0, {}, 0},  {11, {}, 0},  {360, {}, 0}, {12, {}, 1},  {349, {}, 0}, {180, {}, 8},
        {{}, 8, 0},  {{}, 1, 2},   {{}, 2, 4},   {{}, 7, 14},  {400, 2, 4},  {{}, 9, 0},
    };
    for (const Case& c : cases) {
        CWindTables t{WindOptions{}};
        t.Enter(Row(12, 0, 10, c.corct2, c.wdir));
        EXPECT_EQ(SectorOf(t), c.sector) << c.corct2.value_or(-1) << " " << c.wdir.value_or(-1);
    }
    // An azimuth out of range without a usable code has no direction.
    CWindTables t{WindOptions{}};
    // Code 0 names no direction. The row still makes its day count, but the day is not complete
    // and the total over all periods, m_entered[6], stays at 0.
    t.Enter(Row(12, 0, 10, 400, 0));
    t.Finish();
    EXPECT_EQ(t.m_entered[6], 0);
    EXPECT_EQ(t.m_nDays, 1);
    EXPECT_EQ(t.m_nCompleteDays, 0);
}

TEST(Winds, SpeedClassesChangeAt25)
{
    // Class 0 of the hourly scale is calm alone, while the daily scale starts with 3 mph in its
    // class 0, since calm has a row of its own there. The pair 24 and 25 pins the step to a new
    // class in both scales.
    EXPECT_EQ(WindSpeedClass(0), 0);
    EXPECT_EQ(WindSpeedClass(1), 1);
    EXPECT_EQ(WindSpeedClass(24), 5);
    EXPECT_EQ(WindSpeedClass(25), 6);
    EXPECT_EQ(WindSpeedClass(47), 9);
    EXPECT_EQ(DailyWindSpeedClass(3), 0);
    EXPECT_EQ(DailyWindSpeedClass(24), 4);
    EXPECT_EQ(DailyWindSpeedClass(25), 5);
}

TEST(Winds, HourPeriods)
{
    struct Case
    {
        int hour, minute, period;
    };
    // A period is four whole hours, so 3:59 is still in period 0, 4:00 opens period 1 and 23:30 is
    // in period 5. Only the expected period is selected: a row filed under another one would be
    // dropped, and both counts below would be 0.
    for (const Case& c : {Case{3, 59, 0}, Case{4, 0, 1}, Case{23, 30, 5}, Case{12, 0, 3}}) {
        WindOptions only;
        only.hours.fill(0);
        only.hours[static_cast<size_t>(c.period)] = 1;
        CWindTables t(only);
        t.Enter(Row(c.hour, c.minute, 5, 90));
        EXPECT_EQ(t.m_entered[static_cast<size_t>(c.period)], 1) << c.hour << ":" << c.minute;
        EXPECT_EQ(t.m_entered[6], 1);
    }
    // A row of an unselected period counts as a day but enters nothing.
    WindOptions night;
    night.hours = {1, 0, 0, 0, 0, 0};
    CWindTables t(night);
    // 13:00 belongs to period 3, which is not selected. Its direction is known, so the day is
    // complete although none of its rows is entered.
    t.Enter(Row(13, 0, 5, 90, {}, 10));
    t.Finish();
    EXPECT_EQ(t.m_nDays, 1);
    EXPECT_EQ(t.m_nCompleteDays, 1);
    EXPECT_EQ(t.m_entered[6], 0);
}

TEST(Winds, GustsGoToTheirDirectionRow)
{
    WindOptions gusts;
    // With windsType 1 the gust's direction and speed are tallied in place of the row's own wind.
    // The row has no direction itself, so every entry checked below must come from the gust.
    gusts.windsType = 1;
    CWindTables t(gusts);
    WindRow r = Row(12, 0, 5);
    r.gustDir = 350;
    r.gustSpd = 30;
    t.Enter(r);
    r.gustDir = 180;
    r.gustSpd = 10;
    t.Enter(r);
    r.gustDir = 200;
    r.gustSpd = 0;
    t.Enter(r);
    // Rows of the daily table follow the direction codes, 1 for NE up to 8 for N, then 9 for calm
    // and 10 for the total; column 6 is the total over the speed classes. So 350 degrees goes to
    // row 8, not 0, and the gust of speed 0 goes to calm although it has a direction of 200.
    const auto& day = t.m_dayCount[100];
    EXPECT_EQ(day[8][5], 1); // N, 25 and over
    EXPECT_EQ(day[4][2], 1); // S, 8 to 12
    EXPECT_EQ(day[9][0], 1); // calm
    EXPECT_EQ(day[10][6], 3);
    EXPECT_EQ(t.m_nDayEntries, 3);
    // The table of 16 sectors numbers N as 0. Both N and S have an entry here and SectorOf gives
    // the lower.
    EXPECT_EQ(SectorOf(t), 0);
}

TEST(Winds, NDayPeriods)
{
    using P = NDayPeriod;
    const auto same = [](const std::vector<P>& a, const std::vector<P>& b) {
        // The sizes are compared first, so that the loop can index both lists by the length of
        // one.
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].startMonth != b[i].startMonth || a[i].startDay != b[i].startDay ||
                a[i].endMonth != b[i].endMonth || a[i].endDay != b[i].endDay)
                return false;
        return true;
    };
    // Periods start anew on the first of each month. The days left at a month's end join the
    // period before when they are few: after 22 to 28 June two days remain, so that period runs to
    // the 30th, and in July three remain, so it runs to the 31st.
    EXPECT_TRUE(same(CutNDayPeriods(6, 1, 9, 30, 7),
                     {{6, 1, 6, 7},   {6, 8, 6, 14},  {6, 15, 6, 21}, {6, 22, 6, 30}, {7, 1, 7, 7},   {7, 8, 7, 14},
                      {7, 15, 7, 21}, {7, 22, 7, 31}, {8, 1, 8, 7},   {8, 8, 8, 14},  {8, 15, 8, 21}, {8, 22, 8, 31},
                      {9, 1, 9, 7},   {9, 8, 9, 14},  {9, 15, 9, 21}, {9, 22, 9, 30}}));
    // A start within the month sets the rhythm until that month ends. The six days from 25 to 30
    // June are enough to stand as a period of their own, while the single 31 July joins the one
    // before it.
    EXPECT_TRUE(same(CutNDayPeriods(6, 15, 8, 31, 10),
                     {{6, 15, 6, 24}, {6, 25, 6, 30}, {7, 1, 7, 10}, {7, 11, 7, 20}, {7, 21, 7, 31},
                      {8, 1, 8, 10}, {8, 11, 8, 20}, {8, 21, 8, 31}}));
    // The last period keeps its full length: an end on 3 June still gives 1 to 7 June.
    EXPECT_TRUE(same(CutNDayPeriods(6, 1, 6, 3, 7), {{6, 1, 6, 7}}));

    // Across the year end: through December into January, February ending
    // with its short tail.
    const std::vector<P> winter = CutNDayPeriods(10, 1, 3, 31, 5);
    // back() needs at least one period, so an empty result stops the test here.
    ASSERT_FALSE(winter.empty());
    // 26 to 30 March is the last full five days, and the 31st joins it.
    EXPECT_EQ(winter.back().startMonth, 3);
    EXPECT_EQ(winter.back().startDay, 26);
    EXPECT_EQ(winter.back().endDay, 31);
    bool february = false, december = false;
    for (const P& p : winter) {
        // Three days of five are left after 25 February, and here they stay a period of their own.
        february = february || (p.startMonth == 2 && p.startDay == 26 && p.endDay == 28);
        december = december || (p.startMonth == 12 && p.endDay == 31);
    }
    EXPECT_TRUE(february && december);

    // Whole months with 28 days; days a 365-day year lacks still end the cut.
    EXPECT_EQ(CutNDayPeriods(1, 1, 12, 31, 28).size(), 12u);
    // 29 February is past the end of a year of 365 days, so the cut ends with 22 to 28 February.
    // In the same way 31 April ends with the 30th.
    EXPECT_EQ(CutNDayPeriods(1, 1, 2, 29, 7).back().endDay, 28);
    EXPECT_EQ(CutNDayPeriods(4, 1, 4, 31, 7).back().endDay, 30);
}

TEST(Winds, FrequencyTableOfAPeriodWithoutEntries)
{
    WindOptions o;
    o.hours = {1, 0, 0, 0, 0, 0};
    CWindTables t(o);
    t.Finish();
    const QStringList lines = Lines(WindFrequencyReport(t, QStringLiteral("ST1"), QStringLiteral("HEAD\n")));
    EXPECT_EQ(lines[0], QStringLiteral("ST1 - Frequency Table"));
    EXPECT_EQ(lines[2], QStringLiteral("HEAD"));
    // contains() on a list of lines compares whole lines, so the leading blanks and the separator
    // after the last hour range must match too.
    EXPECT_TRUE(lines.contains(QStringLiteral("                          Hourly Period: 0000 - 0300 hours")));
    EXPECT_TRUE(lines.contains(QStringLiteral("                          Combined Hours: 0-3, ")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("  MPH      ____________________________________ Direction _______________________________")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" Range     N    NNE  NE   ENE  E    ESE  SE   SSE  S    SSW  SW   WSW  W "
                                              "   WNW  NW   NNW  Total")));
    // No entries: no percentages and no calm.
    QString none;
    // One cell of five characters for each direction, 80 in all. The calm line leaves the same 80
    // characters blank, because calm has no direction.
    for (int s = 0; s < 16; ++s)
        none += QStringLiteral("   NA");
    EXPECT_TRUE(lines.contains(QStringLiteral("  1-4    ") + none + QStringLiteral("    NA")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Calm (<1) ") + QString(80, QLatin1Char(' ')) + QStringLiteral("   NA")));
    EXPECT_TRUE(lines.contains(QStringLiteral("0 observation records used")));
    // Counted from the end, because the number of lines above depends on the tables printed.
    EXPECT_EQ(lines[lines.size() - 3], QStringLiteral("0 total observations used out of a possible 0 (NA)"));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("0 days (0 w/ complete wind dirs - NA)"));
}

// A daily station observes at 13:00 only, so its other hours have no
// entries: their table has no percentages, calm or speeds, and says so
// beside "0 observation records used". A period with entries has 0.0 in a
// direction without them, but no average speed there. Without days the
// closing lines' percentages are no value either.
TEST(Winds, NoEntriesGiveNoFigures)
{
    CWindTables daily{WindOptions{}};
    daily.Enter(Row(13, 0, 10, 90));          // E, 8 to 12 mph
    daily.Enter(Row(13, 0, 0, 90, {}, 101));  // calm, the next day
    daily.Finish();
    // No rows and no Finish: the reports must cope with a tally that has not seen a day.
    const CWindTables none{WindOptions{}};
    const QString dailyTable = WindFrequencyReport(daily, QStringLiteral("ST1"), QString());
    const QString emptyTable = WindFrequencyReport(none, QStringLiteral("ST1"), QString());
    const QString emptySpeeds = WindSpeedDirectionReport(none, QStringLiteral("ST1"), QString(), {}, 28);
    // E is sector 4, so a line with a figure for E alone has four cells before it and eleven after
    // it, 16 with its own.
    const auto times = [](const char* cell, int n) { return QString::fromLatin1(cell).repeated(n); };
    const QString blanks(80, QLatin1Char(' '));
    struct Case
    {
        const QString& report;
        const char* period; // the heading the line comes under; null: the end
        QString line;
    };
    // In the 1200 - 1500 table the E wind and the calm are one of two entries each, 50.0 percent.
    // The average speed of 5.0 is 10 mph spread over both entries, the calm one included.
    const Case cases[] = {
        {dailyTable, "0000 - 0300", "  1-4    " + times("   NA", 16) + "    NA"},
        {dailyTable, "0000 - 0300", "Total (%)" + times("   NA", 16) + "    NA"},
        {dailyTable, "0000 - 0300", "Calm (<1) " + blanks + "   NA"},
        {dailyTable, "0000 - 0300", "Ave Speed" + times("   NA", 16) + "    NA"},
        {dailyTable, "0000 - 0300", "0 observation records used"},
        {dailyTable, "1200 - 1500", "  8-13   " + times("  0.0", 4) + " 50.0" + times("  0.0", 11) + "  50.0"},
        {dailyTable, "1200 - 1500", "Calm (<1) " + blanks + " 50.0"},
        {dailyTable, "1200 - 1500", "Ave Speed" + times("   NA", 4) + "  5.0" + times("   NA", 11) + "   5.0"},
        {emptyTable, nullptr, "0 total observations used out of a possible 0 (NA)"},
        {emptySpeeds, nullptr, "0 observations used out of a possible 0 (NA)"},
        {emptySpeeds, nullptr, "0 days (0 w/ complete wind dirs - NA)"},
    };
    for (const Case& c : cases) {
        QStringList lines = Lines(c.report);
        // The same line can stand under several periods, so the search is narrowed to the lines
        // from the wanted heading up to the next.
        if (c.period) {
            const auto heading = [&](const QString& l) { return l.contains(QStringLiteral("Hourly Period: ")); };
            const auto at = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
                return heading(l) && l.contains(QLatin1String(c.period));
            });
            // The end is searched from at + 1, which needs a heading that was found.
            ASSERT_NE(at, lines.end()) << c.period;
            // Starting one line on keeps the search from stopping at the wanted heading itself.
            // The last period has no heading after it and runs to the end of the report.
            const auto end = std::find_if(at + 1, lines.end(), heading);
            lines = QStringList(at, end);
        }
        EXPECT_TRUE(lines.contains(c.line)) << (c.period ? c.period : "end") << ": " << c.line.toStdString();
    }
}

TEST(Winds, SpeedDirectionReportAndClosingLines)
{
    CWindTables t{WindOptions{}};
    // Two days: one complete, one with a row lacking a direction.
    t.Enter(Row(12, 0, 10, {}, 1, 59)); // 29 February, NE
    t.Enter(Row(13, 0, 0, {}, 9, 59));  // calm
    t.Enter(Row(12, 0, 20, {}, 4, 60)); // 1 March, S
    // Azimuth 400 is out of range and there is no code to fall back on. This row makes the second
    // day incomplete and is left out of the observations used.
    t.Enter(Row(13, 0, 5, 400, {}, 60)); // no direction
    t.Finish();
    EXPECT_EQ(t.m_nDays, 2);
    EXPECT_EQ(t.m_nCompleteDays, 1);
    // The first period ends on the 28th, so the rows of day 59 lie outside its written dates.
    const std::vector<NDayPeriod> periods{{2, 1, 2, 28}, {3, 1, 3, 31}};
    const QString text = WindSpeedDirectionReport(t, QStringLiteral("ST1"), QString(), periods, 28);
    const QStringList lines = Lines(text);
    EXPECT_EQ(lines[0], QStringLiteral("ST1 - Wind Speed vs. Direction Report"));
    EXPECT_EQ(lines[2], QStringLiteral("28-Day Period Beginning 2/1"));
    EXPECT_EQ(lines[3], QStringLiteral("                                           Wind Speed(Average), MPH"));
    EXPECT_EQ(lines[6], QString(102, QLatin1Char('-')));
    // 29 February goes with the end of February.
    EXPECT_EQ(lines[7], QStringLiteral(" NE") + QString(26, QLatin1Char(' ')) + QStringLiteral("      1  50.0") +
                            QString(39, QLatin1Char(' ')) + QStringLiteral("      1  50.0   10.0"));
    EXPECT_TRUE(lines[15].startsWith(QStringLiteral("CLM      1  50.0")));
    EXPECT_EQ(lines[16], QString(101, QLatin1Char('-')));
    EXPECT_TRUE(lines[17].startsWith(QStringLiteral("TOT")));
    // Two days could have given 2 x 24 = 48 hourly observations. Three of the four rows had a
    // direction or were calm, and 3 / 48 is 6.25, printed as 6 percent.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n3 observations used out of a possible 48 (6%)\n"
                                             "2 days (1 w/ complete wind dirs - 50%)\n")));
}

TEST(WindRose, RingStepsAndGeometry)
{
    struct Case
    {
        double max;
        int step, rings;
    };
    // Step times rings is the outermost circle and must reach the largest total: 6 fits 1 x 6, 6.1
    // needs 2 x 4 = 8, and 50.5 goes past 10 x 5 and gets 10 x 10. A total of 0 still gets six
    // rings, so the scale is not empty.
    for (const Case& c : {Case{0, 1, 6}, Case{6, 1, 6}, Case{6.1, 2, 4}, Case{15, 3, 5}, Case{36, 6, 6},
                          Case{50, 10, 5}, Case{50.5, 10, 10}}) {
        const RoseRingScale s = RoseRingScale::For(c.max);
        EXPECT_EQ(s.step, c.step) << c.max;
        EXPECT_EQ(s.rings, c.rings) << c.max;
    }
    // The centre is half of the height, 300, and the radius stops 50 short of that.
    const RoseGeometry image = RoseGeometry::For(800, 600);
    EXPECT_EQ(image.s, 1);
    EXPECT_EQ(image.radius, 250);
    EXPECT_EQ(image.centre, 300);
    EXPECT_EQ(RoseGeometry::For(300, 300).radius, 150);
    // A tall, narrow page keeps a positive radius.
    const RoseGeometry narrow = RoseGeometry::For(1000, 5000);
    EXPECT_EQ(narrow.s, 5);
    EXPECT_GE(narrow.radius, 150);
}

TEST(Winds, SigWithoutMembersIsAMessage)
{
    HourlyProject p;
    // The SIG exists but has no station assigned, so the reader has nothing to read: it returns
    // false and shows exactly one message.
    p.Insert("vtlSIGs", {{"SIG", QStringLiteral("EMPTY")}});
    p.WorkingSet(QStringLiteral("SIG - EMPTY"), 2010, 2010, "January", 1, "December", 31, "7");
    CWindTables t{WindOptions{}};
    EXPECT_FALSE(ReadWindRows(*p.ws, t));
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("ERROR: The SIG EMPTY has no member stations."));
}

TEST(Winds, RunWritesBothReportsAndRoses)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    // Two observations on one day: 10 mph with direction code 2 (E) at 2:00, and a calm at 14:00.
    p.Hourly(QStringLiteral("ST1"), 2010, 6, 1, 2, 0, 60, 40, 10, 2);
    p.Hourly(QStringLiteral("ST1"), 2010, 6, 1, 14, 0, 70, 30, 0, 2);
    p.WorkingSet(QStringLiteral("ST1"), 2010, 2010, "June", 1, "June", 30, "7");
    WindOptions o;
    const std::optional<WindsOutput> out = RunWindsReport(*p.ws, o);
    ASSERT_TRUE(out);
    // One rose for each of the six periods, and the one for all hours last, at index 6.
    ASSERT_EQ(out->roses.size(), 7u);
    EXPECT_EQ(out->roses[0].title, QStringLiteral("ST1 - Wind Rose - 0000-0300 hrs"));
    EXPECT_EQ(out->roses[6].hoursText, QStringLiteral("All hours combined"));
    EXPECT_EQ(out->roses[6].stationsText, QStringLiteral("Station: ST1 Alpha"));
    EXPECT_EQ(out->roses[6].roseRecords, 2);
    // The first index is the sector and the second the speed class. The calm counts in the base of
    // the percentage, so the single E wind is one of two records.
    EXPECT_DOUBLE_EQ(out->roses[6].percent[4][3], 50.0); // E, 8 to 12
    EXPECT_TRUE(HourlyProject::Read(out->speedPath).startsWith(QStringLiteral("ST1 - Wind Speed vs. Direction Report")));
    EXPECT_TRUE(HourlyProject::Read(out->frequencyPath).startsWith(QStringLiteral("ST1 - Frequency Table")));
}
