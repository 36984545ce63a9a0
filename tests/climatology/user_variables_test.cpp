/*
 * Checks how the values of user-defined variables get into the climatology and how single answers
 * are read from finished statistics. The first three tests write rows to a project database,
 * compile a working set and look into the year buckets of the result. The others use no database:
 * HandEngine makes periods and empty statistics, AddAt puts values in, and ComputeAll runs before
 * the engine is asked for dates or values.
 */
#include "clim_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "database/schema/UserVariableTables.h"

#include <optional>

using climtest::Project;

namespace {

// A variable index is one less than its VarID: kUser, 45, is VarID 46.
constexpr int kTemp = 0, kERC = 12, kUser = 45, kUserInt = 46, kUserText = 47, kUserUndefined = 48;

// vtlUserVals with a REAL, an INTEGER and a text value column, and their
// three variables; VarID 49 has no vtlUserVars row.
void UserTables(Project& p)
{
    // In a helper a failed ASSERT_TRUE leaves only the helper, and the calling test goes on.
    ASSERT_TRUE(CreateUserValsTable(*p.db()));
    // The value columns are named by UserVarID. These names are plain digits, so SQL needs them in
    // brackets.
    p.db()->ExecuteSQL(QStringLiteral("ALTER TABLE [vtlUserVals] ADD [7] REAL"));
    p.db()->ExecuteSQL(QStringLiteral("ALTER TABLE [vtlUserVals] ADD [8] INTEGER"));
    p.db()->ExecuteSQL(QStringLiteral("ALTER TABLE [vtlUserVals] ADD [9] TEXT(10)"));
    // This row links the two tables: index 45 is VarID 46, whose UserVarID 7 names the column [7].
    p.Insert("vtlUserVars", {{"VarID", 46}, {"UserVarID", 7}, {"Abbrev", QStringLiteral("UV")}});
    p.Insert("vtlUserVars", {{"VarID", 47}, {"UserVarID", 8}, {"Abbrev", QStringLiteral("UI")}});
    p.Insert("vtlUserVars", {{"VarID", 48}, {"UserVarID", 9}, {"Abbrev", QStringLiteral("UT")}});
}

void UserValue(Project& p, const QString& id, const QVariant& obsDate, const QVariant& real,
               const QVariant& whole = QVariant(), const QVariant& text = QVariant())
{
    // A value that is not passed stays an empty QVariant, so the row exists but has nothing in
    // that column.
    p.Insert("vtlUserVals",
             {{"StationID", id}, {"ObsDate", obsDate}, {"7", real}, {"8", whole}, {"9", text}});
}

QString At(int y, int m, int d)
{
    return QString::asprintf("%04d-%02d-%02d 00:00:00", y, m, d);
}

// Buckets lie in year order from the first data year: with 1998 first, 2001 is at 2001 - 1998 = 3.
// The index is not checked, so the year has to be one of the compiled years. The result refers
// into the table and must not outlive it.
const CStatBucket& Bucket(const CStatsTable& t, int var, int period, int year)
{
    const CPeriodStats& s = t[var][static_cast<size_t>(period)];
    return s.m_pBuckets[static_cast<size_t>(year - s.m_nFirstYear)];
}

} // namespace

TEST(ClimUserVariables, StationRunAddsCountsAndWidensTheDataYears)
{
    Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    UserTables(p);
    for (int y = 2001; y <= 2002; ++y)
        for (int d = 1; d <= 7; ++d)
            p.Daily(QStringLiteral("ST1"), y, 6, d, 60 + d, 30);
    UserValue(p, QStringLiteral("ST1"), At(2001, 6, 1), 10.0, 3);
    UserValue(p, QStringLiteral("ST1"), At(2001, 6, 2), QVariant(), QVariant(),
              QStringLiteral("12"));
    UserValue(p, QStringLiteral("ST1"), At(2001, 6, 3), 20.5, 4);
    UserValue(p, QStringLiteral("ST1"), At(2002, 6, 1), 30.0);
    UserValue(p, QStringLiteral("ST1"), At(1998, 6, 1), 5.0);             // widens, not read
    UserValue(p, QStringLiteral("ST1"), At(2001, 8, 1), 99.0);            // outside the window
    UserValue(p, QStringLiteral("ST1"), QVariant(), 99.0);                // no date
    UserValue(p, QStringLiteral("ST1"), QStringLiteral("someday"), 99.0); // not a date
    UserValue(p, QStringLiteral("ST2"), At(2001, 6, 1), 99.0);            // another station
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 7, "7");

    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp, kUser, kUserInt, kUserText, kUserUndefined}, &ws),
              1);
    // The four are June 1, 2 and 3 of 2001 and June 1 of 2002. The row of 1998 lies before the
    // working set's years, so it is not counted although it widens the data years.
    EXPECT_EQ(engine.m_nUserVarRecords, 4); // the null-valued row counts
    const CStatsTable& compiled = *engine.m_pdOptions.m_pCompiledStats;
    EXPECT_EQ(compiled[kUser][0].m_nFirstYear, 1998);
    // The wider range holds for every variable compiled here: temperature has records in 2001 and
    // 2002 only, yet gets the five years 1998 to 2002.
    EXPECT_EQ(compiled[kTemp][0].m_nYears, 5);
    EXPECT_EQ(Bucket(compiled, kUser, 0, 1998).m_nCount, 0);
    EXPECT_EQ(Bucket(compiled, kUser, 0, 2001).m_pValues, (std::vector<double>{10.0, 20.5}));
    EXPECT_EQ(Bucket(compiled, kUser, 0, 2002).m_pValues, std::vector<double>{30.0});
    EXPECT_EQ(Bucket(compiled, kUserInt, 0, 2001).m_pValues, (std::vector<double>{3.0, 4.0}));
    EXPECT_EQ(compiled[kUserText][0].m_nCount, 0);      // text is no number
    EXPECT_EQ(compiled[kUserUndefined][0].m_nCount, 0); // no definition row
    // Each value weighs the same: 60.5 / 3 is about 20.17. Averaging the years first, 15.25 and
    // 30, would give 22.625.
    EXPECT_DOUBLE_EQ((*engine.m_pStats)[kUser][0].m_dMean, (10.0 + 20.5 + 30.0) / 3);
}

TEST(ClimUserVariables, ExcludingYearsReadsOnlyTheOtherYearsOfTheWindow)
{
    Project p;
    // The apostrophe would end an SQL string too early if a query did not escape the station id.
    p.Station(QStringLiteral("U'1"), QStringLiteral("Quote"));
    UserTables(p);
    UserValue(p, QStringLiteral("U'1"), At(1999, 6, 2), 1.0);
    UserValue(p, QStringLiteral("U'1"), At(2001, 6, 2), 2.0);
    UserValue(p, QStringLiteral("U'1"), At(2003, 6, 3), 3.0);
    UserValue(p, QStringLiteral("U'1"), At(2003, 7, 3), 4.0); // outside the window
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("U'1"), 2000, 2002, "June", 1, "June", 7, "7");

    CClimAnalysis engine(p.db());
    // The flag turns the year range round: 2000 to 2002 are left out, and the years with data on
    // either side are read.
    engine.m_bExcludeYears = 1;
    // Compile answers 0 when it went through, unlike CompileWithProgress, which answers 1.
    ASSERT_EQ(engine.Compile({kUser}, &ws), 0);
    EXPECT_TRUE(p.prompt.m_shown.empty());
    // The June rows of 1999 and 2003. The row of 2001 is in an excluded year.
    EXPECT_EQ(engine.m_nUserVarRecords, 2);
    const CStatsTable& compiled = *engine.m_pdOptions.m_pCompiledStats;
    EXPECT_EQ(Bucket(compiled, kUser, 0, 1999).m_pValues, std::vector<double>{1.0});
    // An excluded year between the others keeps its bucket, so the index by year still works, but
    // the bucket stays empty.
    EXPECT_EQ(Bucket(compiled, kUser, 0, 2001).m_nCount, 0);
    EXPECT_EQ(Bucket(compiled, kUser, 0, 2003).m_pValues, std::vector<double>{3.0});
}

TEST(ClimUserVariables, SigRunWidensByEveryMembersValues)
{
    Project p;
    p.Station(QStringLiteral("A1"), QStringLiteral("Able"));
    p.Station(QStringLiteral("B'2"), QStringLiteral("Baker"));
    p.Member(QStringLiteral("Duo"), QStringLiteral("A1"), 1.0);
    p.Member(QStringLiteral("Duo"), QStringLiteral("B'2"), 3.0);
    UserTables(p);
    p.Daily(QStringLiteral("A1"), 2001, 6, 1, 60, 30);
    p.Daily(QStringLiteral("B'2"), 2001, 6, 1, 60, 30);
    UserValue(p, QStringLiteral("A1"), At(2001, 6, 2), 10.0);
    UserValue(p, QStringLiteral("B'2"), At(2001, 6, 3), 30.0);
    UserValue(p, QStringLiteral("B'2"), At(1997, 6, 3), 1.0); // only the second member's
    CVantrelSet& ws =
        p.WorkingSet(QStringLiteral("SIG - Duo"), 2001, 2001, "June", 1, "June", 7, "7");

    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp, kUser}, &ws), 1);
    const CStatsTable& compiled = *engine.m_pdOptions.m_pCompiledStats;
    // Only the 1997 row of B'2 reaches back this far, so looking at the first member alone would
    // give 2001. The row is outside the working set's years and is not among the two records
    // counted next.
    EXPECT_EQ(compiled[kUser][0].m_nFirstYear, 1997);
    EXPECT_EQ(engine.m_nUserVarRecords, 2);
    // The members weigh 1 and 3, so the value is (10 * 1 + 30 * 3) / 4 = 25. Their values lie on
    // different days and still make one value: members are joined by period and year, not day by
    // day.
    EXPECT_EQ(Bucket(compiled, kUser, 0, 2001).m_pValues, std::vector<double>{(10.0 + 90.0) / 4});
}

namespace {

// An engine with periods and statistics made by hand: periods of
// (month, first day, last day) dated firstYear..lastYear.
struct Period
{
    int month, first, last;
};

void HandEngine(CClimAnalysis& e, std::initializer_list<Period> periods, int firstYear,
                int lastYear, std::initializer_list<int> vars)
{
    e.m_pVarIndexes.assign(vars);
    // The engine keeps its counts apart from the lists, so they have to be set along with them.
    e.m_nVars = static_cast<int>(vars.size());
    e.m_pPeriodStart.clear();
    e.m_pPeriodEnd.clear();
    for (const Period& p : periods) {
        // The start carries the first year and the end the last, so one pair stands for the same
        // days in each year of the range.
        e.m_pPeriodStart.emplace_back(firstYear, p.month, p.first, 13, 0, 0);
        e.m_pPeriodEnd.emplace_back(lastYear, p.month, p.last, 13, 0, 0);
    }
    e.m_nPeriods = static_cast<int>(periods.size());
    // A new table drops the values of an earlier call, so a test can set up the same engine again.
    e.m_pStats = std::make_unique<CStatsTable>();
    // Each variable gets its periods in the order of m_pPeriodStart, so one period number is the
    // index into both.
    for (int v : vars)
        for (size_t i = 0; i < periods.size(); ++i)
            (*e.m_pStats)[v].emplace_back(e.m_pPeriodStart[i], e.m_pPeriodEnd[i]);
}

void AddAt(CClimAnalysis& e, int var, int period, int year, double value)
{
    // The value is dated on the first day of its period in the given year, so it belongs to that
    // period whatever its length.
    const DateTime& s = e.m_pPeriodStart[static_cast<size_t>(period)];
    (*e.m_pStats)[var][static_cast<size_t>(period)].Add(
        value, DateTime(year, s.GetMonth(), s.GetDay(), 13, 0, 0));
}

void ComputeAll(CClimAnalysis& e)
{
    // The tests call this after each round of AddAt and before they ask the engine for an answer.
    for (int v : e.m_pVarIndexes)
        for (CPeriodStats& s : (*e.m_pStats)[v])
            s.Compute();
}

std::string LastDataDate(const CClimAnalysis& e)
{
    DateTime out;
    e.GetLastDataDate(&out);
    return out.ToDbText();
}

} // namespace

TEST(ClimUserVariables, FindVariableIndexTrimsAndNeedsStatistics)
{
    CClimAnalysis engine(nullptr);
    HandEngine(engine, {{7, 1, 14}}, 2001, 2002, {kERC, kUser});
    engine.m_strVarNames[kERC] = QStringLiteral("ERC");
    engine.m_strVarNames[kUser] = QStringLiteral(" UV\t");
    engine.m_strVarNames[14] = QStringLiteral("BI"); // named, not compiled
    // Blanks, tabs and line ends are trimmed from the searched name and from the stored one, as "
    // UV\t" shows, but upper and lower case differ. BI has a name and still gives -1, because no
    // statistics were made for it.
    const std::pair<const char*, int> cases[] = {
        {"  ERC ", kERC}, {"ERC\r\n", kERC}, {"UV", kUser}, {"erc", -1}, {"BI", -1}, {"KBDI", -1},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(engine.FindVariableIndex(QLatin1String(name)), index) << name;
    CClimAnalysis empty(nullptr);
    EXPECT_EQ(empty.FindVariableIndex(QStringLiteral("ERC")), -1);
}

TEST(ClimUserVariables, LastDataDateIsTheLatestPeriodWithValues)
{
    CClimAnalysis engine(nullptr);
    HandEngine(engine, {{7, 1, 14}, {7, 15, 31}}, 2001, 2004, {kERC, kTemp});
    ComputeAll(engine);
    EXPECT_EQ(LastDataDate(engine), "2004-07-31 13:00:00"); // no values: the last end

    HandEngine(engine, {{7, 1, 14}, {7, 15, 31}}, 2001, 2004, {kERC, kTemp});
    AddAt(engine, kERC, 1, 2003, 40);
    AddAt(engine, kERC, 0, 2004, 41);
    AddAt(engine, kTemp, 1, 2004, 70); // not the first variable
    ComputeAll(engine);
    // ERC has 2004 values only in the first period and 2003 values in the second, so the earlier
    // period wins by its year. The answer is at hour 14, while the periods begin at 13.
    EXPECT_EQ(LastDataDate(engine), "2004-07-01 14:00:00");

    AddAt(engine, kERC, 1, 2004, 42);
    ComputeAll(engine);
    EXPECT_EQ(LastDataDate(engine), "2004-07-15 14:00:00");

    // Over the year end the latest calendar day wins, not the period order.
    HandEngine(engine, {{11, 1, 30}, {12, 1, 31}, {1, 1, 31}, {2, 1, 28}}, 2001, 2004, {kERC});
    // Period 2 is January, 0 is November and 3 is February. Going by the last entry in the list
    // would give February 2003; by date it is November 2004.
    AddAt(engine, kERC, 2, 2004, 10);
    AddAt(engine, kERC, 0, 2004, 20);
    AddAt(engine, kERC, 3, 2003, 30);
    ComputeAll(engine);
    EXPECT_EQ(LastDataDate(engine), "2004-11-01 14:00:00");
}

TEST(ClimUserVariables, ValueOnDateIsTheYearsMeanOrNone)
{
    CClimAnalysis engine(nullptr);
    HandEngine(engine, {{7, 1, 14}, {7, 15, 31}}, 2001, 2003, {kERC, kTemp});
    AddAt(engine, kERC, 1, 2002, 40);
    // 40 and 45 average 42.5, the value of the first case below.
    AddAt(engine, kERC, 1, 2002, 45);
    // A year's mean of -1 degrees is a value like any other.
    AddAt(engine, kTemp, 0, 2003, -3);
    // -3 and 1 average -1. The result is an optional, so this value cannot be taken for a mark
    // that there is none.
    AddAt(engine, kTemp, 0, 2003, 1);
    ComputeAll(engine);
    struct Case
    {
        int var;
        DateTime date;
        std::optional<double> value;
    };
    const Case cases[] = {
        {kERC, DateTime(2002, 7, 20, 9, 0, 0), 42.5},
        {kTemp, DateTime(2003, 7, 3, 9, 0, 0), -1.0},
        {kERC, DateTime(2002, 7, 2, 9, 0, 0), std::nullopt},  // no values that year in that period
        {kERC, DateTime(2001, 7, 20, 9, 0, 0), std::nullopt}, // nor that year
        {kERC, DateTime(2004, 7, 20, 9, 0, 0), std::nullopt}, // after the years
        {kERC, DateTime(2000, 7, 20, 9, 0, 0), std::nullopt}, // before them
        {kERC, DateTime(2002, 8, 1, 9, 0, 0), std::nullopt},  // in no period
        {kTemp, DateTime(2002, 7, 3, 9, 0, 0), std::nullopt}, // no temperature that year
        {kUser, DateTime(2002, 7, 20, 9, 0, 0), std::nullopt}, // not compiled
        {150, DateTime(2002, 7, 20, 9, 0, 0), std::nullopt},
    };
    for (const Case& c : cases) {
        // All cases share the same check lines, so a failure needs the date to tell which case it
        // was.
        SCOPED_TRACE(c.date.Format());
        const std::optional<double> value = engine.GetValueOnDate(c.var, c.date);
        // This check is fatal, so both values are known to exist when they are read below.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.value);
        }
    }
}
