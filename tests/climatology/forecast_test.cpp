/*
 * Checks the projection of fire danger past the last day of data, from the stored options to the
 * printed report. Most tests build a fresh project, compile a station or a SIG, and pass the
 * compiled engine or its end state to the function under test. Compiling comes first because it
 * leaves the state files and the end values from which a projection starts. Day rows then go
 * through the calculation, whose results are compared with a direct run of the rating models. The
 * period mapping and the report text are checked on hand-filled objects, without a compile.
 */
#include "forecast_fixture.h"
#include "report_fixture.h"

#include "climatology/CForecast.h"
#include "climatology/CForecastDays.h"
#include "climatology/CForecastOptions.h"
#include "database/CVTLfxOptsSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "models/Canadian.h"
#include "platform/time/DateTimeSpan.h"
#include "rating/CTarvex.h"

#include <cmath>

using climtest::ForecastProject;

namespace {

// The time of day is fixed at 14:00 so that dates built here compare equal to those carried from
// the weather rows into the output rows.
DateTime Day(int y, int m, int d)
{
    return DateTime(y, m, d, 14, 0, 0);
}

// Leaves the blank flags as a new row has them, so every number given here counts as a value,
// zeros included.
ForecastWxRow WxRow(const DateTime& date, std::array<double, kFxWxValues> values)
{
    ForecastWxRow r;
    r.date = date;
    r.values = values;
    return r;
}

// Three hot, dry days with a shower on the second.
std::vector<ForecastWxRow> ThreeDays()
{
    // Columns run temperature, its maximum and minimum, humidity, its maximum and minimum, wind,
    // rain amount, rain hours, state of weather, herb, woody, season. Maximum comes before
    // minimum: 92, 98, 61 is 92 with a high of 98 and a low of 61.
    return {WxRow(Day(2002, 7, 1), {92, 98, 61, 14, 45, 11, 9, 0.0, 0, 1, 0, 0, 3}),
            WxRow(Day(2002, 7, 2), {81, 88, 58, 30, 70, 25, 14, 0.35, 3, 3, 0, 0, 3}),
            WxRow(Day(2002, 7, 3), {95, 101, 63, 9, 40, 8, 17, 0.0, 0, 0, 0, 0, 3})};
}

} // namespace

TEST(ForecastOptions, StoredPercentsAreReadAsFractionsAndSavedAsFractions)
{
    ForecastProject p;
    CForecastOptions fresh;
    fresh.Load(p.db()); // the project's first row holds 90, 10, 90
    // Load divides whole percents by 100: 90 becomes 0.9 and 10 becomes 0.1.
    EXPECT_DOUBLE_EQ(fresh.TempPct, 0.9);
    EXPECT_DOUBLE_EQ(fresh.RHPct, 0.1);
    EXPECT_DOUBLE_EQ(fresh.WindPct, 0.9);

    fresh.m_outputVarIDs = {13, 26};
    fresh.Save(p.db());
    // The row is read through the record set and not through Load, because Load would turn a
    // stored 90 into 0.9 as well and hide a Save that wrote percents.
    CVTLfxOptsSet row(p.db());
    row.Open();
    ASSERT_FALSE(row.IsEOF());
    EXPECT_DOUBLE_EQ(row.m_TempPct, 0.9);
    EXPECT_DOUBLE_EQ(row.m_RHPct, 0.1);
    // Save replaces the project's row. If it added a second one, this step would land on that row
    // instead of the end.
    row.MoveNext();
    EXPECT_TRUE(row.IsEOF());
    row.Close();

    // Fractions stay; 1 is the whole range; loading twice repeats the list.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlFxOpts SET TempPct = 1, RHPct = 0.25, WindPct = 100"));
    // The limit between the two notations lies at 1: a stored 1 stays 1.0 and is not read as one
    // percent, 0.25 stays, and 100 becomes 1.0. The list doubles because Load appends to
    // m_outputVarIDs without clearing it, so a caller who wants the list once must load into a new
    // object.
    CForecastOptions twice;
    twice.Load(p.db());
    twice.Load(p.db());
    EXPECT_DOUBLE_EQ(twice.TempPct, 1.0);
    EXPECT_DOUBLE_EQ(twice.RHPct, 0.25);
    EXPECT_DOUBLE_EQ(twice.WindPct, 1.0);
    EXPECT_EQ(twice.m_outputVarIDs, (std::vector<int>{13, 26, 13, 26}));
}

TEST(ForecastOptions, NoRowKeepsTheDefaults)
{
    ForecastProject p;
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM vtlFxOpts"));
    CForecastOptions o;
    // With the table empty, Load leaves the members at the values the constructor gave them.
    o.Load(p.db());
    EXPECT_EQ(o.AddType, 0);
    EXPECT_DOUBLE_EQ(o.TempPct, 0.5);
    EXPECT_EQ(o.LineWidth, 3);
    EXPECT_TRUE(o.m_outputVarIDs.empty());
}

TEST(ForecastFill, SameAsPreviousTakesTheLastDataDay)
{
    ForecastProject p;
    auto engine = p.Compile(QStringLiteral("ST1"));
    DateTime last;
    engine->GetLastDataDate(&last);
    // The date is an out parameter, so its status is checked before the fill below relies on it.
    ASSERT_EQ(last.GetStatus(), DateTime::valid);
    EXPECT_EQ(last.GetYear(), 2002);
    EXPECT_EQ(last.GetDay(), 30);

    // June 30 2002 of ST1: temp 95, rh 15, wind 4, no rain.
    ForecastWxRow row;
    ASSERT_TRUE(FillFromLastDataDay(*engine, last, row));
    // The values stand in the column order of ThreeDays. The maximum of 103 is 8 above the day's
    // 95, the same distance as in the percentile cases of the next test (70 and 78, 75 and 83).
    const std::array<double, kFxWxValues> expected = {95, 103, 80, 15, 45, 10, 4, 0, 0, 1, 0, 0, 3};
    EXPECT_EQ(row.values, expected);

    // A date in no period, or a year the statistics do not hold, fills nothing.
    for (const DateTime& outside : {Day(2002, 7, 4), Day(2009, 6, 30), Day(1990, 6, 30)}) {
        // The three dates miss in different ways: July 4 2002 is in a year with data but past the
        // last period, 2009 lies after the data and 1990 before it.
        ForecastWxRow untouched;
        // A marker no real fill would produce here; finding it afterwards shows that a failed fill
        // did not write to this value.
        untouched.values[0] = -5;
        EXPECT_FALSE(FillFromLastDataDay(*engine, outside, untouched)) << outside.GetYear();
        EXPECT_EQ(untouched.values[0], -5);
    }
}

TEST(ForecastFill, HistoricPercentilesUseFractions)
{
    ForecastProject p;
    auto engine = p.Compile(QStringLiteral("ST1"));
    // June 10: temps 70 (2001) and 75 (2002); rh 35 both years; wind 4.
    struct Case
    {
        // The text is pasted into the INSERT below as three column values, so it must keep this
        // order and its commas.
        const char* stored; // TempPct, RHPct, WindPct of the row
        double temp, maxTemp, rh;
    };
    // With two years of data a low fraction picks the smaller temperature and a high one the
    // larger: 0.1 gives 70 and 0.9 gives 75. Humidity is 35 in both years, so its fraction cannot
    // change the result. The last case stores 10, which Load turns into 0.1, and so must match the
    // first.
    const Case cases[] = {
        {"0.1, 0.9, 0.5", 70, 78, 35},
        {"0.9, 0.1, 0.5", 75, 83, 35},
        {"10, 90, 50", 70, 78, 35}, // whole percents: not the highest value
    };
    for (const Case& c : cases) {
        // The old row goes first so that Load finds the row of this case and not that of the case
        // before.
        p.db()->ExecuteSQL(QStringLiteral("DELETE FROM vtlFxOpts"));
        p.db()->ExecuteSQL(QStringLiteral("INSERT INTO vtlFxOpts VALUES (2, %1, 0, 1, 0)")
                               .arg(QLatin1String(c.stored)));
        CForecastOptions o;
        o.Load(p.db());
        ForecastWxRow row;
        // The date is the one input the row needs. Its year, 2003, is not among the data years, so
        // the day is matched to history by its place in the year.
        row.date = Day(2003, 6, 10);
        ASSERT_EQ(FillFromPercentiles(*engine, o, row), PercentileFill::Filled) << c.stored;
        EXPECT_EQ(row.values[kFxTemp], c.temp) << c.stored;
        EXPECT_EQ(row.values[kFxMaxTmp], c.maxTemp) << c.stored;
        EXPECT_EQ(row.values[kFxRH], c.rh) << c.stored;
        EXPECT_EQ(row.values[kFxPcpAmt], 0);
        EXPECT_EQ(row.values[kFxSeason], 3);
    }
    ForecastWxRow outside;
    // May 31 is one day before the June working set begins. The result names the cause instead of
    // a plain failure, so that the caller can tell the user why the day stays empty.
    outside.date = Day(2003, 5, 31);
    EXPECT_EQ(FillFromPercentiles(*engine, CForecastOptions(), outside), PercentileFill::OutsideFilter);
}

TEST(ForecastCalculate, StationEqualsADirectRunFromItsStateFileAndRepeats)
{
    ForecastProject p;
    auto engine = p.Compile(QStringLiteral("ST1"));
    // The calculation starts from this file, which Compile writes; without it the runs below would
    // fail for another reason than the one tested.
    ASSERT_TRUE(QFile::exists(p.StatePath(QStringLiteral("ST1"))));
    const std::vector<ForecastWxRow> days = ThreeDays();

    std::vector<ForecastOutRow> first, second;
    QString error;
    ASSERT_TRUE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("ST1"), engine->m_canadianEnd, days,
                                  first, error))
        << error.toStdString();
    // The same inputs again: equal results show that the first run changed neither the state file
    // nor the end values held by the engine.
    ASSERT_TRUE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("ST1"), engine->m_canadianEnd, days,
                                  second, error));
    ASSERT_EQ(first.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(first[i].values, second[i].values) << "day " << i;

    CTarvex tarvex;
    // LoadState returns 1 when it has read the file. The temporary UTF-8 buffer lives until the
    // call ends, which is long enough for the path.
    ASSERT_EQ(tarvex.LoadState(p.StatePath(QStringLiteral("ST1")).toUtf8().constData()), 1);
    Canadian canadian;
    // The Canadian indexes do not start from the state file but from the engine's end values: the
    // last day rated and the three moisture codes, which carry over from day to day.
    canadian.m_nLastJulian = engine->m_canadianEnd.m_nLastJulian;
    canadian.m_nLastYear = engine->m_canadianEnd.m_nLastYear;
    canadian.m_dFFMC = engine->m_canadianEnd.m_dFFMC;
    canadian.m_dDMC = engine->m_canadianEnd.m_dDMC;
    canadian.m_dDC = engine->m_canadianEnd.m_dDC;
    // Both models carry their state from one day to the next, so the days must run in date order
    // through the same two objects.
    for (size_t i = 0; i < days.size(); ++i) {
        const auto& v = days[i].values;
        const int julian = GetDayOfYear(days[i].date);
        double mc1, mc10, mc100, mc1000, mcHerb, mcWood, green, x1000;
        int stage, wet, kbdi;
        // The arguments do not follow the row's order: temperature and humidity come first, then
        // maximum temperature with maximum humidity, then the minimums, then rain hours before
        // rain amount. The casts to short would drop fractions, but the values passed through them
        // here are whole; rain stays a double. The year 2002 here and the month 7 in CalcDay are
        // fixed, so ThreeDays has to stay in July 2002.
        tarvex.iCalcMoist(0, short(v[0]), short(v[3]), short(v[1]), short(v[4]), short(v[2]), short(v[5]),
                          short(v[8]), v[7], short(v[9]), -1000.0, short(julian), 2002, 0, 0, 0, 0, 3, &mc1,
                          &mc10, &mc100, &mc1000, &mcHerb, &mcWood, &stage, &green, &x1000, &wet, &kbdi);
        double ros, erc, flame;
        int sc, fireClass, bi, ic;
        tarvex.iCalcIndexes(short(v[6]), 1, &ros, &sc, &erc, &flame, &fireClass, &bi);
        // This call must come last of the three, since it needs mc1 from iCalcMoist and sc from
        // iCalcIndexes.
        tarvex.iCalcIC(short(v[0]), short(v[9]), mc1, sc, &ic);
        double ffmc, dmc, dc, isi, bui, fwi, dsr;
        // The Canadian model takes the wind scaled by 1.15, so the first day's 9 goes in as 10.35.
        canadian.CalcDay(julian, 7, 2002, v[0], v[3], v[6] * 1.15, v[7], &ffmc, &dmc, &dc, &isi, &bui, &fwi,
                         &dsr);
        // This is the order of the output columns. Index 1 is the ERC, which other checks use, and
        // the Canadian values fill the last seven places.
        const std::array<double, kFxOutputs> expected = {double(sc), erc,    double(bi), double(kbdi), double(ic),
                                                         mc1,        mc10,   mc100,      mc1000,       mcHerb,
                                                         mcWood,     x1000,  ffmc,       dmc,          dc,
                                                         isi,        bui,    fwi,        dsr};
        // The comparison is exact, without a tolerance, so CalculateForecast has to make the same
        // calls with the same conversions in the same order.
        EXPECT_EQ(first[i].values, expected) << "day " << i;
        EXPECT_EQ(first[i].date, days[i].date);
    }
    // Guards against a comparison that would pass because both sides are zero.
    EXPECT_GT(first[0].values[1], 0.0); // an ERC from the saved state
}

TEST(ForecastCalculate, SigIsTheWeightedMeanOfItsMembers)
{
    ForecastProject p;
    // Compiling the SIG leaves a state file for each of its two members, so both can also be
    // projected alone below.
    auto engine = p.Compile(QStringLiteral("SIG - Pair"));
    const std::vector<ForecastWxRow> days = ThreeDays();
    QString error;
    std::vector<ForecastOutRow> sig, st1, st2;
    // All three runs get the same Canadian end values, so the weighted mean can be checked for the
    // Canadian outputs in the same way as for the others.
    ASSERT_TRUE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("SIG - Pair"), engine->m_canadianEnd,
                                  days, sig, error))
        << error.toStdString();
    ASSERT_TRUE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("ST1"), engine->m_canadianEnd, days, st1,
                                  error));
    ASSERT_TRUE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("ST2"), engine->m_canadianEnd, days, st2,
                                  error));
    ASSERT_EQ(sig.size(), 3u);
    bool differ = false;
    for (size_t i = 0; i < 3; ++i)
        for (int k = 0; k < kFxOutputs; ++k) {
            // ST1 weighs 3 and ST2 weighs 1, so outputs of 20 and 40 would give (60 + 40) / 4 =
            // 25. The small tolerance allows for rounding in the sum.
            EXPECT_NEAR(sig[i].values[size_t(k)], (3 * st1[i].values[size_t(k)] + st2[i].values[size_t(k)]) / 4,
                        1e-9)
                << "day " << i << " output " << k;
            // If the members had equal outputs, the mean would be right with whatever weights, and
            // the check above would prove nothing.
            differ = differ || st1[i].values[size_t(k)] != st2[i].values[size_t(k)];
        }
    EXPECT_TRUE(differ); // the two members are rated apart
}

TEST(ForecastCalculate, MissingStatesAndEmptySigsGiveAClearMessageAndNoRows)
{
    ForecastProject p;
    auto engine = p.Compile(QStringLiteral("SIG - Pair"));
    // The list starts with one row so that finding it empty shows that a failed run clears it.
    std::vector<ForecastOutRow> out = {ForecastOutRow()};
    QString error;

    // ST2's state gone: the SIG is not rated from ST1's state instead.
    DeleteForecastStateFiles(p.Folder(), {QStringLiteral("ST2")});
    ASSERT_FALSE(QFile::exists(p.StatePath(QStringLiteral("ST2"))));
    EXPECT_FALSE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("SIG - Pair"), engine->m_canadianEnd,
                                   ThreeDays(), out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(error.startsWith(QStringLiteral("ERROR:")));
    // The message must name the member whose state is missing, not just the SIG.
    EXPECT_TRUE(error.contains(QStringLiteral("ST2")));

    // An unreadable state file, where none of this process's own stands.
    DeleteForecastStateFiles(p.Folder(), {QStringLiteral("ST1")});
    QFile bad(p.StatePath(QStringLiteral("ST1")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("not a state\n");
    // Closed before the run so that the text is on disk when the calculation reads the file.
    bad.close();
    EXPECT_FALSE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("ST1"), engine->m_canadianEnd,
                                   ThreeDays(), out, error));
    EXPECT_TRUE(error.contains(QStringLiteral("ST1")));

    // Weights adding up to 0, and a SIG without members.
    p.Compile(QStringLiteral("SIG - Pair"));
    // The compile just before wrote the states of both members again, so a missing file is not
    // what makes this case fail. With all weights 0 the mean would divide by zero.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlSIGCatalog SET WeightFactor = 0"));
    // A SIG record without catalogue rows, so that its list of members is empty.
    p.Insert("vtlSIGS", {{"SIG", QStringLiteral("Nobody")}, {"DESCRIPTION", QString()}, {"WEIGHTED", 1}});
    for (const char* sig : {"SIG - Pair", "SIG - Nobody"}) {
        // Cleared so that the message checked below comes from this run and not from an earlier
        // one.
        error.clear();
        EXPECT_FALSE(CalculateForecast(p.db(), p.Folder(), QLatin1String(sig), engine->m_canadianEnd,
                                       ThreeDays(), out, error))
            << sig;
        EXPECT_TRUE(out.empty());
        // Dropping the 6 characters of the prefix leaves Pair or Nobody, the name the message has
        // to contain.
        EXPECT_TRUE(error.contains(QLatin1String(sig).mid(6))) << error.toStdString();
    }
}

TEST(ForecastCalculate, StateFilesOfOnlyTheProjectionsStationsAreDeleted)
{
    ForecastProject p;
    // Compiling ST1 afterwards does not remove the state of ST2, so both files stand before the
    // deletion.
    p.Compile(QStringLiteral("ST2"));
    p.Compile(QStringLiteral("ST1"));
    // A SIG expands to its member stations; a plain station, as in the next call, stands for
    // itself.
    EXPECT_EQ(ForecastStationIDs(p.db(), QStringLiteral("SIG - Pair")),
              (std::vector<QString>{QStringLiteral("ST1"), QStringLiteral("ST2")}));
    DeleteForecastStateFiles(p.Folder(), ForecastStationIDs(p.db(), QStringLiteral("ST1")));
    EXPECT_FALSE(QFile::exists(p.StatePath(QStringLiteral("ST1"))));
    EXPECT_TRUE(QFile::exists(p.StatePath(QStringLiteral("ST2"))));
}

TEST(ForecastPeriods, ProjectedDaysMapOntoThePeriods)
{
    // The first three expected numbers are the index of the first period with a projected day (-1
    // if there is none), the number of periods filled, and 1 if the projection begins partway
    // through its first period.
    struct Case
    {
        const char* name;
        std::vector<std::array<int, 3>> periods;
        DateTime first;
        int days;
        int firstPeriod, periodCount, continues;
        std::vector<double> means; // of the day values 1, 2, 3, ...
    };
    // In the first case June 9 and 10 carry 1 and 2, a mean of 1.5, and June 11 and 12 carry 3 and
    // 4, a mean of 3.5. With the days before the filter, May 30 and 31 are dropped and June 1
    // opens the period, so it does not continue. In the two December cases the order of the
    // periods decides: January is kept when it follows December in the list and dropped when it
    // comes before.
    const Case cases[] = {
        {"inside one filter, continuing", {{6, 1, 10}, {6, 11, 20}, {6, 21, 30}}, Day(2003, 6, 9), 4, 0, 2, 1,
         {1.5, 3.5}},
        {"starting a period", {{6, 1, 10}, {6, 11, 20}}, Day(2003, 6, 11), 2, 1, 1, 0, {1.5}},
        {"days before the filter", {{6, 1, 10}}, Day(2003, 5, 30), 4, 0, 1, 0, {3.5}},
        {"no day in the filter", {{6, 1, 10}}, Day(2003, 7, 1), 3, -1, 0, 0, {}},
        {"year end of a filter that does not wrap",
         {{1, 1, 31}, {12, 1, 31}}, Day(2003, 12, 30), 4, 1, 1, 1, {1.5}},
        {"year end of a wrapping filter", {{12, 1, 31}, {1, 1, 31}}, Day(2003, 12, 30), 4, 0, 2, 1, {1.5, 3.5}},
    };
    for (const Case& c : cases) {
        // No database is needed, because the mapping works on the fields filled in below.
        CClimAnalysis engine(nullptr);
        for (const auto& [month, first, last] : c.periods) {
            // The periods carry the years 2001 and 2002 while the projected days are in 2003, so
            // days must be matched by month and day.
            engine.m_pPeriodStart.push_back(DateTime(2001, month, first, 13, 0, 0));
            engine.m_pPeriodEnd.push_back(DateTime(2002, month, last, 13, 0, 0));
        }
        engine.m_nPeriods = int(c.periods.size());
        engine.m_nVars = 1;
        // The 12 is the index under which the variable's day values go in and its period means
        // come out.
        engine.m_pVarIndexes = {12};
        CForecast& f = engine.m_forecast;
        f.m_nDays = c.days;
        for (int j = 0; j < c.days; ++j) {
            f.m_pDates.push_back(c.first + DateTimeSpan(j, 0, 0, 0));
            // Day j has the value j + 1, so each mean tells which days went into it.
            f.m_pDayValues[12].push_back(j + 1);
        }
        f.BuildPeriodValues(engine);
        EXPECT_EQ(f.m_nFirstPeriod, c.firstPeriod) << c.name;
        EXPECT_EQ(f.m_nPeriods, c.periodCount) << c.name;
        EXPECT_EQ(f.m_bContinues, c.continues) << c.name;
        EXPECT_EQ(f.m_pPeriodValues[12], c.means) << c.name;
        // The filled periods must stay within the engine's own, or a reader of both would run past
        // the last period.
        EXPECT_LE(f.m_nFirstPeriod + f.m_nPeriods, engine.m_nPeriods) << c.name;
    }
}

namespace {

ForecastReportInput ReportInput(const QString& sigStation, int use88)
{
    ForecastReportInput in;
    in.sigStation = sigStation;
    // These fields make up the model line of the report: 8A3AD3 when use88 is 1 and 7A3AD3 when it
    // is 0.
    in.station = {QStringLiteral("ST2"), QStringLiteral("Cedar Flat"), QStringLiteral("A"), use88, 3, 1, 1, 3};
    in.weather = {WxRow(Day(2002, 7, 1), {92, 98, 61, 14, 45, 11, 9, 0.35, 3, 1, 12, 18, 3})};
    ForecastOutRow out;
    out.date = Day(2002, 7, 1);
    // Each output shows its own index: output 1 is 11.26 and prints as 11.3, output 12 is 22.26
    // and prints as 22. A swapped column or a wrong number of decimals would show at once.
    for (int k = 0; k < kFxOutputs; ++k)
        out.values[size_t(k)] = 10 + k + 0.26;
    in.outputs = {out};
    // Shown columns count from 1, so 2, 3 and 13 pick the outputs at indexes 1, 2 and 12: ERC, BI
    // and FFMC.
    in.shownColumns = {2, 3, 13};
    in.stamp = QStringLiteral("VT+5.0 build 1 07/01/2002-14:00");
    return in;
}

} // namespace

TEST(ForecastReport, StationReportOf1988Model)
{
    const QString text = ForecastReportText(ReportInput(QStringLiteral("ST2"), 1));
    // The layout is fixed width, trailing blanks included. The rule under the weather header is 87
    // characters here and 69 for a 1978 station; the difference of 18 is the three seasonal
    // columns at 6 characters each.
    const QString expected = QStringLiteral(
        "Vantrel Fire Danger Projection Report\n\n"
        " Station:    ST2: Cedar Flat          \n"
        " Model: 8A3AD3\n"
        "\n Projected Weather:\n"
        " Date     Temp MaxTmp MinTmp   RH MaxRH MinRH  Wind Precip Hours  SOW   Herb Woody Seas\n") +
        QString(87, QLatin1Char('-')) + QStringLiteral("\n"
        "7/1/2002   92    98    61    14    45    11     9  0.35     3     1  12.0  18.0   3.0 \n"
        "\n Calculated Outputs:\n Date        ERC    BI  FFMC\n"
        "----------------------------\n"
        "7/1/2002  11.3  12.3    22\n"
        "\n"
        "\nVT+5.0 build 1 07/01/2002-14:00\n");
    climtest::ExpectLines(text, expected);
}

TEST(ForecastReport, A1978StationHasNoSeasonalColumnsAndASigNamesItsModel)
{
    const QString station = ForecastReportText(ReportInput(QStringLiteral("ST2"), 0));
    EXPECT_TRUE(station.contains(QStringLiteral(" Model: 7A3AD3\n")));
    EXPECT_TRUE(station.contains(QStringLiteral("Hours  SOW\n") + QString(69, QLatin1Char('-')) +
                                 QStringLiteral("\n7/1/2002   92    98    61    14    45    11     9  0.35     3     1 \n")));

    // For a SIG the header has the SIG's name in place of the station line, the model line stops
    // after the fuel model, and the list of members is placed before the closing stamp.
    ForecastReportInput in = ReportInput(QStringLiteral("SIG - Pair"), 0);
    in.sigStationList = QStringLiteral("\nStations in SIG - Pair\n    members\n");
    const QString sig = ForecastReportText(in);
    EXPECT_TRUE(sig.startsWith(QStringLiteral("Vantrel Fire Danger Projection Report\n\n SIG - Pair\n Model: 7A\n")));
    EXPECT_TRUE(sig.endsWith(QStringLiteral("\n\nStations in SIG - Pair\n    members\n\nVT+5.0 build 1 07/01/2002-14:00\n")));
}

TEST(ForecastReport, DescribingStationOfASigIsItsFirstMember)
{
    ForecastProject p;
    // One station has to describe the whole SIG. ST1 and ST2 differ in use88, so the check can
    // tell which member was taken.
    const ForecastStation sig = ReadForecastStation(p.db(), QStringLiteral("SIG - Pair"));
    EXPECT_EQ(sig.stationID, QStringLiteral("ST1"));
    EXPECT_EQ(sig.name, QStringLiteral("Pine Ridge"));
    EXPECT_EQ(sig.use88, 0);
    const ForecastStation st2 = ReadForecastStation(p.db(), QStringLiteral("ST2"));
    EXPECT_EQ(st2.use88, 1);
    EXPECT_EQ(st2.slopeClass, 3);
    // No catalogue row: empty texts and zeros.
    const ForecastStation none = ReadForecastStation(p.db(), QStringLiteral("NONE"));
    EXPECT_TRUE(none.name.isEmpty());
    EXPECT_EQ(none.climateClass, 0);
}
