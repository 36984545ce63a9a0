#include "report_fixture.h"
#include "stats_fixture.h"

#include "output/TextReport.h"

#include <limits>

using climtest::ExpectLines;
using climtest::ReportProject;

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Temperature of June 1-3: the run's years 2001-2003 (June 2 has no value
// in any of them) and all data years 1999-2003 compiled.
void Temperatures(CClimAnalysis& e, CVantrelSet* ws)
{
    auto value = [](int y, int, int d) { return d == 2 && y >= 2001 ? kNone : 10.0 * (y - 1998) + d; };
    climtest::Install(e, {{0, climtest::OneDayPeriods({{6, 1, 3}}, 2001, 2003, value)}}, ws);
    e.m_pdOptions.m_pCompiledStats = std::make_unique<CStatsTable>();
    (*e.m_pdOptions.m_pCompiledStats)[0] = climtest::OneDayPeriods({{6, 1, 3}}, 1999, 2003, value);
    e.m_strVarNames[0] = QStringLiteral("Temperature ");
}

QString Head(const ReportProject& p)
{
    return QStringLiteral("Vantrel Fire-Day Climatology Stats\n") + p.Printed() +
           QStringLiteral("\n\nVariable: Temperature \n\n");
}

} // namespace

TEST(StatsListing, OverlayColumnsFromTheRunOrAllDataYears)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 3, "1");
    CClimAnalysis engine(p.db());
    Temperatures(engine, p.ws.get());
    int* years = engine.m_pdOptions.m_nOverlayYear;

    // One overlay in slot 2: the wider heading form, one group of dashes.
    years[0] = 0, years[1] = 2003, years[2] = 0;
    ExpectLines(ReportProject::Read(engine.FireDayClimoStats(0, 0)),
                Head(p) +
                    QStringLiteral("Period       Mean        Min        Max        St. Dev.       2003\n") +
                    QString(53 + 11, QLatin1Char('-')) +
                    QStringLiteral("\n6/1\t      41.00      31.00       51.00      10.00      51.00\n"
                                   "6/3\t      43.00      33.00       53.00      10.00      53.00\n"));

    // A year before the run from the compiled statistics, one outside all
    // data years as NA (no value, not 0); tabs.
    years[0] = 1999, years[1] = 2010, years[2] = 2002;
    p.Options(1);
    ExpectLines(ReportProject::Read(engine.FireDayClimoStats(0, 0)),
                Head(p) +
                    QStringLiteral("Period\tMean\tMin\tMax\tSt. Dev.\t1999\t2010\t2002\n") +
                    QString(53 + 3 * 6, QLatin1Char('-')) +
                    QStringLiteral("\n6/1\t 41.00\t 31.00\t 51.00\t 10.00\t 11.00\t    NA\t 41.00\n"
                                   "6/3\t 43.00\t 33.00\t 53.00\t 10.00\t 13.00\t    NA\t 43.00\n"));

    struct Layout
    {
        int delimiter;
        const char* heading; // empty: no heading and no period lines
        const char* line;
    };
    years[0] = 0, years[1] = 0, years[2] = 0;
    for (const Layout& l : {Layout{2, "Period,Mean,Min,Max,St. Dev.", "6/1, 41.00, 31.00, 51.00, 10.00"},
                            Layout{3, "Period|Mean|Min|Max|St. Dev.", "6/1| 41.00| 31.00| 51.00| 10.00"},
                            Layout{4, "Period|Mean|Min|Max|St. Dev.", "6/1| 41.00| 31.00| 51.00| 10.00"},
                            Layout{7, "", ""}}) {
        p.Options(l.delimiter);
        const QString body = ReportProject::Read(engine.FireDayClimoStats(0, 0)).mid(Head(p).size());
        const QString rule = QStringLiteral("\n-----------------------------------------------------\n");
        if (*l.heading)
            EXPECT_TRUE(body.startsWith(QString::fromLatin1(l.heading) + rule +
                                        QString::fromLatin1(l.line) + QStringLiteral("\n")))
                << l.delimiter << body.toStdString();
        else
            EXPECT_EQ(body, rule) << l.delimiter;
    }
}

TEST(StatsListing, RainListsPeriodTotalsOfYearsWithEnoughDays)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 10, "5");
    CClimAnalysis engine(p.db());
    // June 1-5: 2001 has five rainy days of 0.1, 2002 only three of 0.5
    // (fewer than the four days a five-day total needs). June 6-10 has no
    // year with enough days.
    CPeriodStats first(DateTime(2001, 6, 1, 13, 0, 0), DateTime(2002, 6, 5, 13, 0, 0));
    for (int d = 1; d <= 5; ++d)
        first.Add(0.1, DateTime(2001, 6, d, 13, 0, 0));
    for (int d = 1; d <= 3; ++d)
        first.Add(0.5, DateTime(2002, 6, d, 13, 0, 0));
    first.Compute();
    CPeriodStats second(DateTime(2001, 6, 6, 13, 0, 0), DateTime(2002, 6, 10, 13, 0, 0));
    second.Add(0.2, DateTime(2001, 6, 6, 13, 0, 0));
    second.Compute();
    climtest::Install(engine, {{8, {first, second}}}, p.ws.get());
    engine.m_strVarNames[8] = QStringLiteral("Precipitation Amount");
    engine.m_pdOptions.m_nOverlayYear[0] = 2002;

    const QString text = ReportProject::Read(engine.FireDayClimoStats(8, 0));
    const QString lines = text.section(QStringLiteral("-----------\n"), 1);
    // Totals 0.5 (2001 only); the overlay is 2002's mean, not its total.
    // June 6-10 has no total and 2002 no value there: NA, not 0 or -1.
    ExpectLines(lines, QStringLiteral("6/1\t       0.50       0.50        0.50       0.00       0.50\n"
                                      "6/6\t         NA         NA          NA         NA         NA\n"));
}

TEST(StatsListing, ShownInATextWindowThatOwnsTheFile)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 3, "1");
    CClimAnalysis engine(p.db());
    Temperatures(engine, p.ws.get());
    QStringList titles;
    const TextReportOpener old = SetTextReportOpener([&](const QString&, const QString& title, bool owns) {
        EXPECT_TRUE(owns);
        titles << title;
        return true;
    });
    const QString path = engine.FireDayClimoStats(0, 1);
    SetTextReportOpener(old);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(titles, QStringList{QStringLiteral("ST1 - Temperature Stats Listing")});
    // A variable that was not compiled: told, no file.
    EXPECT_TRUE(engine.FireDayClimoStats(5, 1).isEmpty());
    EXPECT_EQ(p.prompt.m_shown.size(), 1u);
}
