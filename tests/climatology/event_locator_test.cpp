#include "report_fixture.h"
#include "stats_fixture.h"

#include "climatology/EventLocator.h"
#include "database/ProjectFolder.h"

#include <QDir>
#include <QFileInfo>

#include <limits>
#include <map>

using climtest::ExpectLines;
using climtest::ReportProject;

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr int kTemp = 0, kRain = 8, kErc = 12;

EventCriterion Row(const char* name, int var, int category, int op, double value, int join = 0,
                   int percentile = 0)
{
    EventCriterion c;
    c.m_strVariable = QString::fromLatin1(name);
    c.m_nVarIndex = var;
    c.m_nCategory = category;
    c.m_nOperator = op;
    c.m_dValue = value;
    c.m_nJoin = join;
    c.m_bPercentile = percentile;
    return c;
}

// Runs the report and reads it back through the window hook.
class Locator
{
public:
    explicit Locator(ReportProject&)
    {
        m_old = SetEventLocatorWindowHook([this](const EventLocatorWindowData& d) {
            m_data = d;
            ++m_opened;
            return true;
        });
    }
    ~Locator() { SetEventLocatorWindowHook(m_old); }

    QString Run(CClimAnalysis& e, const std::vector<EventCriterion>& rows, int days)
    {
        m_data = {};
        e.EventLocatorReport(rows.data(), static_cast<int>(rows.size()), days);
        return m_data.path.isEmpty() ? QString() : ReportProject::Read(m_data.path);
    }
    // The listing: the lines after the dashes, up to the totals.
    QString Listing(CClimAnalysis& e, const std::vector<EventCriterion>& rows, int days)
    {
        const QString text = Run(e, rows, days);
        return text.section(QStringLiteral("-------\n"), -1).section(QStringLiteral("\n\n"), 0, 1);
    }

    EventLocatorWindowData m_data;
    int m_opened = 0;

private:
    EventLocatorWindowHook m_old;
};

// One year of June 1..n.
std::vector<CPeriodStats> June(const std::vector<double>& values, int year = 2005)
{
    return climtest::OneDayPeriods({{6, 1, static_cast<int>(values.size())}}, year, year,
                                   [&](int, int, int d) { return values[static_cast<size_t>(d - 1)]; });
}

std::vector<double> Days(int n, std::map<int, double> set, double otherwise)
{
    std::vector<double> v(static_cast<size_t>(n), otherwise);
    for (const auto& [day, value] : set)
        v[static_cast<size_t>(day - 1)] = value;
    return v;
}

} // namespace

TEST(EventLocator, HitsSkipTheirDaysAndTheReportReadsWhole)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2005, 2005, "June", 1, "June", 20, "1");
    CClimAnalysis engine(p.db());
    climtest::Install(engine, {{kErc, June(Days(20, {{10, 61}, {11, 70}, {12, 65}, {13, 62}, {14, 80}}, 50))}},
                      p.ws.get());
    Locator locator(p);
    const QString text = locator.Run(engine, {Row("ERC ", kErc, 3, 4, 60)}, 3);
    ExpectLines(text, QStringLiteral("Vantrel Event Locator Report\n   Listing of Selected Events\n") + p.Printed() +
                          QStringLiteral("\n"
                                         "\nEvent Definition:\n"
                                         "    Min(ERC) > 60.00\n"
                                         "\n         3-Day Periods\n\n"
                                         "DATE          ERC\n"
                                         "-------------------\n"
                                         "06/10/2005   61.00\n"
                                         "\n1 hits out of 16\n"
                                         "0 rejects for no/missing observations\n"
                                         "\n") +
                          p.Stamp() + QStringLiteral("\n"));
    EXPECT_EQ(locator.m_opened, 1);
    EXPECT_EQ(locator.m_data.title, QStringLiteral("ST1 - Daily Events"));
    EXPECT_EQ(locator.m_data.startMonth, 6);
    EXPECT_EQ(locator.m_data.startDay, 1);
    EXPECT_EQ(locator.m_data.startYear, 2005);
    EXPECT_EQ(locator.m_data.endYear, 2005);
    EXPECT_EQ(locator.m_data.workingSet, p.ws.get());
    EXPECT_EQ(locator.m_data.database, p.db());
}

TEST(EventLocator, CategoriesJoinsAndMissingDays)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2005, 2005, "June", 1, "June", 3, "1");
    Locator locator(p);
    struct Case
    {
        const char* name;
        std::vector<double> erc, temp;
        std::vector<EventCriterion> rows;
        const char* listing;
    };
    const Case cases[] = {
        {"avg divides by the days", {10, 20, 30}, {1, 1, 1},
         {Row("ERC", kErc, 0, 0, 20), Row("Temp", kTemp, 1, 2, 3)},
         "06/01/2005   20.00   3.00\n\n1 hits out of 1\n0 rejects"},
        {"daily lists the last day and fails on any day", {70, 50, 80}, {1, 1, 1},
         {Row("ERC", kErc, 4, 2, 60), Row("Temp", kTemp, 2, 2, 0, 1)},
         "06/01/2005   80.00   1.00\n\n1 hits out of 1\n0 rejects"},
        {"daily alone fails", {70, 50, 80}, {1, 1, 1},
         {Row("ERC", kErc, 4, 2, 60), Row("Temp", kTemp, 2, 2, 5, 0)},
         "\n0 hits out of 1\n0 rejects"},
        {"or over a missing day is a hit, listed NA", {10, kNone, 30}, {5, 6, 7},
         {Row("ERC", kErc, 2, 4, 0), Row("Temp", kTemp, 3, 2, 5, 1)},
         "06/01/2005      NA   5.00\n\n1 hits out of 1\n0 rejects"},
        {"a missing day that ends in no hit is a reject", {10, kNone, 30}, {5, 6, 7},
         {Row("ERC", kErc, 2, 4, 0), Row("Temp", kTemp, 3, 2, 9, 1)},
         "\n0 hits out of 1\n1 rejects"},
        {"equality is exact", {0.5, 0.5, 0.5}, {1, 1, 1},
         {Row("ERC", kErc, 0, 0, 0.5), Row("Temp", kTemp, 0, 0, 1.0000001)},
         "\n0 hits out of 1\n0 rejects"},
    };
    for (const Case& c : cases) {
        CClimAnalysis engine(p.db());
        climtest::Install(engine, {{c.rows[0].m_nVarIndex, June(c.erc)}, {c.rows[1].m_nVarIndex, June(c.temp)}},
                          p.ws.get());
        const QString listing = locator.Listing(engine, c.rows, 3);
        EXPECT_TRUE(listing.startsWith(QString::fromLatin1(c.listing))) << c.name << "\n" << listing.toStdString();
    }
}

TEST(EventLocator, RowsCombineLeftToRightWithoutPrecedence)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2005, 2005, "June", 1, "June", 1, "1");
    CClimAnalysis engine(p.db());
    // A holds, B and C do not: (A OR B) AND C is no hit, A OR (B AND C)
    // would be one.
    climtest::Install(engine, {{kErc, June({10})}, {kTemp, June({1})}, {16, June({1})}}, p.ws.get());
    Locator locator(p);
    const QString text = locator.Run(engine,
                                     {Row("A", kErc, 0, 4, 5), Row("B", kTemp, 0, 4, 5, 1), Row("C", 16, 0, 4, 5, 0)},
                                     1);
    EXPECT_TRUE(text.contains(QStringLiteral("    Avg(A) > 5.00\n    OR Avg(B) > 5.00\n    AND Avg(C) > 5.00\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n0 hits out of 1\n")));
}

TEST(EventLocator, PercentileThresholds)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2005, 2005, "June", 1, "June", 10, "1");
    CClimAnalysis engine(p.db());
    climtest::Install(engine, {{kErc, June({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}, {kTemp, June(std::vector<double>(10, kNone))}},
                      p.ws.get());
    Locator locator(p);
    const QString text = locator.Run(engine, {Row("ERC", kErc, 4, 2, 90, 0, 1), Row("Temp", kTemp, 4, 2, 50, 1, 1)}, 1);
    // The 90th percentile of ten values is the tenth; no values have none.
    EXPECT_TRUE(text.contains(QStringLiteral("    Daily(ERC) >= 90.00 Percentile (10.00)\n"
                                             "    OR Daily(Temp) >= 50.00 Percentile (NA)\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("06/10/2005   10.00     NA\n\n1 hits out of 10\n9 rejects")));
}

TEST(EventLocator, WindowsRunOverTheNewYearAndHitsCarryTheirYear)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "December", 30, "January", 2, "1");
    CClimAnalysis engine(p.db());
    // Each day's value is its calendar year's last two digits.
    auto value = [](int y, int, int) { return static_cast<double>(y - 2000); };
    climtest::Install(engine, {{kErc, climtest::OneDayPeriods({{12, 30, 31}, {1, 1, 2}}, 2001, 2002, value)}},
                      p.ws.get());
    Locator locator(p);
    // Two-day windows: the partial first season (January 2001), the whole
    // one over the new year, the partial last one (December 2002).
    ExpectLines(locator.Listing(engine, {Row("ERC", kErc, 1, 2, 0)}, 2),
                QStringLiteral("01/01/2001    2.00\n"
                               "12/30/2001    2.00\n"
                               "01/01/2002    4.00\n"
                               "12/30/2002    4.00\n"
                               "\n4 hits out of 4\n0 rejects for no/missing observations"));
    // A three-day window crosses the new year: December 30 and 31 of 2001
    // (1 each), January 1 of 2002 (2).
    ExpectLines(locator.Listing(engine, {Row("ERC", kErc, 1, 2, 0)}, 3),
                QStringLiteral("12/30/2001    4.00\n\n1 hits out of 1\n0 rejects for no/missing observations"));
}

TEST(EventLocator, ShortFiltersAndBadRequests)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2005, 2005, "June", 1, "June", 2, "1");
    CClimAnalysis engine(p.db());
    climtest::Install(engine, {{kErc, June({1, 2})}}, p.ws.get());
    Locator locator(p);
    // A window longer than the filter: nothing evaluated.
    EXPECT_TRUE(locator.Run(engine, {Row("ERC", kErc, 0, 2, 0)}, 3).contains(QStringLiteral("\n0 hits out of 0\n")));
    EXPECT_TRUE(p.prompt.m_shown.empty());

    struct Bad
    {
        const char* name;
        std::vector<EventCriterion> rows;
        int days;
    };
    const Bad bad[] = {
        {"no days", {Row("ERC", kErc, 0, 2, 0)}, 0},
        {"another variable", {Row("Temp", kTemp, 0, 2, 0)}, 1},
        {"more rows than variables", {Row("ERC", kErc, 0, 2, 0), Row("ERC", kErc, 0, 2, 0)}, 1},
    };
    for (const Bad& b : bad) {
        p.prompt.m_shown.clear();
        const QStringList before = p.ReportFiles();
        EXPECT_TRUE(locator.Run(engine, b.rows, b.days).isEmpty()) << b.name;
        EXPECT_EQ(p.prompt.m_shown.size(), 1u) << b.name;
        EXPECT_EQ(p.ReportFiles(), before) << b.name;
    }
}

TEST(EventLocator, EachProjectsReportGoesIntoItsOwnFolder)
{
    ReportProject first;
    SetProjectFolder(first.db(), first.Folder());
    first.WorkingSet(QStringLiteral("ST1"), 2005, 2005, "June", 1, "June", 3, "1");
    CClimAnalysis engine(first.db());
    climtest::Install(engine, {{kErc, June({70, 70, 70})}}, first.ws.get());
    // The second project opened last sets the folder of new files.
    ReportProject second;
    SetProjectFolder(second.db(), second.Folder());
    ASSERT_NE(first.Folder(), second.Folder());
    Locator locator(first);
    locator.Run(engine, {Row("ERC", kErc, 2, 4, 60)}, 1);
    ASSERT_FALSE(locator.m_data.path.isEmpty());
    EXPECT_EQ(QFileInfo(locator.m_data.path).absolutePath(), QFileInfo(first.Folder()).absoluteFilePath());
    EXPECT_TRUE(QDir(second.Folder()).entryList({QStringLiteral("VTL*.txt")}).isEmpty());
    SetProjectFolder(first.db(), QString());
    SetProjectFolder(second.db(), QString());
}

TEST(EventLocator, CompiledYearsCountEachDayOnceAtTheEndsOfTheFilter)
{
    // Two years of daily records from 1 January to 12 December, the rest of
    // December missing; 2012 is a leap year.
    ReportProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    const std::map<QString, double> rain = {
        {QStringLiteral("2011-01-01"), 2.5}, {QStringLiteral("2012-12-11"), 1.0}, {QStringLiteral("2012-12-12"), 1.0}};
    p.db()->BeginTrans();
    for (int y = 2011; y <= 2012; ++y)
        for (QDate d(y, 1, 1); d <= QDate(y, 12, 12); d = d.addDays(1)) {
            const auto it = rain.find(d.toString(Qt::ISODate));
            p.Daily(QStringLiteral("ST1"), y, d.month(), d.day(), 60, 30, 5, it == rain.end() ? 0.0 : it->second);
        }
    p.db()->CommitTrans();
    CVantrelSet& ws = p.WorkingSet(QStringLiteral("ST1"), 2011, 2012, "January", 1, "December", 31, "1");
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kRain}, &ws), 1);
    Locator locator(p);
    // The first window of 2011 is a hit and skips 2 January; the hit on
    // 11-12 December 2012 skips the window over 12 and 13 December. Every
    // other window reaching past 12 December is a reject.
    ExpectLines(locator.Listing(engine, {Row("Precipitation Amount", kRain, 1, 2, 2.0)}, 2),
                QStringLiteral("01/01/2011    2.50\n"
                               "12/11/2012    2.00\n"
                               "\n2 hits out of 726\n37 rejects for no/missing observations"));
}
