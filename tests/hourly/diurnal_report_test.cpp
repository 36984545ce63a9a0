/*
 * Checks the text report and the graph values built from a diurnal analysis. Some tests store
 * hourly rows in a project, run CDiurnalAnalysis over its working set and compare the report text;
 * others hand the report or graph an analysis that was never run. DiurnalRunInfo supplies the
 * heading and the closing lines, with fixed values so that whole lines can be compared.
 */
#include "hourly_fixture.h"

#include "hourly/DiurnalReport.h"

using hourlytest::HourlyProject;

namespace {

// Variable numbers as Run and the report take them. Of these, kERC is the one whose report names
// the fire danger model.
constexpr int kTemp = 0, kWDir = 23, kERC = 12;

DiurnalRunInfo Info(int y1, int m1, int d1, int y2, int m2, int d2)
{
    DiurnalRunInfo info;
    info.startYear = y1;
    info.startMonth = m1;
    info.startDay = d1;
    info.endYear = y2;
    info.endMonth = m2;
    info.endDay = d2;
    info.created = DateTime(2024, 3, 5, 14, 7, 0);
    info.observations = 3;
    info.station = QStringLiteral("ST1 - Alpha");
    info.model = QStringLiteral("7G1PE2");
    info.stamp = QStringLiteral("VT+5.0 build 1 03/05/2024-14:07");
    return info;
}

// The day rows of a report: the lines between the dashes and the blank line.
QStringList DayRows(const QString& text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // The dashes are as wide as a report row, 149 characters. Without such a line indexOf gives -1
    // and the loop starts at the first line of the text.
    const int dashes = int(lines.indexOf(QString(149, QLatin1Char('-'))));
    QStringList rows;
    for (int i = dashes + 1; i < lines.size() && !lines[i].isEmpty(); ++i)
        rows << lines[i];
    return rows;
}

} // namespace

TEST(DiurnalReport, DaysOfTheTimeFrame)
{
    struct Case
    {
        int m1, d1, m2, d2;
        size_t count;
        int first, last;
    };
    // Days are numbered from 1 in a leap year: 1 November is 305 + 1 = 306, and a frame to 28
    // February, day 59, has 30 + 31 + 31 + 28 = 120 days. 29 February is always day 60.
    for (const Case& c : {Case{1, 1, 12, 31, 366, 1, 366}, Case{11, 1, 2, 28, 120, 306, 59},
                          Case{5, 10, 5, 10, 1, 131, 131}, Case{2, 29, 3, 1, 2, 60, 61}}) {
        const std::vector<int> days = DiurnalReportDays(c.m1, c.d1, c.m2, c.d2);
        EXPECT_EQ(days.size(), c.count) << c.m1 << "/" << c.d1;
        EXPECT_EQ(days.front(), c.first);
        EXPECT_EQ(days.back(), c.last);
    }
    const std::vector<int> wrapped = DiurnalReportDays(11, 1, 2, 28);
    EXPECT_EQ(wrapped[60], 366); // 31 December, then 1 January
    EXPECT_EQ(wrapped[61], 1);
}

TEST(DiurnalReport, RowsCellsAndWidths)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    // The two readings for 1 November at hour 0 fall in one cell: the temperature shows the mean,
    // (41 + 45) / 2 = 43, and the wind direction the smaller of the tied codes 90 and 45.
    p.Hourly(QStringLiteral("ST1"), 2010, 11, 1, 0, 0, 41, 50, 5, 90);
    p.Hourly(QStringLiteral("ST1"), 2011, 11, 1, 0, 0, 45, 50, 5, 45);
    p.Hourly(QStringLiteral("ST1"), 2011, 2, 28, 23, 0, 30, 50, 5, 45);
    p.WorkingSet(QStringLiteral("ST1"), 2010, 2011, "November", 1, "February", 28, "1");
    CDiurnalAnalysis e;
    ASSERT_EQ(e.Run(p.ws.get(), {kTemp, kWDir}), 0);
    const DiurnalRunInfo info = Info(2010, 11, 1, 2011, 2, 28);

    const QString text = DiurnalReportText(e, kTemp, QStringLiteral("Temperature"), info);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("Vantrel Diurnal Report"));
    EXPECT_EQ(lines[2], QStringLiteral("Station: ST1 - Alpha")); // no model for weather
    EXPECT_EQ(lines[4], QStringLiteral(" Time Frame: 11/1 - 2/28"));
    EXPECT_EQ(lines[5], QStringLiteral(" Data Years: 2010 - 2011"));
    // The column header is the line just above the dashes.
    const int header = int(lines.indexOf(QString(149, QLatin1Char('-')))) - 1;
    ASSERT_GT(header, 0);
    EXPECT_EQ(lines[header].size(), 149);
    EXPECT_TRUE(lines[header].startsWith(QStringLiteral("Date     0     1")));

    const QStringList rows = DayRows(text);
    // One row for each day of the frame, although only two of the days have observations.
    ASSERT_EQ(rows.size(), 120);
    for (const QString& row : rows)
        EXPECT_EQ(row.size(), 149);
    // A row is 5 characters of date and 24 cells of 6, so 5 + 144 = 149. The value of hour 0 ends
    // at column 11.
    EXPECT_EQ(rows.front().left(11), QStringLiteral("11/ 1   43 "));
    EXPECT_EQ(rows.front().mid(11, 6), QStringLiteral("      "));
    EXPECT_TRUE(rows.back().startsWith(QStringLiteral(" 2/28")));
    EXPECT_TRUE(rows.back().endsWith(QStringLiteral("   30 ")));
    // 2 November has no observations: its row stays, with all 144 cell characters blank.
    EXPECT_EQ(rows[1].mid(5), QString(144, QLatin1Char(' ')));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n3 weather observations used.\r\nVT+5.0 build 1 03/05/2024-14:07\r\n")));

    // Wind direction shows the smallest of the most frequent codes.
    const QStringList wind = DayRows(DiurnalReportText(e, kWDir, QStringLiteral("Wind Dir"), info));
    EXPECT_EQ(wind.front().left(11), QStringLiteral("11/ 1   45 "));
    EXPECT_TRUE(DiurnalReportText(e, kWDir, QStringLiteral("Wind Dir"), info)
                    .contains(QStringLiteral("               Mode Values by Hour of Day by Date\r\n")));
}

TEST(DiurnalReport, ModelLineOnlyForFireDangerVariables)
{
    // The analysis is never run, so the model line has to depend on the variable and not on the
    // data.
    CDiurnalAnalysis e;
    const DiurnalRunInfo info = Info(2010, 1, 1, 2010, 1, 2);
    EXPECT_TRUE(DiurnalReportText(e, kERC, QStringLiteral("ERC"), info)
                    .contains(QStringLiteral("Station: ST1 - Alpha   Model:7G1PE2\r\n\r\n")));
    EXPECT_FALSE(DiurnalReportText(e, kTemp, QStringLiteral("Temp"), info).contains(QStringLiteral("Model:")));
}

TEST(DiurnalGraph, AxisFromLargestDayHourMean)
{
    struct Case
    {
        double value;
        double max, step;
    };
    // The expected axes have 0.1 / 0.01 = 10, 7, 120 / 20 = 6 and 30000 / 3000 = 10 steps. A mean
    // of 0.05 still gets an axis up to 0.1.
    for (const Case& c : {Case{0.05, 0.1, 0.01}, Case{7.0, 7.0, 1.0}, Case{120.0, 120.0, 20.0},
                          Case{30000.0, 30000.0, 3000.0}}) {
        CDiurnalAnalysis e;
        // The day array is filled by hand in place of a run. Each bucket is finalised empty, then
        // the one at day index 10, hour 5 takes the value and is finalised again.
        e.m_pDays[kTemp] = std::make_unique<CDiurnalAnalysis::DayArray>();
        for (Day& d : *e.m_pDays[kTemp])
            for (CStatBucket& b : d.m_hours)
                b.Finalize();
        CStatBucket& b = (*e.m_pDays[kTemp])[10].m_hours[5];
        b.Add(c.value);
        b.Finalize();
        const DiurnalGraphData g = DiurnalGraphValues(e, kTemp);
        EXPECT_DOUBLE_EQ(g.max, c.max) << c.value;
        EXPECT_DOUBLE_EQ(g.step, c.step) << c.value;
        // Has to stop the test when there is no value, as the next line dereferences it.
        ASSERT_TRUE(g.value[5]) << c.value;
        EXPECT_DOUBLE_EQ(*g.value[5], c.value);
        // An hour without observations has no value, not 0.
        EXPECT_FALSE(g.value[6]) << c.value;
    }
}

