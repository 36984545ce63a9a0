/*
 * Checks the hourly listing from stored observations to its text report, and to the table
 * HL_Output when the last argument of HourlyListing is true. Each test stores rows, chooses a
 * working set and then runs the listing, since the listing reads both from the project. The
 * results are compared as whole lines, window titles, messages and table values. Two tests also
 * follow the fuel moisture and Canadian models, whose state carries over from one listed hour to
 * the next.
 */
#include "hourly_fixture.h"

#include "hourly/CDiurnalAnalysis.h"
#include "database/common/DateWeatherHelpers.h"
#include "models/Canadian.h"
#include "platform/db/DbException.h"
#include "shell/ListingOptions.h"

using hourlytest::HourlyProject;

namespace {

// Indexes of the variables to list; the columns follow the order in which a test passes them.
constexpr int kTemp = 0, kRH = 4, kF100 = 18, kFM1 = 16, kFFMC = 25, kDMC = 26, kISI = 28;

// Options without either header block, so the report holds data lines only. As the cases below
// show, time format 0 prints 14:05, 1 prints 1405 and 2 leaves the time out.
ListingOptions Bare(int timeFormat = 0)
{
    ListingOptions o;
    o.bReportHeader = 0;
    o.bColumnHeader = 0;
    o.nTimeFormat = timeFormat;
    return o;
}

// Drops empty lines, including the one after the last line break, so the size of the list is the
// number of printed lines.
QStringList Lines(const QString& path)
{
    return HourlyProject::Read(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(HourlyListing, CheckLineWithCommaAndRhRaisedToOne)
{
    HourlyProject p;
    // The lines of this test are expected with a comma after every field, the last one included;
    // the tests that do not make this call expect blanks.
    p.Options(2);
    p.Station(QStringLiteral("AB1"), QStringLiteral("Short"));
    // A stored humidity of 0 has to come out as 1.
    p.Hourly(QStringLiteral("AB1"), 2010, 6, 15, 14, 0, 72, 0);
    p.WorkingSet(QStringLiteral("AB1"), 2010, 2010, "January", 1, "December", 31, "1");

    CDiurnalAnalysis e;
    EXPECT_EQ(e.HourlyListing(p.ws.get(), {kTemp, kRH}, Bare(), false), 0);
    EXPECT_EQ(Lines(e.m_strReportPath), QStringList{QStringLiteral("06/15/2010,14:00,   72,    1,")});
    EXPECT_EQ(p.openedTitle, QStringLiteral("AB1 - Hourly Listing"));
    EXPECT_TRUE(p.prompt.m_shown.empty());
}

// Each case pairs a date form with a time form and expects heading, dashes and data line in that
// order. The row of dashes has one length with a time column and a shorter one without it,
// whatever the date form.
TEST(HourlyListing, HeadersAndForms)
{
    struct Case
    {
        int dateFormat, timeFormat;
        const char* heading;
        const char* dashes;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, "DATE       Time   Temp ", "------------------------", "06/15/2010 14:05    72 "},
        {1, 1, "DATE     Time  Temp ", "------------------------", "06152010 1405    72 "},
        {2, 2, "DATE      Temp ", "------------------", "20100615    72 "},
        {4, 2, "DATE   Temp ", "------------------", "0615    72 "},
    };
    for (const Case& c : cases) {
        HourlyProject p;
        p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
        // Minute 5 shows that the minutes are printed from the observation and keep their leading
        // zero.
        p.Hourly(QStringLiteral("ST1"), 2010, 6, 15, 14, 5, 72, 30);
        p.WorkingSet(QStringLiteral("ST1"), 2010, 2010, "January", 1, "December", 31, "1");
        ListingOptions o = Bare(c.timeFormat);
        o.bColumnHeader = 1;
        o.nDateFormat = c.dateFormat;
        CDiurnalAnalysis e;
        ASSERT_EQ(e.HourlyListing(p.ws.get(), {kTemp}, o, false), 0);
        EXPECT_EQ(Lines(e.m_strReportPath),
                  (QStringList{QLatin1String(c.heading), QLatin1String(c.dashes), QLatin1String(c.line)}))
            << c.dateFormat << " " << c.timeFormat;
    }
}

TEST(HourlyListing, ReportHeaderBlock)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Hourly(QStringLiteral("ST1"), 2010, 6, 15, 14, 0, 72, 30);
    p.WorkingSet(QStringLiteral("ST1"), 2010, 2010, "January", 1, "December", 31, "1");
    ListingOptions o = Bare();
    o.bReportHeader = 1;
    CDiurnalAnalysis e;
    // The block is compared only up to the words before the database's name; what follows is left
    // open.
    ASSERT_EQ(e.HourlyListing(p.ws.get(), {kTemp}, o, false), 0);
    EXPECT_TRUE(HourlyProject::Read(e.m_strReportPath)
                    .startsWith(QStringLiteral("Vantrel Hourly Listing Report\nHourly Listing of Selected Values\n\n") +
                                HourlyProject::Stamp() +
                                QStringLiteral("\n   printed on: 03/05/2024   at  02:07:09 PM\n   using database: ")));
}

TEST(HourlyListing, FirstListingHeaderStatesTheStateOfWeatherUsagesItsRunTakes)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Hourly(QStringLiteral("ST1"), 2010, 6, 15, 14, 0, 72, 30);
    p.WorkingSet(QStringLiteral("ST1"), 2010, 2010, "January", 1, "December", 31, "1");
    Database& db = *p.db();
    // The first run must start with this table empty, or the two passes would not differ in what
    // they find there.
    ASSERT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM vtlSowOptions"), {}).toInt(), 0);
    db.ExecuteSQL(QStringLiteral("UPDATE [vtlReportOptions] SET [WorkingSet] = 0, [AnnualFilter] = 0, "
                                 "[SIGStation] = 1"),
                  {});
    ListingOptions o = Bare();
    o.bReportHeader = 1;
    QStringList headers;
    // Each pass has its own analysis object, so only what the first run left in the database can
    // affect the second.
    for (int run = 0; run < 2; ++run) {
        CDiurnalAnalysis e;
        ASSERT_EQ(e.HourlyListing(p.ws.get(), {kFM1}, o, false), 0);
        headers << HourlyProject::Read(e.m_strReportPath);
    }
    EXPECT_TRUE(headers[0].contains(QStringLiteral("   SOW:       Use SR_SOW if SOW is Missing\n"
                                                   "   WetFlag:   Use SR_WetFlag if WetFlag is Missing\n")))
        << qPrintable(headers[0]);
    // The second listing, with the row the first one added, says the same.
    EXPECT_EQ(headers[0], headers[1]);
}

TEST(HourlyListing, TableRowsMemoAndTitle)
{
    HourlyProject p;
    // The apostrophe in the station's id would end a quoted SQL text early if it were put into a
    // statement unescaped.
    p.Station(QStringLiteral("O'K"), QStringLiteral("Quote"));
    p.Hourly(QStringLiteral("O'K"), 2010, 6, 15, 14, 0, 72, 0);
    p.Hourly(QStringLiteral("O'K"), 2010, 6, 15, 15, 0, QVariant(), 20);
    p.WorkingSet(QStringLiteral("O'K"), 2010, 2010, "January", 1, "December", 31, "1");

    CDiurnalAnalysis e;
    // Time format 2 drops the time from the text lines, yet ObsDate in the table is still expected
    // with it.
    ASSERT_EQ(e.HourlyListing(p.ws.get(), {kTemp, kRH}, Bare(2), true), 0);
    EXPECT_EQ(p.openedTitle, QStringLiteral("O'K - Hourly Listing - Output exported to table 'HL_Output'"));
    Database& db = *p.db();
    const auto value = [&db](const char* sql) {
        return db.QueryValue(QString::fromLatin1(sql), {});
    };
    EXPECT_EQ(value("SELECT COUNT(*) FROM HL_Output").toInt(), 2);
    EXPECT_EQ(value("SELECT ObsDate FROM HL_Output WHERE ID = 0").toString(), QStringLiteral("06/15/2010 14:00"));
    EXPECT_EQ(value("SELECT StationID FROM HL_Output WHERE ID = 0").toString(), QStringLiteral("O'K"));
    EXPECT_EQ(value("SELECT Temp FROM HL_Output WHERE ID = 0").toDouble(), 72.0);
    // The raised humidity reaches the table as well: 0 was stored and 1 is exported.
    EXPECT_EQ(value("SELECT RH FROM HL_Output WHERE ID = 0").toDouble(), 1.0);
    // The memo holds the header block although the report header is switched off. It also names
    // the station and the run number, and only the first row carries it.
    EXPECT_TRUE(value("SELECT memo FROM HL_Output WHERE ID = 0")
                    .toString()
                    .startsWith(QStringLiteral("Vantrel Hourly Listing Report\nHourly Listing of Selected Values\n\n"
                                               "SIG/Station: O'K\n\n") +
                                HourlyProject::Stamp() +
                                QStringLiteral("\n   printed on: 03/05/2024   at  02:07:09 PM  (from run # 7)\n")));
    // A missing temperature is exported as null, not as 0.
    EXPECT_TRUE(value("SELECT Temp FROM HL_Output WHERE ID = 1").isNull());
    EXPECT_TRUE(value("SELECT memo FROM HL_Output WHERE ID = 1").isNull());

    // A second listing replaces the table, its columns following the choice.
    CDiurnalAnalysis again;
    // Only humidity is chosen this time. The count stays at 2 instead of growing to 4, and asking
    // for Temp throws because the new table has no such column.
    ASSERT_EQ(again.HourlyListing(p.ws.get(), {kRH}, Bare(), true), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM HL_Output").toInt(), 2);
    EXPECT_THROW(value("SELECT Temp FROM HL_Output"), DbException);
}

TEST(HourlyListing, FailedTableIsShownOnceAndNotClaimed)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Hourly(QStringLiteral("ST1"), 2010, 6, 15, 14, 0, 72, 30);
    p.Hourly(QStringLiteral("ST1"), 2010, 6, 15, 15, 0, 73, 30);
    p.WorkingSet(QStringLiteral("ST1"), 2010, 2010, "January", 1, "December", 31, "1");
    // A view of that name can be read but not dropped as a table.
    p.db()->ExecuteSQL(QStringLiteral("CREATE VIEW HL_Output AS SELECT 1 AS ID"));
    int shown = 0;
    // The reporter holds a reference to the local counter, so the saved one is put back before the
    // counter goes out of scope.
    const DbErrorReporter saved = SetDbErrorReporter([&shown](const QString&) { ++shown; });

    CDiurnalAnalysis e;
    // The failed export does not fail the listing: it still returns 0 and writes both rows to the
    // text. The error is counted once although two rows were due for the table, and the title does
    // not mention the table.
    EXPECT_EQ(e.HourlyListing(p.ws.get(), {kTemp}, Bare(), true), 0);
    SetDbErrorReporter(saved);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(p.openedTitle, QStringLiteral("ST1 - Hourly Listing"));
    EXPECT_EQ(Lines(e.m_strReportPath).size(), 2);
    // The view still answers with its own value, so the failed export left it in place.
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT ID FROM HL_Output"), {}).toInt(), 1);
}

TEST(HourlyListing, WrappedWindowListsBothEnds)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    // The first element names the tuple type, which the braced ones after it take on. October 31
    // and March 1 lie just outside the window of days, and January 1, 2011 lies inside it but
    // after the last year.
    for (const auto& [y, m, d] : {std::tuple{2009, 10, 31}, {2009, 11, 1}, {2009, 12, 31}, {2010, 1, 5},
                                  {2010, 2, 28}, {2010, 3, 1}, {2010, 11, 2}, {2011, 1, 1}})
        p.Hourly(QStringLiteral("ST1"), y, m, d, 12, 0, 60, 40);
    p.WorkingSet(QStringLiteral("ST1"), 2009, 2010, "November", 1, "February", 28, "1");
    CDiurnalAnalysis e;
    ASSERT_EQ(e.HourlyListing(p.ws.get(), {kTemp}, Bare(2), false), 0);
    EXPECT_EQ(Lines(e.m_strReportPath),
              (QStringList{"11/01/2009    60 ", "12/31/2009    60 ", "01/05/2010    60 ", "02/28/2010    60 ",
                           "11/02/2010    60 "}));
}

TEST(HourlyListing, RepeatedTimeListedOnce)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    // Has to come before the rows are stored, as the index would refuse the second one at 13:00.
    p.AllowRepeatedTimes();
    p.Hourly(QStringLiteral("ST1"), 2010, 6, 15, 13, 0, 70, 30);
    // The row stored first is the one listed, so 99 must not appear.
    p.Hourly(QStringLiteral("ST1"), 2010, 6, 15, 13, 0, 99, 30);
    p.Hourly(QStringLiteral("ST1"), 2010, 6, 15, 14, 0, 71, 30);
    p.WorkingSet(QStringLiteral("ST1"), 2010, 2010, "January", 1, "December", 31, "1");
    CDiurnalAnalysis e;
    ASSERT_EQ(e.HourlyListing(p.ws.get(), {kTemp}, Bare(), false), 0);
    const QStringList lines = Lines(e.m_strReportPath);
    ASSERT_EQ(lines.size(), 2);
    // Cuts off the date and squeezes the padding, leaving the time and the value.
    EXPECT_EQ(lines[0].section(QLatin1Char(' '), 1).simplified(), QStringLiteral("13:00 70"));
}

TEST(HourlyListing, FullStepAtRegularHourHourlyStepBetween)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    // Drying hours; 13:00 is the station's regular observation.
    const int temps[] = {60, 66, 72, 78, 84, 88, 90};
    // Temperature rises while humidity falls from 60 at 8:00 to 24 at 14:00, so a model that steps
    // each hour has new input every time. Row 0 of the listing is 8:00 and row 5 is 13:00.
    for (int h = 8; h <= 14; ++h)
        p.Hourly(QStringLiteral("ST1"), 2010, 7, 1, h, 0, temps[h - 8], 60 - 6 * (h - 8));
    p.WorkingSet(QStringLiteral("ST1"), 2010, 2010, "January", 1, "December", 31, "1");
    CDiurnalAnalysis e;
    ASSERT_EQ(e.HourlyListing(p.ws.get(), {kFM1, kF100}, Bare(2), false), 0);
    const QStringList lines = Lines(e.m_strReportPath);
    ASSERT_EQ(lines.size(), 7);
    // Squeezes the padding first, so that column 0 is the date, 1 the 1-hour and 2 the 100-hour
    // moisture.
    const auto field = [&lines](int row, int col) { return lines[row].simplified().section(QLatin1Char(' '), col, col); };
    // The 100-hour moisture keeps the first full step's value until 13:00.
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(field(row, 2), field(0, 2)) << row;
    // Row 5 is the regular observation, where the next full step may change the value; row 6 must
    // then hold it.
    EXPECT_NE(field(5, 2), field(0, 2));
    EXPECT_EQ(field(6, 2), field(5, 2));
    // The 1-hour moisture moves every hour.
    EXPECT_NE(field(1, 1), field(0, 1));
    EXPECT_NE(field(3, 1), field(2, 1));
}

TEST(HourlyListing, CanadianStepsEveryHour)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    // The weather is the same in all three hours, so a change between lines comes from the models'
    // carried state and not from the input.
    for (int h = 10; h <= 12; ++h)
        p.Hourly(QStringLiteral("ST1"), 2010, 7, 1, h, 0, 75, 30, 10);
    p.WorkingSet(QStringLiteral("ST1"), 2010, 2010, "January", 1, "December", 31, "1");
    CDiurnalAnalysis e;
    ASSERT_EQ(e.HourlyListing(p.ws.get(), {kFFMC, kDMC, kISI}, Bare(2), false), 0);
    const QStringList lines = Lines(e.m_strReportPath);
    ASSERT_EQ(lines.size(), 3);
    // Each hour is one more day step of the codes, with the wind x 1.15
    // (the spread index shows it).
    Canadian c, still;
    double ffmc[3], dmc[3], dc, isi[3], bui, fwi, dsr, isiBare[3];
    for (int h = 0; h < 3; ++h) {
        const int day = GetDayOfYear(DateTime(2010, 7, 1, 0, 0, 0));
        // The model keeps its codes between calls, so the hours must be run in order and once
        // each. The date stays the same, and the wind goes in as 10 * 1.15 = 11.5.
        c.CalcDay(day, 7, 2010, 75, 30, 10 * 1.15, 0.0, &ffmc[h], &dmc[h], &dc, &isi[h], &bui, &fwi,
                  &dsr);
        double f, d;
        // A second model, stepped alongside with the plain wind of 10, gives the index that a
        // listing without the factor would show.
        still.CalcDay(day, 7, 2010, 75, 30, 10, 0.0, &f, &d, &dc, &isiBare[h], &bui, &fwi, &dsr);
        EXPECT_EQ(lines[h], QStringLiteral("07/01/2010 ") +
                                QString::asprintf("%5.0f %5.0f %5.0f ", ffmc[h], dmc[h], isi[h]))
            << h;
        // Compares the rounded texts, because a difference lost in rounding would let the line
        // above pass without the factor.
        EXPECT_NE(QString::asprintf("%5.0f", isi[h]), QString::asprintf("%5.0f", isiBare[h])) << h;
    }
    // The code moves within a single day, which one step per day could not do.
    EXPECT_NE(dmc[0], dmc[2]);
}

TEST(HourlyListing, RefusalsAndNoRows)
{
    HourlyProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.WorkingSet(QStringLiteral("SIGNAME1"), 2010, 2010, "January", 1, "December", 31, "1");
    CDiurnalAnalysis sig;
    // Here a SIG gives 1 and a station without rows gives 2, the reverse of QueryHourly in the
    // event search.
    EXPECT_EQ(sig.HourlyListing(p.ws.get(), {kTemp}, Bare(), false), 1);
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("ERROR: Hourly listings not available for SIGS.\n\n"));

    p.WorkingSet(QStringLiteral("ST1"), 2010, 2010, "January", 1, "December", 31, "1");
    CDiurnalAnalysis none;
    // The table was asked for, so it is expected to exist and be empty even though no report file
    // is written.
    EXPECT_EQ(none.HourlyListing(p.ws.get(), {kTemp}, Bare(), true), 2);
    EXPECT_TRUE(p.ReportFiles().isEmpty());
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM HL_Output"), {}).toInt(), 0);
}
