/*
 * Checks the SQL conditions that CVantrelSet builds from a season window and a range of years. The
 * first tests compare the exact text, which needs no database; the later ones run the conditions
 * on real tables through small recordsets. Expected rows are listed by hand or worked out in C++
 * from the same window, so the SQL isn't checked against itself. In all of them SetWindow fills
 * the members first, because the builders read the window from there.
 */
#include "database/CVantrelSet.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

// A season without years. Months are given by name, as CVantrelSet holds them, and a start later
// than its end describes a window running over the new year.
struct Window
{
    const char* startMonth;
    long startDay;
    const char* endMonth;
    long endDay;
};

// Writes the members directly, so the set needs no open table or current row. All six are
// overwritten, which lets one set serve a whole list of cases without anything carried over.
void SetWindow(CVantrelSet& ws, const Window& w, long startYear, long endYear)
{
    ws.m_StartMonth = QString::fromUtf8(w.startMonth);
    ws.m_StartDay = w.startDay;
    ws.m_EndMonth = QString::fromUtf8(w.endMonth);
    ws.m_EndDay = w.endDay;
    ws.m_StartYear = startYear;
    ws.m_EndYear = endYear;
}

// The expected text is compared character by character. A rewritten condition that selects the
// same rows still fails here and needs its text updated.
struct TextCase
{
    Window window;
    const char* column;
    bool yearsOnly;
    bool exclude;
    const char* expected;
};

TEST(WorkingSetFilter, ClauseTextsOfTheWorkingSetYears)
{
    // A window that ascends joins the months between with "and"; one that runs over the new year
    // uses "or". For November 15 to March 15, January 10 passes by its month being below 3, while
    // November 14 fails because month 11 also needs a day of at least 15. Within one month the
    // days decide: June 5 to 20 is a plain range, January 20 to 10 wraps. Exclude turns round only
    // the year test and leaves the window as it is.
    const TextCase cases[] = {
        {{"June", 1, "September", 30},
         "ObsDate",
         false,
         false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010) and ((Month([ObsDate]) > 6 and "
         "Month([ObsDate]) < 9) or (Month([ObsDate]) = 6 and Day([ObsDate]) >= 1) or "
         "(Month([ObsDate]) = 9 and Day([ObsDate]) <= 30))"},
        {{"June", 5, "June", 20},
         "ObsDate",
         false,
         false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010) and Month([ObsDate]) = 6 and "
         "Day([ObsDate]) >= 5 and Day([ObsDate]) <= 20"},
        {{"July", 4, "July", 4},
         "ObsDate",
         false,
         false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010) and Month([ObsDate]) = 7 and "
         "Day([ObsDate]) >= 4 and Day([ObsDate]) <= 4"},
        {{"November", 15, "March", 15},
         "Discovery",
         false,
         false,
         "(Year([Discovery]) >= 1990 and Year([Discovery]) <= 2010) and ((Month([Discovery]) > "
         "11 or Month([Discovery]) < 3) or (Month([Discovery]) = 11 and Day([Discovery]) >= 15) "
         "or (Month([Discovery]) = 3 and Day([Discovery]) <= 15))"},
        {{"January", 20, "January", 10},
         "ObsDate",
         false,
         false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010) and ((Month([ObsDate]) > 1 or "
         "Month([ObsDate]) < 1) or (Month([ObsDate]) = 1 and Day([ObsDate]) >= 20 or "
         "Day([ObsDate]) <= 10))"},
        {{"June", 1, "September", 30},
         "ObsDate",
         true,
         false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010)"},
        {{"June", 1, "September", 30},
         "ObsDate",
         false,
         true,
         "(Year([ObsDate]) < 1990 or Year([ObsDate]) > 2010) and ((Month([ObsDate]) > 6 and "
         "Month([ObsDate]) < 9) or (Month([ObsDate]) = 6 and Day([ObsDate]) >= 1) or "
         "(Month([ObsDate]) = 9 and Day([ObsDate]) <= 30))"},
        // A whole year still gets the month test, not a bare year test.
        {{"January", 1, "December", 31},
         "ObsDate",
         false,
         false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010) and ((Month([ObsDate]) > 1 and "
         "Month([ObsDate]) < 12) or (Month([ObsDate]) = 1 and Day([ObsDate]) >= 1) or "
         "(Month([ObsDate]) = 12 and Day([ObsDate]) <= 31))"},
        // Month names in any case; an empty name is December.
        {{"june", 5, "JUNE", 20},
         "ObsDate",
         false,
         false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010) and Month([ObsDate]) = 6 and "
         "Day([ObsDate]) >= 5 and Day([ObsDate]) <= 20"},
        {{"", 24, "", 26},
         "ObsDate",
         false,
         false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010) and Month([ObsDate]) = 12 and "
         "Day([ObsDate]) >= 24 and Day([ObsDate]) <= 26"},
        // February 29 has no date in a common year; it still starts an
        // ascending window.
        {{"February", 29, "March", 15},
         "Discovery",
         false,
         false,
         "(Year([Discovery]) >= 1990 and Year([Discovery]) <= 2010) and ((Month([Discovery]) > 2 "
         "and Month([Discovery]) < 3) or (Month([Discovery]) = 2 and Day([Discovery]) >= 29) or "
         "(Month([Discovery]) = 3 and Day([Discovery]) <= 15))"},
        {{"April", 31, "April", 30},
         "Discovery",
         false,
         false,
         "(Year([Discovery]) >= 1990 and Year([Discovery]) <= 2010) and ((Month([Discovery]) > 4 "
         "or Month([Discovery]) < 4) or (Month([Discovery]) = 4 and Day([Discovery]) >= 31 or "
         "Day([Discovery]) <= 30))"},
        // Years only ignores whatever the window holds.
        {{"", 40, "Junk", -3},
         "Discovery",
         true,
         true,
         "(Year([Discovery]) < 1990 or Year([Discovery]) > 2010)"},
    };
    // Built without a database, since making the text uses only the members and the arguments.
    CVantrelSet ws(nullptr);
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.expected);
        SetWindow(ws, c.window, 1990, 2010);
        // Text already in the string must be replaced, not extended.
        QString filter = QStringLiteral("left over from before");
        ws.BuildAnnualFilter(filter, QString::fromUtf8(c.column), c.yearsOnly, c.exclude);
        EXPECT_EQ(filter, QString::fromUtf8(c.expected));
    }
}

// The month and day still come from the members, but the years 1990 to 2010 set there must not
// appear: the arguments 1900 and 3000 take their place.
TEST(WorkingSetFilter, ForYearsUsesItsOwnYearsAndNeverExcludes)
{
    CVantrelSet ws(nullptr);
    SetWindow(ws, {"January", 1, "December", 31}, 1990, 2010);
    QString filter = QStringLiteral("old");
    ws.BuildAnnualFilterForYears(filter, QStringLiteral("Discovery"), false, 1900, 3000);
    EXPECT_EQ(filter,
              QStringLiteral("(Year([Discovery]) >= 1900 and Year([Discovery]) <= 3000) and "
                             "((Month([Discovery]) > 1 and Month([Discovery]) < 12) or "
                             "(Month([Discovery]) = 1 and Day([Discovery]) >= 1) or "
                             "(Month([Discovery]) = 12 and Day([Discovery]) <= 31))"));

    // The string still holds the first condition, so this call also shows that it gets
    // overwritten.
    ws.BuildAnnualFilterForYears(filter, QStringLiteral("ObsDate"), true, 2001, 2003);
    EXPECT_EQ(filter, QStringLiteral("(Year([ObsDate]) >= 2001 and Year([ObsDate]) <= 2003)"));
}

// Reads only the name. The filter can still test Discovery, because the condition is evaluated by
// the database and needs no bound member.
class NameSet : public Recordset
{
public:
    explicit NameSet(Database* db) : Recordset(db) {}
    QString GetDefaultSQL() const override { return QStringLiteral("[T]"); }
    void DoFieldExchange(FieldExchange& fx) override { fx.Text("[Name]", m_Name); }
    QString m_Name;
};

// The window's first and last days count whole, whatever the time of day;
// windows over the new year take the late days of one year and the early
// days of the next.
TEST(WorkingSetFilter, WindowEdgesHoldAtAnyTimeOfDay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Database db;
    db.Open(dir.filePath(QStringLiteral("edges.vtdb")), Database::OpenMode::Create);
    db.ExecuteSQL(QStringLiteral("CREATE TABLE [T] ([Name] CHAR(10),[Discovery] DATETIME)"));
    // The rows sit on both sides of the window edges: 'b' is the first moment of November 15, 'd'
    // the last second of March 15 and 'e' the moment after it. 'f' lies inside both wrapping
    // windows, so only the year test can keep it out.
    db.ExecuteSQL(QStringLiteral(
        "INSERT INTO [T] VALUES ('a','1999-11-14 10:00:00'),('b','1999-11-15 00:00:00'),"
        "('c','2000-02-29 12:00:00'),('d','2000-03-15 23:59:59'),('e','2000-03-16 00:00:00'),"
        "('f','2011-01-01 00:00:00'),('g','2000-01-10 08:00:00'),('h','2000-01-15 08:00:00'),"
        "('i','2000-01-25 08:00:00'),('j','2000-07-04 08:00:00')"));
    // The year test looks at the calendar year of each date, not at the year in which a window
    // began. With 1990 to 2010, a winter starting in November 2010 is therefore cut off at
    // December 31, and January to March 1990 count even though their window opened in 1989. The
    // second case drops just 'h', January 15, besides 'f'.
    const struct
    {
        Window window;
        const char* names;
    } cases[] = {
        {{"November", 15, "March", 15}, "bcdghi"},
        {{"January", 20, "January", 10}, "abcdegij"},
        {{"February", 29, "March", 15}, "cd"},
    };
    CVantrelSet ws(&db);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        SetWindow(ws, c.window, 1990, 2010);
        NameSet rs(&db);
        // The condition goes straight into the recordset's filter, which Open then applies.
        ws.BuildAnnualFilter(rs.m_strFilter, QStringLiteral("Discovery"), false, false);
        // The names are joined in reading order and compared as one string, so the order has to be
        // fixed.
        rs.m_strSort = QStringLiteral("[Name]");
        rs.Open();
        QString names;
        for (; !rs.IsEOF(); rs.MoveNext())
            names += rs.m_Name;
        EXPECT_EQ(names, QString::fromUtf8(c.names));
    }
}

// ---------------------------------------------------------------------------
// The clauses run on a weather table holding one row a day from 1990 to 1994.

class ObsDates : public Recordset
{
public:
    explicit ObsDates(Database* db) : Recordset(db) {}
    QString GetDefaultSQL() const override { return QStringLiteral("[WXObs]"); }
    // Binds the date alone, which is all that's needed to tell the daily rows apart.
    void DoFieldExchange(FieldExchange& fx) override { fx.Date("[ObsDate]", m_ObsDate); }
    DateTime m_ObsDate;
};

using Ymd = std::tuple<int, int, int>;

// Keeps every inserted day twice, in the table and in m_all. A test can then work out its expected
// days in plain C++ and compare them with what the database selects. The five years include one
// leap year, 1992, so February 29 occurs once.
class AnnualFilterOnTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db.Open(m_dir.filePath(QStringLiteral("wset.vtdb")), Database::OpenMode::Create);
        m_db.ExecuteSQL(QStringLiteral("CREATE TABLE WXObs (StationID TEXT(6), ObsDate DATETIME)"));
        // All 1826 inserts share one transaction, which avoids a separate commit for each row.
        Transaction trans(m_db);
        // Goes forward one day at a time and stops when the date reaches 1995.
        for (DateTime d(1990, 1, 1, 13, 0, 0); d.GetYear() <= 1994; d += DateTimeSpan(1, 0, 0, 0)) {
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs VALUES ('ABC123', ?)"),
                            {QString::fromStdString(d.ToDbText())});
            m_all.insert({d.GetYear(), d.GetMonth(), d.GetDay()});
        }
        trans.Commit();
    }

    // Runs a condition against the table and returns the matching days. The time of day is
    // dropped, so results compare directly with m_all, and as a set they don't depend on row
    // order.
    std::set<Ymd> Select(const QString& filter)
    {
        ObsDates rs(&m_db);
        rs.m_strFilter = filter;
        rs.Open();
        std::set<Ymd> out;
        for (; !rs.IsEOF(); rs.MoveNext())
            out.insert({rs.m_ObsDate.GetYear(), rs.m_ObsDate.GetMonth(), rs.m_ObsDate.GetDay()});
        return out;
    }

    QTemporaryDir m_dir;
    Database m_db;
    std::set<Ymd> m_all;
};

// Repeats the months as numbers, so that the expected days don't depend on how the builder turns a
// name into a month. The empty name is listed as 12.
struct RunCase
{
    Window window;
    int sm, em; // month numbers of the window's names
    bool yearsOnly;
    bool exclude;
};

TEST_F(AnnualFilterOnTable, ClausesSelectTheWindowInEveryYearOfTheRange)
{
    // February 29 to March 1 gives two days in 1992 but only March 1 in 1991 and 1993.
    const RunCase cases[] = {
        {{"June", 1, "September", 30}, 6, 9, false, false},
        {{"June", 5, "June", 20}, 6, 6, false, false},
        {{"July", 4, "July", 4}, 7, 7, false, false},
        {{"November", 15, "March", 15}, 11, 3, false, false},
        {{"January", 20, "January", 10}, 1, 1, false, false},
        {{"January", 1, "December", 31}, 1, 12, false, false},
        {{"February", 29, "March", 1}, 2, 3, false, false},
        {{"", 24, "", 26}, 12, 12, false, false},
        {{"June", 1, "September", 30}, 6, 9, false, true},
        {{"June", 1, "September", 30}, 6, 9, true, false},
        // Days their month lacks: the window starts or ends at the month's end.
        {{"February", 30, "March", 5}, 2, 3, false, false},
        {{"April", 10, "April", 31}, 4, 4, false, false},
        {{"April", 31, "April", 2}, 4, 4, false, false},
        {{"September", 31, "February", 30}, 9, 2, false, false},
    };
    // One year narrower than the table at each end, so there are rows for the year test to reject
    // and for exclude to pick.
    const int firstYear = 1991, lastYear = 1993;
    CVantrelSet ws(&m_db);
    for (const RunCase& c : cases) {
        SetWindow(ws, c.window, firstYear, lastYear);
        QString filter;
        ws.BuildAnnualFilter(filter, QStringLiteral("ObsDate"), c.yearsOnly, c.exclude);
        SCOPED_TRACE(filter.toStdString());

        // Pairs compare by month first and then by day, which is calendar order within a year.
        // Days that a month lacks work as well: (2, 30) comes after (2, 29) and before (3, 1), so
        // that window begins on March 1.
        const std::pair<int, int> s{c.sm, static_cast<int>(c.window.startDay)};
        const std::pair<int, int> e{c.em, static_cast<int>(c.window.endDay)};
        // January 20 to January 10 wraps, as (1, 20) is greater than (1, 10). July 4 to July 4
        // doesn't, and selects a single day each year.
        const bool wrapping = s > e;
        std::set<Ymd> expected;
        for (const Ymd& day : m_all) {
            const auto [y, m, d] = day;
            const bool inYears =
                c.exclude ? (y < firstYear || y > lastYear) : (y >= firstYear && y <= lastYear);
            const std::pair<int, int> md{m, d};
            // A wrapping window needs only one of its two edges to hold. For April 31 to April 2,
            // May 1 passes the first test and April 1 the second, while April 3 to 30 pass
            // neither.
            const bool inWindow =
                c.yearsOnly || (wrapping ? (md >= s || md <= e) : (md >= s && md <= e));
            if (inYears && inWindow)
                expected.insert(day);
        }
        // Two empty sets would compare equal, so a case without expected days would prove nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Select(filter), expected);
    }
}

// Unlike days, years don't wrap. No year is both at least 1993 and at most 1991, so the result is
// empty even though the table has rows for all three.
TEST_F(AnnualFilterOnTable, ReversedYearsSelectNothing)
{
    CVantrelSet ws(&m_db);
    SetWindow(ws, {"January", 1, "December", 31}, 1993, 1991);
    QString filter;
    ws.BuildAnnualFilter(filter, QStringLiteral("ObsDate"), false, false);
    EXPECT_TRUE(Select(filter).empty());
}

} // namespace
