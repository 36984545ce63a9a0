/*
 * Checks the way from an event report to the dates of a term. ReadTermEvents turns the text file
 * into a list of dates, and CreateTermFromEvents or AddEventsToTerm writes such a list to
 * vtlTermDates. The writing tests pass their dates directly instead of reading a report, so a
 * fault in one half does not show up in the other.
 */
#include "season/TermEvents.h"
#include "season/term_fixture.h"

#include <QTemporaryDir>

using termtest::Day;
using termtest::TermProject;

namespace {

// The file name is fixed, so a second call for the same folder replaces the first report. The
// QFile closes and flushes when it goes out of scope, before the caller opens the path.
QString WriteReport(const QString& folder, const QByteArray& text)
{
    const QString path = folder + QStringLiteral("/VTL00000.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// 07/20/2001 follows another 2001 line and is dropped, so four event lines give three events. The
// headings, blank lines and the closing count of hits must be passed over.
const QByteArray kReport = "Daily Event Locator\n\n  7-Day Periods\n\nDATE        TEMP\n"
                           "07/03/2001   81.00\n07/20/2001   90.00\n06/30/2002   77.00\n"
                           "08/01/2001   70.00\n\n4 hits out of 300\n";

// SQL cannot bind a column name, so that goes into the text; the term and year are bound as
// values.
QVariant Row(TermProject& p, long id, int year, const char* column)
{
    return p.db().QueryValue(
        QStringLiteral("SELECT [%1] FROM [vtlTermDates] WHERE [TermID] = ? AND [Year] = ?").arg(QLatin1String(column)),
        {qlonglong(id), year});
}

} // namespace

TEST(TermEvents, FirstEventOfEachRunOfAYear)
{
    TermProject p;
    std::vector<DateTime> events;
    QString error;
    ASSERT_TRUE(ReadTermEvents(WriteReport(p.Folder(), kReport), events, error));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Format("%m/%d/%Y"), "07/03/2001");
    EXPECT_EQ(events[1].Format("%m/%d/%Y"), "06/30/2002");
    // 2001 comes back after 2002: written again with its first event since.
    EXPECT_EQ(events[2].Format("%m/%d/%Y"), "08/01/2001");
}

TEST(TermEvents, ANewTermHasARowPerYearAndTheEvents)
{
    TermProject p;
    const std::vector<DateTime> events = {DateTime(1992, 7, 3, 0, 0, 0), DateTime(1995, 6, 30, 0, 0, 0)};
    const long id = CreateTermFromEvents(p.db(), QStringLiteral("ST0001"), DateTime(1990, 5, 1, 0, 0, 0), 1990, 1999,
                                         events);
    // One row for each year from 1990 to 1999, both included. Years without an event, such as
    // 1993, get a row whose date is NULL.
    EXPECT_EQ(p.Count("vtlTermDates", id), 10);
    EXPECT_EQ(Row(p, id, 1992, "Date").toString(), QStringLiteral("1992-07-03 00:00:00"));
    EXPECT_EQ(Row(p, id, 1992, "Comment").toString(), QStringLiteral("Added from Event Locator"));
    EXPECT_TRUE(Row(p, id, 1993, "Date").isNull());
    EXPECT_EQ(p.db().QueryValue(QStringLiteral("SELECT [Comment] || '|' || [StartDate] FROM [vtlTerm]"), {}).toString(),
              QStringLiteral("Event Locator created Term|1990-05-01 00:00:00"));
}

TEST(TermEvents, AnExistingRowIsOverwrittenAndMissingYearsAdded)
{
    TermProject p;
    p.Term(4, QStringLiteral("ST0001"), QStringLiteral("x"), Day(1985, 1, 1));
    p.Date(4, 2001, Day(2001, 9, 9), QStringLiteral("typed by hand"));
    AddEventsToTerm(p.db(), 4, {DateTime(2001, 7, 3, 0, 0, 0), DateTime(2002, 6, 30, 0, 0, 0)});
    // Two rows, not three: 2001 was overwritten in place, its typed comment included, and 2002 was
    // added.
    EXPECT_EQ(p.Count("vtlTermDates", 4), 2);
    EXPECT_EQ(Row(p, 4, 2001, "Date").toString(), QStringLiteral("2001-07-03 00:00:00"));
    EXPECT_EQ(Row(p, 4, 2001, "Comment").toString(), QStringLiteral("Added from Event Locator"));
    EXPECT_EQ(Row(p, 4, 2002, "Date").toString(), QStringLiteral("2002-06-30 00:00:00"));
}

TEST(TermEvents, AFileWithoutEventLinesIsRefused)
{
    TermProject p;
    std::vector<DateTime> events;
    QString error;
    // 13/45/2001 has the shape of an event line but is no date, so it does not count as one.
    EXPECT_FALSE(ReadTermEvents(WriteReport(p.Folder(), "Daily Event Locator\n13/45/2001 x\nno hits\n"), events,
                                error));
    EXPECT_TRUE(error.contains(QStringLiteral("no event lines")));
    // error still holds the first message here, so the startsWith check also shows that it is
    // replaced and not appended to.
    EXPECT_FALSE(ReadTermEvents(p.Folder() + QStringLiteral("/gone.txt"), events, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to open")));
}
