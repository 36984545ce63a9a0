/*
 * Checks how terms are numbered, copied, stored, loaded for analysis and printed as a report. The
 * storage tests call the free functions on a fresh project and read the tables back with SQL. The
 * analysis tests go through LoadTerm, which opens the two record sets that Load reads, while the
 * report tests mostly start from a term filled in by hand, so their expected text does not depend
 * on loading. The report folder is a setting shared by the whole process, and the tests that
 * change it set it back.
 */
#include "database/CTermDatesSet.h"
#include "database/CTermsSet.h"
#include "season/CTermAnalysis.h"
#include "season/TermStorage.h"
#include "season/term_fixture.h"
#include "database/common/TempReportFile.h"
#include "platform/feedback/Prompt.h"
#include "support/shown_texts.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>

using termtest::Day;
using termtest::TermProject;

TEST(TermStorage, NextTermIdIsTheLowestFreeOne)
{
    struct Case
    {
        std::vector<long> ids;
        long expected;
    };
    // The expected id is one more than the number of rows before the first gap. For 1, 2, 4 two
    // rows come before the gap, giving 3; for 2, 3 none does, giving 1. Rows with id 0 or a
    // repeated id count as well, so 0, 1, 2 gives 4 and 1, 1 gives 3.
    const Case cases[] = {{{}, 1}, {{1, 2, 4}, 3}, {{2, 3}, 1}, {{1, 2, 3}, 4}, {{0, 1, 2}, 4}, {{1, 1}, 3}};
    for (const Case& c : cases) {
        // A new project for each case keeps the ids of the previous one out. The empty case also
        // needs the master to come without terms.
        TermProject p;
        for (long id : c.ids)
            p.Term(id, QStringLiteral("ST0001"), QString(), Day(1985, 1, 1));
        EXPECT_EQ(GetNextTermID(p.db()), c.expected);
    }
}

TEST(TermStorage, CopyTakesDatesAndProbabilitiesButNotCoefficients)
{
    TermProject p;
    p.Term(1, QStringLiteral("ST0001"), QStringLiteral("Green-up"), Day(1985, 3, 1), QStringLiteral("note"), 2.5,
           0.01, 0.9);
    p.Date(1, 2001, Day(2001, 4, 2), QStringLiteral("a"));
    p.Date(1, 2002, QVariant());
    p.Date(1, 2003, Day(2003, 4, 20));
    for (double pct : {0.1, 0.2, 0.3, 0.4, 0.5})
        p.Percentile(1, pct);
    // Id 1 is taken, so the copy becomes 2, and the queries below name that id directly.
    const long copy = CopyTerm(p.db(), 1);
    EXPECT_EQ(copy, 2);
    EXPECT_EQ(p.Count("vtlTerm", copy), 1);
    EXPECT_EQ(p.Count("vtlTermDates", copy), 3);
    EXPECT_EQ(p.Count("vtlTermPercentiles", copy), 5);
    EXPECT_TRUE(p.db().QueryValue(QStringLiteral("SELECT [Coeff1] FROM [vtlTerm] WHERE [TermID] = 2"), {}).isNull());
    EXPECT_EQ(p.db().QueryValue(QStringLiteral("SELECT [Name] FROM [vtlTerm] WHERE [TermID] = 2"), {}).toString(),
              QStringLiteral("Green-up"));
    // The year without a date is copied as a row of its own with a null date; it is one of the
    // three rows counted above.
    EXPECT_TRUE(p.db()
                    .QueryValue(QStringLiteral("SELECT [Date] FROM [vtlTermDates] WHERE [TermID] = 2 AND [Year] = 2002"),
                                {})
                    .isNull());
}

TEST(TermStorage, DefaultProbabilitiesOnlyForATermWithout)
{
    TermProject p;
    // Neither 7 nor 8 has a row in vtlTerm: the percentile functions work from the id alone. Term
    // 7 has no percentiles and gets five, while the single 0.6 of term 8 is enough to keep the
    // defaults out.
    InitTermPercentiles(p.db(), 7);
    EXPECT_EQ(p.Count("vtlTermPercentiles", 7), 5);
    p.Percentile(8, 0.6);
    InitTermPercentiles(p.db(), 8);
    EXPECT_EQ(p.Count("vtlTermPercentiles", 8), 1);
    DeleteTermPercentiles(p.db(), 7);
    EXPECT_EQ(p.Count("vtlTermPercentiles", 7), 0);
    // The defaults are kept under id -1 and must survive the deletion of another term's
    // percentiles.
    EXPECT_EQ(p.Count("vtlTermPercentiles", -1), 5);
}

TEST(TermStorage, StoredDatesReplaceTheOldOnesAndKeepCoefficientsUnlessGiven)
{
    TermProject p;
    p.Term(3, QStringLiteral("ST0001"), QStringLiteral("old"), Day(1985, 1, 1), QString(), 1.5, 0.5, 0.25);
    p.Date(3, 1999, Day(1999, 5, 5));
    // Another term's date in the same year, there to show that the replacement is limited to the
    // id given.
    p.Date(4, 1999, Day(1999, 6, 6));
    DateTime none;
    // A date with null status is stored as SQL NULL, and its row still counts for the year.
    none.SetStatus(DateTime::null);
    const std::vector<TermDatesData> rows = {
        {2001, DateTime(2001, 4, 2, 0, 0, 0), QString(200, QLatin1Char('c'))},
        {2002, none, QStringLiteral("none")},
    };
    const auto value = [&](const char* sql) { return p.db().QueryValue(QLatin1String(sql), {}); };

    ASSERT_TRUE(StoreTermDates(p.db(), 3, QStringLiteral("Green-up"), QStringLiteral("note"),
                               DateTime(1985, 3, 1, 0, 0, 0), rows));
    // Joining with || gives NULL as soon as one part is NULL, so this one comparison also proves
    // that all three columns were filled.
    EXPECT_EQ(value("SELECT [Name] || '|' || [Comment] || '|' || [StartDate] FROM [vtlTerm] WHERE [TermID] = 3")
                  .toString(),
              QStringLiteral("Green-up|note|1985-03-01 00:00:00"));
    EXPECT_DOUBLE_EQ(value("SELECT [Coeff1] FROM [vtlTerm] WHERE [TermID] = 3").toDouble(), 1.5);
    EXPECT_EQ(p.Count("vtlTermDates", 3), 2);
    EXPECT_EQ(p.Count("vtlTermDates", 4), 1);
    EXPECT_EQ(value("SELECT [Date] FROM [vtlTermDates] WHERE [TermID] = 3 AND [Year] = 2001").toString(),
              QStringLiteral("2001-04-02 00:00:00"));
    // The comment went in with 200 characters and must come back at exactly the column's width.
    EXPECT_EQ(value("SELECT length([Comment]) FROM [vtlTermDates] WHERE [TermID] = 3 AND [Year] = 2001").toInt(),
              kTermDateCommentWidth);
    EXPECT_TRUE(value("SELECT [Date] FROM [vtlTermDates] WHERE [TermID] = 3 AND [Year] = 2002").isNull());

    const double coeffs[3] = {2.5, 0.01, 0.9};
    // The optional last argument decides about the coefficients: the first call left it out and
    // Coeff1 stayed 1.5, this one passes three values and they are written. The single row given
    // replaces both earlier ones, so one date remains.
    ASSERT_TRUE(StoreTermDates(p.db(), 3, QStringLiteral("Green-up"), QString(), DateTime(1985, 3, 1, 0, 0, 0),
                               {rows[1]}, coeffs));
    EXPECT_DOUBLE_EQ(value("SELECT [Coeff3] FROM [vtlTerm] WHERE [TermID] = 3").toDouble(), 0.9);
    EXPECT_EQ(p.Count("vtlTermDates", 3), 1);

    // No term of that id: nothing is written.
    EXPECT_FALSE(StoreTermDates(p.db(), 9, QStringLiteral("x"), QString(), DateTime(1985, 1, 1, 0, 0, 0), rows));
    EXPECT_EQ(p.Count("vtlTermDates", 9), 0);
    EXPECT_EQ(p.Count("vtlTerm", 9), 0);
}

TEST(TermStorage, StoredProbabilitiesReadBackInTheirOrder)
{
    TermProject p;
    p.Percentile(5, 0.7);
    // Storing replaces the 0.7 already there instead of adding to it. The flag of the read chooses
    // the order: false gives the order of storing, true gives ascending values.
    StoreTermPercentiles(p.db(), 5, {0.9, 0.1, 0.5});
    EXPECT_EQ(ReadTermPercentiles(p.db(), 5, false), (std::vector<double>{0.9, 0.1, 0.5}));
    EXPECT_EQ(ReadTermPercentiles(p.db(), 5, true), (std::vector<double>{0.1, 0.5, 0.9}));
    // The defaults are a term of their own.
    StoreTermPercentiles(p.db(), -1, {0.3});
    EXPECT_EQ(ReadTermPercentiles(p.db(), -1, false), (std::vector<double>{0.3}));
    EXPECT_EQ(p.Count("vtlTermPercentiles", 5), 3);
}

TEST(TermStorage, WaitingDaysCountAcrossTheYearEnd)
{
    struct Case
    {
        DateTime date, start;
        int days;
    };
    // Days are the event's day of the year minus the start's, plus a year when that is negative.
    // February 28 against March 1 is 59 - 60 = -1, so 364; January 10 against December 15 is 10 -
    // 349 = -339, so 26. In the leap year 2012 October 20 is day 294 and July 1 day 183, giving
    // 111; in 2013 they are 293 and 182, again 111. Taking July 1 from the start's own year would
    // be off by one in both.
    const Case cases[] = {
        {DateTime(2001, 3, 1, 0, 0, 0), DateTime(1985, 3, 1, 0, 0, 0), 0},
        {DateTime(2001, 2, 28, 0, 0, 0), DateTime(1985, 3, 1, 0, 0, 0), 364},
        {DateTime(2002, 1, 10, 0, 0, 0), DateTime(2009, 12, 15, 0, 0, 0), 26},
        // Leap years count their own day of the year.
        {DateTime(2004, 3, 1, 0, 0, 0), DateTime(1985, 1, 1, 0, 0, 0), 60},
        {DateTime(2004, 12, 31, 0, 0, 0), DateTime(1985, 1, 1, 0, 0, 0), 365},
        // The start's day of the year is taken in the event's year.
        {DateTime(2012, 10, 20, 0, 0, 0), DateTime(1985, 7, 1, 0, 0, 0), 111},
        {DateTime(2013, 10, 20, 0, 0, 0), DateTime(2012, 7, 1, 0, 0, 0), 111},
        {DateTime(2012, 7, 1, 0, 0, 0), DateTime(1985, 7, 1, 0, 0, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TermWaitingDays(c.date, c.start), c.days) << c.date.Format("%m/%d/%Y");
}

namespace {

// Both sets are narrowed to the one term and opened before Load gets them. Sorting the dates by
// year is what puts the loaded years in ascending order.
bool LoadTerm(TermProject& p, long id, CTermAnalysis& term)
{
    CTermsSet terms(&p.db());
    terms.m_strFilter = QStringLiteral("[TermID] = %1").arg(id);
    terms.Open();
    CTermDatesSet dates(&p.db());
    dates.m_strFilter = QStringLiteral("[TermID] = %1").arg(id);
    dates.m_strSort = QStringLiteral("[Year]");
    dates.Open();
    return term.Load(terms, dates);
}

} // namespace

TEST(TermAnalysis, LoadsDatedRowsWithTitleAndSortedDays)
{
    TermProject p;
    p.db().ExecuteSQL(QStringLiteral("INSERT INTO [WxStation] ([StationID],[Name]) VALUES ('ST0001','Pine Ridge')"));
    p.Term(1, QStringLiteral("ST0001"), QStringLiteral("Curing"), Day(1985, 6, 1), QString(), 3.0, 0.02, 0.97);
    p.Date(1, 2001, Day(2001, 8, 1), QStringLiteral("late"));
    p.Date(1, 2002, QVariant(), QStringLiteral("unknown"));
    p.Date(1, 2003, Day(2003, 6, 11));
    p.Percentile(1, 0.9);
    p.Percentile(1, 0.5);
    CTermAnalysis term;
    ASSERT_TRUE(LoadTerm(p, 1, term));
    EXPECT_EQ(term.m_strTitle, QStringLiteral("ST0001 - Pine Ridge"));
    EXPECT_EQ(term.m_nDates, 2);
    EXPECT_EQ(term.m_pYears, (std::vector<int>{2001, 2003}));
    // The days are sorted by themselves and do not run parallel to the years: 2001 has 61 days
    // (June 1 to August 1) and 2003 has 10, yet 10 comes first. The undated 2002 row appears in
    // neither list.
    EXPECT_EQ(term.m_pDays, (std::vector<int>{10, 61}));
    EXPECT_EQ(term.m_pComments[0], QStringLiteral("late"));
    EXPECT_EQ(term.m_pPercentiles, (std::vector<double>{0.5, 0.9}));
    EXPECT_EQ(term.m_dAlpha, 3.0);
    EXPECT_FALSE(term.m_strStamp.isEmpty());
}

TEST(TermAnalysis, TitleOfAnUnknownStationAndOfASig)
{
    TermProject p;
    // The blanks around the id are trimmed. With no station row there is no name to follow the
    // dash, so the title ends as "XX9 -".
    p.Term(1, QStringLiteral(" XX9 "), QString(), Day(1985, 1, 1));
    p.Date(1, 2001, Day(2001, 5, 1));
    p.Term(2, QStringLiteral("SIG - North Zone"), QString(), Day(1985, 1, 1));
    p.Date(2, 2001, Day(2001, 5, 1));
    CTermAnalysis a, b;
    ASSERT_TRUE(LoadTerm(p, 1, a));
    ASSERT_TRUE(LoadTerm(p, 2, b));
    EXPECT_EQ(a.m_strTitle, QStringLiteral("XX9 -"));
    EXPECT_EQ(b.m_strTitle, QStringLiteral("SIG - North Zone"));
}

TEST(TermAnalysis, NoDatedRowFailsTheLoad)
{
    TermProject p;
    p.Term(1, QStringLiteral("ST0001"), QString(), Day(1985, 1, 1));
    // The year has a row but no date, which counts as nothing to analyse: Load returns false and
    // the count stays 0.
    p.Date(1, 2001, QVariant());
    CTermAnalysis term;
    EXPECT_FALSE(LoadTerm(p, 1, term));
    EXPECT_EQ(term.m_nDates, 0);
}

namespace {

CTermAnalysis ReportTerm()
{
    CTermAnalysis t;
    t.m_strTitle = QStringLiteral("ST0001 - Pine Ridge");
    t.m_strName = QStringLiteral("Curing");
    t.m_StartDate = DateTime(1985, 12, 15, 0, 0, 0);
    t.m_dAlpha = 1.0;
    t.m_dBeta = 0.01;
    t.m_dRSquared = 0.5;
    t.m_pYears = {2001, 2002};
    // With a season starting on December 15, the date of data year 2001 can fall in January 2002.
    // Years, dates and comments are parallel lists whose length m_nDates must match.
    t.m_pDates = {DateTime(2002, 1, 10, 0, 0, 0), DateTime(2002, 12, 20, 0, 0, 0)};
    t.m_pComments = {QStringLiteral("first"), QString()};
    // Sorted, so not in the order of the dates: January 10 is 26 days after the start and December
    // 20 only 5. The report must print 26 for the first row and 5 for the second.
    t.m_pDays = {5, 26};
    t.m_nDates = 2;
    t.m_strStamp = QStringLiteral("VT+stamp");
    return t;
}

QStringList Lines(const QString& text)
{
    return text.split(QLatin1Char('\n'));
}

} // namespace

TEST(TermReport, HeaderDatesAndKeyProbabilities)
{
    CTermAnalysis t = ReportTerm();
    // F(o) = 1 - exp(-o/100): 0.25 first at day 29, 0.5 at day 70.
    t.m_pPercentiles = {0.25, 0.5, 0.99};
    // The count is a field of its own and must be set along with the list. The first whole day
    // that reaches 0.25 is 29, as 28.8 is rounded up, and December 15 plus 29 days is January 13.
    // For 0.5 it is 70, February 23. For 0.99 about 461 days would be needed, beyond the 365
    // allowed.
    t.m_nPercentiles = 3;
    const QStringList lines = Lines(t.BuildTermReport());
    const QStringList expected = {
        "Vantrel Term Report",
        "",
        "Station: ST0001 - Pine Ridge",
        "Term Name: Curing",
        "Season Start Day: 12/15",
        "Data Years: 2001 - 2002",
        "Alpha: 1.000000",
        "Beta: 0.010000",
        "R-Squared: 0.500000",
        "",
        "Comment:",
        "",
        "",
        "Term Dates",
        "Year    Day    #Days    Comment",
        "2001    1/10      26    first",
        "2002   12/20       5    ",
        "",
        "Key Probabilities",
        "Probability     Date",
        " 0.25          January 13",
        " 0.50          February 23",
        " 0.99          Not achieved in 365 days",
        "",
        "VT+stamp",
        "",
    };
    EXPECT_EQ(lines, expected);
}

TEST(TermReport, NoKeyProbabilitiesNoBlock)
{
    const QString text = ReportTerm().BuildTermReport();
    EXPECT_FALSE(text.contains(QStringLiteral("Key Probabilities")));
    // Four blanks end the last date row, whose comment is empty. The blank lines before and after
    // the missing block both remain, hence two in a row before the stamp.
    EXPECT_TRUE(text.endsWith(QStringLiteral("    \n\n\nVT+stamp\n")));
}

TEST(TermReport, CommentBreaksAfterABlankPastEachEightyCharacters)
{
    CTermAnalysis t = ReportTerm();
    QString comment(200, QLatin1Char('x'));
    t.m_strComment = comment;
    // Without a blank there is no place to break, so 200 characters stay on one line.
    EXPECT_TRUE(t.BuildTermReport().contains(QStringLiteral("Comment:\n") + comment + QStringLiteral("\n\nTerm")));
    comment[10] = QLatin1Char(' ');
    comment[85] = QLatin1Char(' ');
    // The carriage return is dropped from the report. The blank at 10 comes too early to break at;
    // the one at 85 is past eighty characters, so the line break follows it at 86. No blank comes
    // after that, and the remaining 114 characters stay together.
    comment.insert(30, QLatin1Char('\r'));
    t.m_strComment = comment;
    QString expected = comment;
    expected.remove(QLatin1Char('\r'));
    expected.insert(86, QLatin1Char('\n'));
    EXPECT_TRUE(t.BuildTermReport().contains(QStringLiteral("Comment:\n") + expected + QStringLiteral("\n\nTerm")));
}

TEST(TermReport, WrittenToATemporaryReportFile)
{
    TermProject p;
    const CTermAnalysis t = ReportTerm();
    SetTempReportFolder(p.Folder());
    const QString path = t.WriteTermReport(&p.db());
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), t.BuildTermReport());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("VTL")));
    // The folder is deleted together with the project, so the setting must not go on pointing at
    // it.
    SetTempReportFolder(QString());
}

// A report that cannot be made says which folder refused it and why.
TEST(TermReport, NoReportNameSaysTheFolderAndReason)
{
    TermProject p;
    const CTermAnalysis t = ReportTerm();
    const QString plainFile = p.Folder() + QStringLiteral("/plain.txt");
    {
        // The inner block closes the file before it is used as a folder. Because it exists but is
        // no directory, creating a report inside it fails with ENOTDIR, whereas the missing folder
        // fails with ENOENT.
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct
    {
        QString folder;
        int error;
    } cases[] = {
        {p.Folder() + QStringLiteral("/missing"), ENOENT},
        {plainFile, ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        ScriptedPrompt prompt;
        ScopedPrompt scoped(&prompt);
        SetTempReportFolder(c.folder);
        EXPECT_TRUE(t.WriteTermReport(&p.db()).isEmpty());
        SetTempReportFolder(QString());
        // The reason is taken from strerror and not written out, so the comparison follows the
        // wording of the system the test runs on.
        const QString expected =
            QStringLiteral("Error: The report file could not be created in the folder %1.\n%2")
                .arg(QDir::toNativeSeparators(c.folder), QString::fromLocal8Bit(std::strerror(c.error)));
        EXPECT_EQ(ShownTexts(prompt), QStringList{expected});
    }
}
