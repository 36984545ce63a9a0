/*
 * Tests the fire danger pocket card from its database row through to the values and texts on the
 * finished card, and back from dialog input to storage. On the way out, LoadOrDefault fetches the
 * card row, PreparePocketCard turns it into options in the engine's m_pocketCard, and PrepareCard
 * derives the PocketCardValues from those options and the engine's statistics. On the way in,
 * CheckPocketCardInput judges the input and StorePocketCard writes the card and, when run saving
 * is on, a run. Tests that need a database build their own Project; the pure calculations get an
 * engine with a null database and hand-made statistics.
 */
#include "climatology/clim_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "database/CPocketCardSet.h"
#include "database/CRunSave.h"
#include "platform/db/DbException.h"
#include "season/PocketCard.h"
#include "season/PocketCardStore.h"

#include <QLocale>
#include <QTemporaryDir>

#include <optional>

using climtest::Project;

namespace {

constexpr int kTemp = 0;

QVariant Value(Project& p, const QString& sql)
{
    return p.db()->QueryValue(sql, {});
}

// Statistics of one variable: per period the values of each year.
std::unique_ptr<CStatsTable> Stats(int var, const std::vector<std::vector<std::vector<double>>>& periods,
                                   int firstYear)
{
    auto table = std::make_unique<CStatsTable>();
    int day = 1;
    for (const auto& years : periods) {
        // Each inner vector is one calendar day in June, and its period runs from the first year
        // to the last on that same day. Ten years from 2001 therefore give 2001 to 2010, with June
        // 1 for the first period and June 2 for the second.
        CPeriodStats s(DateTime(firstYear, 6, day, 13, 0, 0),
                       DateTime(firstYear + static_cast<int>(years.size()) - 1, 6, day, 13, 0, 0));
        // A year with an empty vector adds nothing but still counts towards the period's end year,
        // which is how a caller makes a year without data.
        for (size_t y = 0; y < years.size(); ++y)
            for (double v : years[y])
                s.Add(v, DateTime(firstYear + static_cast<int>(y), 6, day, 13, 0, 0));
        // Compute comes after the last Add so that the statistics cover all values, and before the
        // move, after which s must not be read.
        s.Compute();
        (*table)[var].push_back(std::move(s));
        ++day;
    }
    return table;
}

} // namespace

// No card was stored for this station, yet the set must not be at its end: LoadOrDefault supplies
// a filled card. The default percents add up to 100 (70 + 10 + 20), as CheckPocketCardInput
// demands. The year stays null rather than 0.
TEST(PocketCardRow, NewCardGetsTheStandardTexts)
{
    Project p;
    CPocketCardSet card(p.db());
    card.LoadOrDefault(QStringLiteral("452701"));
    ASSERT_FALSE(card.IsEOF());
    EXPECT_EQ(card.m_FireDangerArea, QStringLiteral("(Fire Danger Area)"));
    EXPECT_EQ(card.m_Index, QStringLiteral("Burning Index"));
    EXPECT_EQ(card.m_CP, 90);
    EXPECT_EQ(card.m_pcRyVal, 70);
    EXPECT_EQ(card.m_pcYVal, 10);
    EXPECT_EQ(card.m_pcGyVal, 20);
    EXPECT_EQ(card.m_RespAgency, QStringLiteral("Unknown"));
    EXPECT_TRUE(card.IsFieldNull(&card.m_Year1));
}

TEST(PocketCardPrepare, YearsClampToTheDataYearsAndFiresTakeTheirDayValue)
{
    Project p;
    p.Station(QStringLiteral("452701"), QStringLiteral("Ridge"));
    // Temperatures are 61 to 70 in 2001, 66 to 75 in 2002 and 71 to 80 in 2003. The years overlap,
    // so the critical value checked at the end needs all 30 values sorted together.
    for (int y = 2001; y <= 2003; ++y)
        for (int d = 1; d <= 10; ++d)
            p.Daily(QStringLiteral("452701"), y, 6, d, 60 + d + (y - 2001) * 5, 30);
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("452701"), 2001, 2003, "June", 1, "June", 10, "1");
    CClimAnalysis engine(p.db());
    // Compile has to run before PreparePocketCard and PrepareCard here, because the fire's day
    // value and the critical value both come from the compiled data.
    ASSERT_EQ(engine.Compile({kTemp}, &ws), 0);

    CPocketCardSet card(p.db());
    card.LoadOrDefault(QStringLiteral("452701"));
    // The card is written and loaded again, so PreparePocketCard works on what the database
    // returns. The years lie outside the data on both sides, and the name and path carry trailing
    // blanks that must be trimmed.
    card.Edit();
    card.m_Year1 = 1950;
    card.m_Year2 = 2030;
    card.m_Fire1 = QStringLiteral("Ridge Fire   ");
    card.m_Fire1Date = DateTime(2002, 6, 4, 0, 0, 0);
    card.m_Fire2 = QStringLiteral(" ");
    card.m_AreaBitmap = QStringLiteral("/no/such/locator.bmp  ");
    card.Update();
    card.LoadOrDefault(QStringLiteral("452701"));

    // Years 1950 to 2030 shrink to 2001 to 2003, the default critical percentile of 90 becomes the
    // fraction 0.9, and June 1 to 10 in periods of one day makes ten periods.
    PreparePocketCard(engine, card, kTemp);
    const CPocketCardOptions& o = engine.m_pocketCard;
    EXPECT_EQ(o.m_nYear1, 2001);
    EXPECT_EQ(o.m_nYear2, 2003);
    EXPECT_EQ(o.m_strFire1, QStringLiteral("Ridge Fire"));
    ASSERT_TRUE(o.m_dFire1Value.has_value());
    EXPECT_DOUBLE_EQ(*o.m_dFire1Value, 69.0); // 60 + 4 + 5
    EXPECT_FALSE(o.m_dFire2Value.has_value()); // a blank name has no value
    EXPECT_DOUBLE_EQ(o.m_dCriticalPct, 0.9);
    EXPECT_EQ(o.m_nPeriodLength, 1);
    EXPECT_EQ(o.m_nPeriods, 10);
    EXPECT_TRUE(o.m_strModelCode.isEmpty()); // temperature is no fire danger output
    // The missing locator is reported and left out.
    EXPECT_FALSE(o.m_hAreaDIB);
    // ASSERT rather than EXPECT, since the next line reads element 0. The count of one also shows
    // that the blank second fire and the clamped years raise no message of their own.
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.contains(QLatin1String("locator.bmp")));

    const PocketCardValues v = PrepareCard(engine);
    // Three years of ten days give 30 values, and 30 * 0.9 = 27 is the zero-based index. The three
    // highest values are 78, 79 and 80 at indexes 27 to 29, hence 78.
    EXPECT_EQ(v.m_nDataYears, 3);
    EXPECT_EQ(v.m_nValueCount, 30);
    EXPECT_EQ(v.m_dCritValue, 78.0); // index 27 of the 30 ascending values
}

TEST(PocketCardPrepare, LocatorThatIsNoBitmapIsRefusedWithAMessage)
{
    Project p;
    const QString path = p.Folder() + QStringLiteral("/locator.bmp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a bitmap at all");
    // Closing flushes the buffered text to disk; without it the reader could find an empty file.
    file.close();
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("452701"), 2001, 2003, "June", 1, "June", 10, "1");
    CClimAnalysis engine(p.db());
    // Compile is not run in this test, so the working set it would otherwise be given is assigned
    // by hand before PreparePocketCard.
    engine.m_pWorkingSet = &ws;
    CPocketCardSet card(p.db());
    card.LoadOrDefault(QStringLiteral("452701"));
    // Set in memory without Edit and Update: PreparePocketCard reads the field from the set it is
    // passed, not from the stored row.
    card.m_AreaBitmap = path;
    PreparePocketCard(engine, card, 13);
    EXPECT_FALSE(engine.m_pocketCard.m_hAreaDIB);
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.contains(QLatin1String("not a readable bitmap")));
}

// The critical value is the element at index count * percentile of the sorted values, held to the
// last element. With 200 values, 90 percent gives index 180 and so the value 181, 50 percent gives
// index 100 and 101, and 0 percent gives the first value. At 100 percent the index would be 200,
// one past the end, so the last value, 200, is taken.
TEST(PocketCardValuesTest, CriticalValueIndexAndDataYears)
{
    struct Case
    {
        int cp;
        double expected;
    };
    // 200 values 1..200 over two periods and ten years, two of which are
    // empty: 13 + 12 values in each of the other eight.
    std::vector<std::vector<std::vector<double>>> periods(2, std::vector<std::vector<double>>(10));
    int next = 1;
    // Numbers run on across both periods within a year: the first year puts 1 to 13 in period 0
    // and 14 to 25 in period 1, and the next year starts at 26 in period 0. Neither period holds
    // the whole sequence, so the result is right only if the periods are merged and sorted.
    for (int y = 0; y < 10; ++y)
        if (y != 3 && y != 7)
            for (int period = 0; period < 2; ++period)
                for (int i = 0; i < 13 - period; ++i)
                    periods[static_cast<size_t>(period)][static_cast<size_t>(y)].push_back(next++);
    // Guards the test data itself: eight years of 25 values use up 1 to 200 and leave next at 201.
    ASSERT_EQ(next, 201);
    for (const Case& c : {Case{90, 181.0}, Case{100, 200.0}, Case{0, 1.0}, Case{50, 101.0}}) {
        // PrepareCard gets by without a database as long as the statistics and the options are
        // set. A new engine and table for each percentile keep the cases apart.
        CClimAnalysis engine(nullptr);
        engine.m_pStats = Stats(13, periods, 2001);
        engine.m_pocketCard.m_nIndexVar = 13;
        engine.m_pocketCard.m_dCriticalPct = c.cp / 100.0;
        const PocketCardValues v = PrepareCard(engine);
        EXPECT_EQ(v.m_nValueCount, 200) << c.cp;
        EXPECT_EQ(v.m_nDataYears, 8) << c.cp;
        EXPECT_EQ(v.m_dCritValue, c.expected) << c.cp;
    }
    // This engine has no statistics at all, which PrepareCard must accept.
    CClimAnalysis empty(nullptr);
    empty.m_pocketCard.m_nIndexVar = 13;
    empty.m_pocketCard.m_dCriticalPct = 0.9;
    const PocketCardValues none = PrepareCard(empty);
    EXPECT_EQ(none.m_nValueCount, 0);
    EXPECT_FALSE(none.m_dCritValue.has_value()); // no values: no critical value, not 0
}

// The made-up names "Gust" and "GS" show where each text takes its name from: the description uses
// the long name and the wind note the short one. Index 16 is the case where low values mean
// danger, and index 40 has neither description nor wind note.
TEST(PocketCardValuesTest, DescriptionLinesAndDangerDirection)
{
    struct Case
    {
        int v;
        int lines;
        QString last;
        QString wind;
        bool higherIsWorse;
    };
    const Case cases[] = {
        {33, 1, QStringLiteral("Gust gives day-to-day fluctuations."), QString(), true},
        {30, 2, QStringLiteral("calculated from temperature, humidity, wind, and precip amount."),
         QStringLiteral("Wind is part of GS calculation."), true},
        {12, 3, QStringLiteral("daily temperature & rh ranges, and precip duration."),
         QStringLiteral("Wind is NOT part of GS calculation."), true},
        {16, 2, QStringLiteral("calculated from temperature, humidity, and SOW."),
         QStringLiteral("Wind is NOT part of GS calculation."), false},
        {40, 0, QString(), QString(), true},
    };
    for (const Case& c : cases) {
        CClimAnalysis engine(nullptr);
        engine.m_pocketCard.m_nIndexVar = c.v;
        engine.m_pocketCard.m_strIndexVarName = QStringLiteral("Gust");
        engine.m_pocketCard.m_strIndexShortName = QStringLiteral("GS");
        const PocketCardValues v = PrepareCard(engine);
        // Unused description lines are empty strings, so counting the others gives the length.
        // Looking up the last one at lines - 1 also checks that the lines fill from the front
        // without gaps.
        int lines = 0;
        for (const QString& line : v.m_strAbout)
            lines += line.isEmpty() ? 0 : 1;
        EXPECT_EQ(lines, c.lines) << c.v;
        // With no lines expected, lines - 1 would be -1 and index before the start.
        if (c.lines > 0) {
            EXPECT_EQ(v.m_strAbout[c.lines - 1], c.last) << c.v;
        }
        EXPECT_EQ(v.m_strWindNote, c.wind) << c.v;
        EXPECT_EQ(v.m_bHigherIsWorse, c.higherIsWorse) << c.v;
    }
}

// The first argument selects "Minimum" or "Maximum", the fraction is printed as a whole percent,
// and "years" stays plural even for 1.
TEST(PocketCardLegendTest, Text)
{
    EXPECT_EQ(PocketCardLegend(false, 0.9, 25), QStringLiteral("Maximum, Average, and 90th Percentile, based on 25 years data"));
    EXPECT_EQ(PocketCardLegend(true, 0.97, 1), QStringLiteral("Minimum, Average, and 97th Percentile, based on 1 years data"));
}

// The article goes by the sound the index's name starts with.
TEST(PocketCardLegendTest, CriticalLineTakesTheArticleOfItsIndex)
{
    // The first letter alone does not decide the article. "SC" is read out as letters and starts
    // with a vowel sound, so it takes "an", while "KBDI" takes "a" and "1-Hour" starts with a "w"
    // sound. Values are rounded to whole numbers, 61.6 to 62 and 3.4 to 3, and the flag selects
    // "above" or "below".
    const struct
    {
        const char* name;
        bool above;
        std::optional<double> value;
        const char* line;
    } cases[] = {
        {"Burning Index", true, 61.6, "had a Burning Index above 62"},
        {"Energy Release Component", true, 71.0, "had an Energy Release Component above 71"},
        {"Ignition Component", true, 40.0, "had an Ignition Component above 40"},
        {"1-Hour Fuel Moisture", false, 3.4, "had a 1-Hour Fuel Moisture below 3"},
        {"Minimum Relative Humidity", false, 12.0, "had a Minimum Relative Humidity below 12"},
        {"ERC", true, 71.0, "had an ERC above 71"},
        {"SC", true, 9.0, "had an SC above 9"},
        {"KBDI", true, 500.0, "had a KBDI above 500"},
        // No values: no critical value to be above, not 0.
        {"ERC", true, std::nullopt, "had no ERC values"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PocketCardCriticalLine(QString::fromLatin1(c.name), c.above, c.value).toStdString(), c.line)
            << c.name;
}

// An empty result means the input is accepted. The agency of ok is exactly 35 characters, the
// longest allowed, so one more letter in a case below is enough to be refused. The percents are
// left at their defaults, which pass.
TEST(PocketCardInputTest, ChecksInOrder)
{
    PocketCardInput ok;
    ok.varIndex = 13;
    ok.areaName = QStringLiteral("Basin");
    ok.respAgency = QString(35, QLatin1Char('A'));
    EXPECT_EQ(CheckPocketCardInput(ok), QString());

    struct Case
    {
        std::function<void(PocketCardInput&)> edit;
        const char* message;
    };
    // Each edit breaks one rule. The percents 60 + 30 + 20 make 110 and fail the sum, whereas 110
    // + 0 - 10 makes 100 and so gets past the sum to the range check. Fires are numbered from 1 in
    // messages, so fires[1] is reported as fire 2. A named fire with an empty date is refused as
    // well.
    const Case cases[] = {
        {[](PocketCardInput& in) { in.varIndex = -1; }, "ERROR: An Index must be selected."},
        {[](PocketCardInput& in) { in.areaName = QStringLiteral("   "); }, "ERROR: Area name must be filled in."},
        {[](PocketCardInput& in) { in.respAgency.clear(); }, "ERROR: Responsible Agency can not be blank."},
        {[](PocketCardInput& in) { in.respAgency += QLatin1Char('B'); }, "limited to 35 characters"},
        {[](PocketCardInput& in) { in.fires[1] = {QStringLiteral("Ridge"), QStringLiteral("31/31/99x")}; },
         "The date of fire 2 (Ridge) cannot be read"},
        {[](PocketCardInput& in) { in.fires[0] = {QStringLiteral("Ridge"), QString()}; }, "cannot be read"},
        {[](PocketCardInput& in) { in.redYellow = 60, in.yellow = 30, in.greenYellow = 20; },
         "ERROR: Percents must sum to 100!"},
        {[](PocketCardInput& in) { in.redYellow = 110, in.yellow = 0, in.greenYellow = -10; },
         "ERROR: Percents must be in range 0 - 100!"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps an earlier edit from triggering the message first.
        PocketCardInput in = ok;
        c.edit(in);
        EXPECT_TRUE(CheckPocketCardInput(in).contains(QLatin1String(c.message))) << c.message;
    }
}

TEST(PocketCardFireDate, TwoDigitYearsFollowOneRuleInEveryLocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const struct
    {
        // Two-digit years up to 29 belong to the 2000s and from 30 on to the 1900s, whatever the
        // locale. Text with slashes is read as month/day even under the German locale, whose own
        // form is day.month, so "7/4/02" is July 4 in both.
        QLocale locale;
        const char* text;
        int year, month, day; // year 0: not a date
    } cases[] = {
        {us, "7/4/02", 2002, 7, 4},     {us, "7/4/29", 2029, 7, 4},  {us, "7/4/30", 1930, 7, 4},
        {us, "7/4/2002", 2002, 7, 4},   {de, "04.07.02", 2002, 7, 4}, {de, "04.07.2002", 2002, 7, 4},
        {de, "7/4/02", 2002, 7, 4},     {de, "7/4/99", 1999, 7, 4},  {QLocale::c(), "2002-07-04", 2002, 7, 4},
        {QLocale::c(), "7/4/02", 2002, 7, 4}, {us, "the fourth", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const DateTime d = ParseFireDate(QString::fromLatin1(c.text), c.locale);
        // An unreadable text must give an invalid status, and there is no date left to compare.
        if (c.year == 0) {
            EXPECT_EQ(d.GetStatus(), DateTime::invalid) << c.text;
            continue;
        }
        ASSERT_EQ(d.GetStatus(), DateTime::valid) << c.text;
        // Packing the date into one number, such as 20020704, compares year, month and day at once
        // and shows the whole date on failure.
        EXPECT_EQ(d.GetYear() * 10000 + d.GetMonth() * 100 + d.GetDay(), c.year * 10000 + c.month * 100 + c.day)
            << c.text << " in " << c.locale.name().toStdString();
    }
    // What the grid shows reads back as the same day.
    for (const QLocale& locale : {us, de}) {
        const DateTime shown = ParseFireDate(FormatFireDate(DateTime(2002, 7, 4, 0, 0, 0), locale), locale);
        EXPECT_EQ(shown.GetYear() * 10000 + shown.GetMonth() * 100 + shown.GetDay(), 20020704)
            << locale.name().toStdString();
    }
}

TEST(PocketCardStoreTest, WritesTheCardAndARunWhenSavingIsOn)
{
    Project p;
    // RunSaveOn decides whether StorePocketCard records a run besides the card, so it must be set
    // before the call.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 1"), {});
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("452701"), 2001, 2003, "June", 1, "June", 10, "1");
    CPocketCardSet card(p.db());
    card.LoadOrDefault(QStringLiteral("452701"));
    PocketCardInput in;
    in.varIndex = 13;
    in.indexName = QStringLiteral("Burning Index");
    in.areaName = QStringLiteral("Basin");
    in.respAgency = QStringLiteral("County");
    in.fires[0] = {QStringLiteral("Ridge"), QStringLiteral("2002-07-04")};
    in.redYellow = 50, in.yellow = 30, in.greenYellow = 20;
    StorePocketCard(card, &ws, in);
    // Storing sets the global run number to the run just written; the queries below depend on it
    // to find their rows.
    EXPECT_EQ(Value(p, QStringLiteral("SELECT MAX(runID) FROM vtlRuns")).toInt(), g_nCurrentRunID);

    EXPECT_EQ(Value(p, QStringLiteral("SELECT [pcRyVal] || '/' || [pcYVal] || '/' || [pcGyVal] FROM vtlPocketCard")),
              QStringLiteral("50/30/20"));
    // The first ten characters are the date; the rest of the stored text would be the time of day.
    EXPECT_EQ(Value(p, QStringLiteral("SELECT substr([Fire1Date], 1, 10) FROM vtlPocketCard")).toString(),
              QStringLiteral("2002-07-04"));
    // A row without a fire keeps no name the card would mark.
    EXPECT_TRUE(Value(p, QStringLiteral("SELECT [Fire2] FROM vtlPocketCard")).toString().trimmed().isEmpty());
    // In SQL, || binds tighter than IS NULL and a null operand makes the whole concatenation null,
    // so this yields 1 if at least one column is null. The next query finds varID and
    // FireDangerArea filled, which leaves the station column as the null one.
    EXPECT_EQ(Value(p, QStringLiteral("SELECT [varID] || ' ' || [FireDangerArea] || ' ' || [SIG/Station] IS NULL "
                                      "FROM vtlRunPocketCard WHERE runID = %1")
                           .arg(g_nCurrentRunID))
                  .toString(),
              QStringLiteral("1"));
    EXPECT_EQ(Value(p, QStringLiteral("SELECT [varID] || ' ' || [FireDangerArea] FROM vtlRunPocketCard "
                                      "WHERE runID = %1")
                           .arg(g_nCurrentRunID))
                  .toString(),
              QStringLiteral("13 Basin"));
    // The run also gets exactly one options row under report 7.
    EXPECT_EQ(Value(p, QStringLiteral("SELECT COUNT(*) FROM vtlRunOptions WHERE runID = %1 AND reportID = 7")
                           .arg(g_nCurrentRunID))
                  .toInt(),
              1);
}

// Turning run saving off must not stop the card itself from being stored, which the last check
// confirms.
TEST(PocketCardStoreTest, WithSavingOffNoRunTableChanges)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 0"), {});
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("452701"), 2001, 2003, "June", 1, "June", 10, "1");
    CPocketCardSet card(p.db());
    card.LoadOrDefault(QStringLiteral("452701"));
    PocketCardInput in;
    in.varIndex = 13;
    in.areaName = QStringLiteral("Basin");
    in.respAgency = QStringLiteral("County");
    StorePocketCard(card, &ws, in);
    EXPECT_EQ(Value(p, QStringLiteral("SELECT COUNT(*) FROM vtlRunPocketCard")).toInt(), 0);
    EXPECT_EQ(Value(p, QStringLiteral("SELECT COUNT(*) FROM vtlRuns")).toInt(), 0);
    EXPECT_EQ(Value(p, QStringLiteral("SELECT [FireDangerArea] FROM vtlPocketCard")).toString(), QStringLiteral("Basin"));
}

TEST(PocketCardStoreTest, ACardThatCannotBeWrittenLeavesNoRun)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 1"), {});
    CVantrelSet& ws =
        p.WorkingSet(QStringLiteral("452701"), 2001, 2003, "June", 1, "June", 10, "1");
    CPocketCardSet card(p.db());
    card.LoadOrDefault(QStringLiteral("452701"));
    // The run number is a global that earlier tests in the same process may have changed, so it is
    // compared with its value before the call, not with 0.
    const int runBefore = g_nCurrentRunID;
    // The trigger makes an UPDATE of the card table fail, standing in for a write error. It is
    // created after LoadOrDefault so that loading the card is not affected.
    p.db()->ExecuteSQL(QStringLiteral("CREATE TRIGGER fail BEFORE UPDATE ON vtlPocketCard "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"),
                       {});
    PocketCardInput in;
    in.varIndex = 13;
    in.areaName = QStringLiteral("Basin");
    in.respAgency = QStringLiteral("County");
    EXPECT_THROW(StorePocketCard(card, &ws, in), DbException);
    EXPECT_EQ(g_nCurrentRunID, runBefore);
    // The failed card write must leave the three run tables empty; a run row written earlier in
    // the same call would have to be rolled back.
    for (const char* table : {"vtlRuns", "vtlRunPocketCard", "vtlRunOptions"})
        EXPECT_EQ(
            Value(p, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(),
            0)
            << table;
}

TEST(PocketCardFires, FilterJoinsTheAssociationsWithTheDateClause)
{
    Project p;
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("SIG - North"), 2001, 2003, "June", 1, "June", 10, "1");
    QString error;
    // Without associations there is nothing to filter by: the result is empty and the reason comes
    // back through the error argument.
    EXPECT_TRUE(PocketCardFireFilter(ws, &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("ERROR:No fire associations specified."));

    // The associations are stored under "North", the working set's name without its "SIG - "
    // prefix. Each row contributes its most specific level: the first two give their unit and not
    // their region 1, the third has no unit and gives region 2, and the last, with an agency
    // alone, adds no term.
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("North")}, {"AgencyID", 1}, {"RegionID", 1}, {"UnitID", 7}});
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("North")}, {"AgencyID", 1}, {"RegionID", 1}, {"UnitID", 8}});
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("North")}, {"AgencyID", 1}, {"RegionID", 2}});
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("North")}, {"AgencyID", 1}});
    // The message from the first call is still in the string and would make the final isEmpty
    // check fail.
    error.clear();
    QString dates;
    // The expected date clause comes from the same working set, so this test covers how the parts
    // are joined, not the wording of the date filter.
    ws.BuildAnnualFilter(dates, QStringLiteral("Discovery"), false, false);
    EXPECT_EQ(PocketCardFireFilter(ws, &error),
              QStringLiteral("([UnitID] = 7 or [UnitID] = 8 or [RegionID] = 2) and (%1)").arg(dates));
    EXPECT_TRUE(error.isEmpty());
}

TEST(PocketCardPrepare, HugeLocatorIsRefusedWithAMessage)
{
    Project p;
    // An 8000 x 8000 bitmap of 1 bit per pixel: a small file, too many pixels.
    const int side = 8000, row = ((side + 31) / 32) * 4;
    // 14 bytes of file header, 40 of info header and two palette entries of 4 bytes, so the pixels
    // start at offset 62.
    QByteArray bmp(14 + 40 + 8, '\0');
    // Bitmap header fields are little-endian, so the lowest byte goes first whatever the byte
    // order of the machine.
    auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The sizes, offsets, plane count and bit depth are all consistent, so the file is refused for
    // its 64 million pixels and not as an unreadable bitmap.
    put32(2, static_cast<quint32>(14 + 40 + 8 + row * side));
    put32(10, 14 + 40 + 8);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    bmp[26] = 1;
    bmp[28] = 1;
    put32(34, static_cast<quint32>(row * side));
    bmp.append(QByteArray(row * side, '\0'));
    const QString path = p.Folder() + QStringLiteral("/huge.bmp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bmp);
    file.close();

    CVantrelSet& ws = p.WorkingSet(QStringLiteral("452701"), 2001, 2003, "June", 1, "June", 10, "1");
    CClimAnalysis engine(p.db());
    engine.m_pWorkingSet = &ws;
    CPocketCardSet card(p.db());
    card.LoadOrDefault(QStringLiteral("452701"));
    card.m_AreaBitmap = path;
    PreparePocketCard(engine, card, 13);
    EXPECT_FALSE(engine.m_pocketCard.m_hAreaDIB);
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.contains(QLatin1String("too large"))) << p.prompt.m_shown[0].text.toStdString();
}
