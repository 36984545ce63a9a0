// Projected days without weather are not rated: their outputs stay blank,
// the state goes on past them, and the window says which days and why. A
// value typed as 0 is a value.

#include "forecast_fixture.h"

#include "climatology/CForecast.h"
#include "climatology/CForecastDays.h"
#include "climatology/ui/CForecastDialog.h"
#include "climatology/ui/CForecastGrids.h"
#include "database/ProjectFolder.h"
#include "output/TextReport.h"
#include "platform/time/DateTimeSpan.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

namespace fxunrated {

using climtest::ForecastProject;

// The same 14:00 in each date lets the tests compare whole dates and not just the day.
DateTime Day(int y, int m, int d)
{
    return DateTime(y, m, d, 14, 0, 0);
}

// Sets no blank flag, so a 0 passed in counts as a typed value.
ForecastWxRow WxRow(const DateTime& date, std::array<double, kFxWxValues> values)
{
    ForecastWxRow r;
    r.date = date;
    r.values = values;
    return r;
}

// A day counts as blank through its flags and not through its numbers; that is what keeps it apart
// from a day typed as all 0.
ForecastWxRow BlankRow(const DateTime& date)
{
    ForecastWxRow r;
    r.date = date;
    r.blank.set();
    return r;
}

const std::array<double, kFxWxValues> kHot = {92, 98, 61, 14, 45, 11, 9, 0.0, 0, 1, 0, 0, 3};
// Everything is 0 but the season, and no flag is set, so this day must be rated.
const std::array<double, kFxWxValues> kCold = {0, 0, 0, 0, 0, 0, 0, 0.0, 0, 0, 0, 0, 3};

TEST(ForecastUnrated, WhichBlanksKeepADayFromBeingRated)
{
    // Pairs the columns left blank with those MissingWeather should report, in column order.
    struct Case
    {
        const char* name;
        std::vector<int> blank;
        bool use88;
        std::vector<int> missing;
    };
    // Herb, woody and season count as missing just for a 1988 station, since a 1978 station does
    // not use them. The same blank season therefore gives an empty list with use88 false and
    // kFxSeason with use88 true.
    const Case cases[] = {
        {"every value given", {}, false, {}},
        {"humidity and wind blank", {kFxRH, kFxWindSpd}, false, {kFxRH, kFxWindSpd}},
        {"no rain amount", {kFxPcpAmt}, true, {kFxPcpAmt}},
        {"seasonal columns of a 1978 station", {kFxHerb, kFxWoody, kFxSeason}, false, {}},
        {"seasonal columns of a 1988 station", {kFxSeason}, true, {kFxSeason}},
    };
    for (const Case& c : cases) {
        // A new row for each case, so that flags set by one case do not reach the next.
        ForecastWxRow row = WxRow(Day(2002, 7, 1), kHot);
        for (int col : c.blank)
            row.blank.set(size_t(col));
        EXPECT_EQ(MissingWeather(row, c.use88), c.missing) << c.name;
    }
}

TEST(ForecastUnrated, BlankDaysAreNotRatedAndTheStateGoesOnPastThem)
{
    ForecastProject p;
    auto engine = p.Compile(QStringLiteral("ST1"));
    // A blank day between a hot one and one typed all 0.
    const std::vector<ForecastWxRow> withBlank = {WxRow(Day(2002, 7, 1), kHot), BlankRow(Day(2002, 7, 2)),
                                                  WxRow(Day(2002, 7, 3), kCold)};
    // The same projection with the blank day taken out, as the measure for what the blank day may
    // change.
    const std::vector<ForecastWxRow> without = {withBlank[0], withBlank[2]};
    std::vector<ForecastOutRow> out, skipped;
    QString error;
    ASSERT_TRUE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("ST1"), engine->m_canadianEnd, withBlank,
                                  out, error))
        << error.toStdString();
    ASSERT_TRUE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("ST1"), engine->m_canadianEnd, without,
                                  skipped, error));
    // The blank day keeps its place in the output, so rows and days still match by index.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[0].rated);
    EXPECT_FALSE(out[1].rated);
    EXPECT_EQ(out[1].date, Day(2002, 7, 2));
    EXPECT_TRUE(out[2].rated); // typed zeros are weather
    EXPECT_EQ(out[0].values, skipped[0].values);
    // July 3 is at index 2 with the blank day and at index 1 without it. Equal values show that
    // the blank day left the moisture state as July 1 had left it.
    EXPECT_EQ(out[2].values, skipped[1].values);
    EXPECT_GT(out[2].values[1], 0.0); // an ERC of the cold day, not a blank

    // The SIG's mean leaves the blank day blank too.
    auto sigEngine = p.Compile(QStringLiteral("SIG - Pair"));
    // The project now holds the SIG's state files, and out is reused, so the run has to replace
    // the rows of the station.
    ASSERT_TRUE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("SIG - Pair"), sigEngine->m_canadianEnd,
                                  withBlank, out, error));
    EXPECT_FALSE(out[1].rated);
    EXPECT_TRUE(out[2].rated);
}

TEST(ForecastUnrated, TheNoteNamesTheDaysWhatTheyLackAndWhy)
{
    std::vector<ForecastWxRow> days = {WxRow(Day(2002, 6, 29), kHot), WxRow(Day(2002, 6, 30), kHot),
                                       BlankRow(Day(2002, 7, 1)), BlankRow(Day(2002, 7, 2)),
                                       BlankRow(Day(2002, 7, 3)), WxRow(Day(2002, 7, 4), kHot)};
    // Just one value is missing on July 4, so the note has to name that column and not say that
    // there is no weather.
    days[5].blank.set(kFxMinRH);
    const QString why = NoHistoryReason(PercentileFill::OutsideFilter);
    // One reason for each day, matched by index; an empty text means there is nothing to add.
    const std::vector<QString> reasons = {QString(), QString(), why, why, QString()};
    // Days next to each other share a line when both what they lack and the reason agree. July 1
    // and 2 do; July 3 is just as empty but has no reason, so it gets its own line, and July 4
    // lacks something else.
    EXPECT_EQ(UnratedDaysNote(days, reasons, false),
              QStringLiteral("Not rated: 7/1/2002 to 7/2/2002, no weather (outside the working set's annual "
                             "filter, so no historic percentiles).\n"
                             "Not rated: 7/3/2002, no weather.\n"
                             "Not rated: 7/4/2002, no MinRH."));
    // Rated days alone give an empty note, and the list of reasons may then be empty too.
    EXPECT_TRUE(UnratedDaysNote({days[0], days[1]}, {}, true).isEmpty());

    // The report shows a blank day's cells and outputs blank.
    ForecastReportInput in;
    in.sigStation = QStringLiteral("ST1");
    in.station.stationID = QStringLiteral("ST1");
    in.weather = {days[2]};
    ForecastOutRow unrated;
    unrated.date = days[2].date;
    // The output row has a date but no rating, which is how CalculateForecast hands back a blank
    // day.
    unrated.rated = false;
    in.outputs = {unrated};
    in.shownColumns = {2, 3};
    const QStringList lines = ForecastReportText(in).split(QLatin1Char('\n'));
    int dayLines = 0;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("7/1/2002"))) {
            ++dayLines;
            // The date takes up 8 characters, and nothing but spaces may follow it. A 0 printed
            // here would look like a rating.
            EXPECT_TRUE(line.mid(8).trimmed().isEmpty()) << line.toStdString();
        }
    // One line from the weather table and one from the output table; the count also makes sure
    // that the check in the loop ran at all.
    EXPECT_EQ(dayLines, 2);
}

TEST(ForecastUnrated, TheProjectedLineEndsBeforeAPeriodWithoutRatedDays)
{
    CClimAnalysis engine(nullptr);
    // Three periods of ten days: June 1 to 10, 11 to 20 and 21 to 30.
    for (int first : {1, 11, 21}) {
        engine.m_pPeriodStart.push_back(DateTime(2001, 6, first, 13, 0, 0));
        engine.m_pPeriodEnd.push_back(DateTime(2002, 6, first + 9, 13, 0, 0));
    }
    engine.m_nPeriods = 3;
    engine.m_nVars = 1;
    engine.m_pVarIndexes = {12};
    CForecast& f = engine.m_forecast;
    // Rated June 9 and June 21; the days between were not.
    f.m_pDates = {Day(2003, 6, 9), Day(2003, 6, 21)};
    // Values and dates match by index, and m_nDays counts these rated days, not the calendar days
    // between them.
    f.m_pDayValues[12] = {40, 60};
    f.m_nDays = 2;
    f.BuildPeriodValues(engine);
    EXPECT_EQ(f.m_nFirstPeriod, 0);
    // June 9 fills the first period with 40. The second has no rated day, so the line stops there
    // and the 60 of June 21 is left out, although its own period could be filled. Going on would
    // need a value for the gap.
    EXPECT_EQ(f.m_nPeriods, 1);
    EXPECT_EQ(f.m_pPeriodValues[12], std::vector<double>{40});
}

// Drives the real dialog over a compiled project: each test opens it for a station, clicks its
// buttons and reads its grids and its note.
class ForecastUnratedDialog : public ::testing::Test
{
protected:
    CForecastDialog* Open(const QString& sigStation)
    {
        // The dialog has no parent, so the fixture owns it. It works on the project's working set
        // and on the engine that Compile returns.
        m_dialog = new CForecastDialog(nullptr, p.ws.get(), p.Compile(sigStation));
        return m_dialog;
    }
    // TearDown runs before the members are destroyed, so the dialog goes while the project it uses
    // still exists. The guarded pointer turns null if the dialog was already deleted, and deleting
    // null does nothing.
    void TearDown() override { delete m_dialog.data(); }

    // A cell is blank when it has neither a number nor a text, so a cell that shows 0 is not
    // blank.
    bool Blank(GridCtrl* grid, int col, long row) const
    {
        GridCell cell;
        grid->GetCell(col, row, cell);
        return !cell.hasNumber && cell.text.isEmpty();
    }
    // The window writes dates in the format of the user's locale, so expected dates are built the
    // same way and the tests do not depend on the machine's settings.
    static QString Shown(int y, int m, int d)
    {
        return QLocale().toString(QDate(y, m, d), QLocale::ShortFormat);
    }

    ForecastProject p;
    QPointer<CForecastDialog> m_dialog;
};

// The working set holds June only: historic percentiles end on June 30.
TEST_F(ForecastUnratedDialog, DaysPastTheAnnualFilterAreLeftUnratedAndNamed)
{
    CForecastDialog* dlg = Open(QStringLiteral("ST1"));
    // Chooses historic percentiles as the source for added days. It has to be set before the
    // clicks, since each added day is filled as it is added.
    dlg->m_options.AddType = 2;
    // Five days from here are June 29 to July 3: rows 0 and 1 lie within the June filter, rows 2
    // to 4 past it.
    dlg->m_pStartDate->setDate(QDate(2003, 6, 29));
    for (int i = 0; i < 5; ++i)
        dlg->m_pAddDay->click();
    EXPECT_FALSE(dlg->m_pUnrated->isHidden()); // said before Calculate too
    dlg->m_pCalculate->click();

    // Unrated days keep their row in the output grid, so its rows line up with those of the
    // weather grid.
    ASSERT_EQ(dlg->m_pVarGrid->GetNumberRows(), 5);
    for (long row = 0; row < 5; ++row)
        for (int col = 1; col < FxVarCUG::kCols; ++col)
            EXPECT_EQ(Blank(dlg->m_pVarGrid, col, row), row >= 2) << row << " " << col;
    // Two rated days are enough for a report; the blank ones do not prevent it.
    EXPECT_TRUE(dlg->m_pReports->isEnabled());
    const QString note = dlg->m_pUnrated->text();
    EXPECT_FALSE(dlg->m_pUnrated->isHidden());
    EXPECT_TRUE(note.contains(Shown(2003, 7, 1) + QStringLiteral(" to ") + Shown(2003, 7, 3)))
        << note.toStdString();
    EXPECT_TRUE(note.contains(QLatin1String("annual filter"))) << note.toStdString();
    // June 30 is the last day with history, so naming it would mean that the range starts a day
    // early.
    EXPECT_FALSE(note.contains(Shown(2003, 6, 30))) << note.toStdString();

    // July 1 typed in, all zeros: rated from then on, and no longer named.
    for (int col = 1; col <= kFxWxValues; ++col) {
        // The cell is read first and just its text changed, so whatever else it holds is written
        // back as it was. Row 2 is July 1.
        GridCell typed;
        dlg->m_pWxGrid->GetCell(col, 2, typed);
        typed.text = QStringLiteral("0");
        dlg->m_pWxGrid->SetCell(col, 2, typed);
    }
    dlg->m_pCalculate->click();
    // Column 2 is the ERC. July 1 now has one, while July 2 in the row below is still blank, and
    // the range in the note starts a day later.
    EXPECT_FALSE(Blank(dlg->m_pVarGrid, 2, 2));
    EXPECT_TRUE(Blank(dlg->m_pVarGrid, 2, 3));
    EXPECT_FALSE(dlg->m_pUnrated->text().contains(Shown(2003, 7, 1)));
    EXPECT_TRUE(dlg->m_pUnrated->text().contains(Shown(2003, 7, 2)));
}

// The report lists the unrated days blank and says which they are and why,
// in the words of the window's note.
TEST_F(ForecastUnratedDialog, TheReportNamesTheUnratedDaysAsTheWindowDoes)
{
    CForecastDialog* dlg = Open(QStringLiteral("ST1"));
    dlg->m_options.AddType = 2;
    dlg->m_pStartDate->setDate(QDate(2003, 6, 29));
    for (int i = 0; i < 5; ++i)
        dlg->m_pAddDay->click();
    dlg->m_pCalculate->click();
    ASSERT_TRUE(dlg->m_pReports->isEnabled());

    // Takes the report as it is written out, so the check covers the way from the dialog to the
    // finished text.
    const QString report = climtest::WrittenReport(*dlg, p.db(), p.Folder());

    const QString line = QStringLiteral("Not rated: 7/1/2003 to 7/3/2003, no weather (outside the working set's "
                                        "annual filter, so no historic percentiles).");
    EXPECT_TRUE(report.contains(line + QLatin1Char('\n'))) << report.toStdString();
    // The report writes dates as month/day/year while the window follows the locale. Once the two
    // dates are rewritten, the texts must be equal word for word.
    QString windowNote = dlg->m_pUnrated->text();
    windowNote.replace(Shown(2003, 7, 1), QStringLiteral("7/1/2003")).replace(Shown(2003, 7, 3), QStringLiteral("7/3/2003"));
    EXPECT_EQ(windowNote, line);
    // Rated days are not named.
    EXPECT_FALSE(report.contains(QLatin1String("Not rated: 6/"))) << report.toStdString();
}

TEST_F(ForecastUnratedDialog, NoDayWithHistoryRatesNothing)
{
    CForecastDialog* dlg = Open(QStringLiteral("ST1"));
    dlg->m_options.AddType = 2;
    // All five days are in October, far from the June filter, so there is no history for any of
    // them.
    dlg->m_pStartDate->setDate(QDate(2003, 10, 1));
    for (int i = 0; i < 5; ++i)
        dlg->m_pAddDay->click();
    dlg->m_pCalculate->click();
    ASSERT_EQ(dlg->m_pVarGrid->GetNumberRows(), 5);
    for (long row = 0; row < 5; ++row)
        EXPECT_TRUE(Blank(dlg->m_pVarGrid, 2, row)) << row; // no ERC of 0 F and 0 %
    // Without a single rated day there is nothing to report, so the button stays off.
    EXPECT_FALSE(dlg->m_pReports->isEnabled());
    EXPECT_TRUE(dlg->m_pUnrated->text().startsWith(QStringLiteral("Not rated: ") + Shown(2003, 10, 1) +
                                                   QStringLiteral(" to ") + Shown(2003, 10, 5)))
        << dlg->m_pUnrated->text().toStdString();

    // Same as the previous day copies the blanks as blanks.
    dlg->m_options.AddType = 0;
    // Adds October 6 at row 5 as a copy of October 5. Its blanks must stay blanks, because copied
    // as zeros they would count as weather and be rated.
    dlg->m_pAddDay->click();
    for (int col = 1; col <= kFxWxValues; ++col)
        EXPECT_TRUE(Blank(dlg->m_pWxGrid, col, 5)) << col;
    // The two clicks take away October 6 and then October 5. The note must follow without another
    // Calculate, so its range now ends on October 4.
    dlg->m_pRemoveDay->click();
    dlg->m_pRemoveDay->click();
    EXPECT_TRUE(dlg->m_pUnrated->text().contains(Shown(2003, 10, 4)));
    EXPECT_FALSE(dlg->m_pUnrated->text().contains(Shown(2003, 10, 5)));
}

} // namespace fxunrated
