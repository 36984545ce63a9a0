// The year and annual-window clause the fire selections filter with.

#include "sets_fixture.h"

#include "database/AnnualFilter.h"
#include "platform/db/Recordset.h"

namespace {

// One window with its two switches and the exact text expected for the years 1990 to 2010.
struct WindowCase
{
    const char* startMonth;
    long startDay;
    const char* endMonth;
    long endDay;
    const char* column;
    // Drops the month and day part, leaving the year condition alone.
    bool yearsOnly;
    // Inverts the year range; the window part stays as it is.
    bool exclude;
    const char* clause;
};

// Compares the whole clause as text, so spacing, case and parentheses count. The cases cover
// windows across months, inside one month and over the new year.
TEST(SetsAnnualFilter, ClauseText)
{
    // A start after the end makes the window wrap, and the months are then joined with "or"
    // instead of "and". For January 20 to January 10 the trailing Day <= 10 is not tied to
    // January, which changes nothing because the other months are already selected by the first
    // part.
    const WindowCase cases[] = {
        {"June", 1, "September", 30, "ObsDate", false, false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010) and ((Month([ObsDate]) > 6 and "
         "Month([ObsDate]) < 9) or (Month([ObsDate]) = 6 and Day([ObsDate]) >= 1) or "
         "(Month([ObsDate]) = 9 and Day([ObsDate]) <= 30))"},
        {"June", 5, "June", 20, "ObsDate", false, false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010) and Month([ObsDate]) = 6 and "
         "Day([ObsDate]) >= 5 and Day([ObsDate]) <= 20"},
        {"July", 4, "July", 4, "ObsDate", false, false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010) and Month([ObsDate]) = 7 and "
         "Day([ObsDate]) >= 4 and Day([ObsDate]) <= 4"},
        {"November", 15, "March", 15, "Discovery", false, false,
         "(Year([Discovery]) >= 1990 and Year([Discovery]) <= 2010) and ((Month([Discovery]) > 11 "
         "or "
         "Month([Discovery]) < 3) or (Month([Discovery]) = 11 and Day([Discovery]) >= 15) or "
         "(Month([Discovery]) = 3 and Day([Discovery]) <= 15))"},
        {"January", 20, "January", 10, "ObsDate", false, false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010) and ((Month([ObsDate]) > 1 or "
         "Month([ObsDate]) < 1) or (Month([ObsDate]) = 1 and Day([ObsDate]) >= 20 or "
         "Day([ObsDate]) <= 10))"},
        {"June", 1, "September", 30, "ObsDate", true, false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010)"},
        {"June", 1, "September", 30, "ObsDate", false, true,
         "(Year([ObsDate]) < 1990 or Year([ObsDate]) > 2010) and ((Month([ObsDate]) > 6 and "
         "Month([ObsDate]) < 9) or (Month([ObsDate]) = 6 and Day([ObsDate]) >= 1) or "
         "(Month([ObsDate]) = 9 and Day([ObsDate]) <= 30))"},
        // An empty month name counts as December.
        {"", 1, "", 31, "ObsDate", false, false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2010) and Month([ObsDate]) = 12 and "
         "Day([ObsDate]) >= 1 and Day([ObsDate]) <= 31"},
        // February 29 has no date in a common year; it still starts an
        // ascending window.
        {"February", 29, "March", 15, "Discovery", false, false,
         "(Year([Discovery]) >= 1990 and Year([Discovery]) <= 2010) and ((Month([Discovery]) > 2 "
         "and "
         "Month([Discovery]) < 3) or (Month([Discovery]) = 2 and Day([Discovery]) >= 29) or "
         "(Month([Discovery]) = 3 and Day([Discovery]) <= 15))"},
        {"April", 31, "April", 30, "Discovery", false, false,
         "(Year([Discovery]) >= 1990 and Year([Discovery]) <= 2010) and ((Month([Discovery]) > 4 "
         "or "
         "Month([Discovery]) < 4) or (Month([Discovery]) = 4 and Day([Discovery]) >= 31 or "
         "Day([Discovery]) <= 30))"},
    };
    for (const WindowCase& c : cases) {
        // The expected clause serves as the label, as the cases have no name.
        SCOPED_TRACE(c.clause);
        WorkingSetValues ws;
        ws.StartMonth = QString::fromUtf8(c.startMonth);
        ws.StartDay = c.startDay;
        ws.EndMonth = QString::fromUtf8(c.endMonth);
        ws.EndDay = c.endDay;
        EXPECT_EQ(
            AnnualFilterClause(ws, QString::fromUtf8(c.column), 1990, 2010, c.yearsOnly, c.exclude),
            QString::fromUtf8(c.clause));
    }
}

// The smallest recordset the filter can run through: one text column of table T. Column names and
// the table name carry their own brackets.
class NameSet : public Recordset
{
public:
    explicit NameSet(Database* db) : Recordset(db) {}
    QString GetDefaultSQL() const override { return QStringLiteral("[T]"); }
    void DoFieldExchange(FieldExchange& fx) override { fx.Text("[Name]", m_Name); }
    QString m_Name;
};

// The clauses run on stored date text; windows over the new year take the
// late days of one year and the early days of the next.
TEST(SetsAnnualFilter, WindowsSelectOnStoredDates)
{
    // Ten rows lie on or around the window edges. Row f falls in 2011 and is kept out by the year
    // range in all cases, though its month and day would fit the first two windows.
    SetsDb fx;
    fx.Exec(QStringLiteral("CREATE TABLE [T] ([Name] CHAR(10),[Discovery] DATETIME)"));
    fx.Exec(QStringLiteral(
        "INSERT INTO [T] VALUES ('a','1999-11-14 10:00:00'),('b','1999-11-15 00:00:00'),"
        "('c','2000-02-29 12:00:00'),('d','2000-03-15 23:59:59'),('e','2000-03-16 00:00:00'),"
        "('f','2011-01-01 00:00:00'),('g','2000-01-10 08:00:00'),('h','2000-01-15 08:00:00'),"
        "('i','2000-01-25 08:00:00'),('j','2000-07-04 08:00:00')"));
    const struct
    {
        const char* startMonth;
        long startDay;
        const char* endMonth;
        long endDay;
        // The names of the selected rows joined in sorted order. In the first window a (November
        // 14) and e (March 16) miss by a day, while d at 23:59:59 on March 15 is still in, because
        // the clause compares the day and not the time. The second leaves out h, January 15.
        const char* names;
    } cases[] = {
        {"November", 15, "March", 15, "bcdghi"},
        {"January", 20, "January", 10, "abcdegij"},
        {"February", 29, "March", 15, "cd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        WorkingSetValues ws;
        ws.StartMonth = QString::fromUtf8(c.startMonth);
        ws.StartDay = c.startDay;
        ws.EndMonth = QString::fromUtf8(c.endMonth);
        ws.EndDay = c.endDay;
        NameSet rs(fx.db());
        // Filter and sort are set before Open, which runs the query with them.
        rs.m_strFilter =
            AnnualFilterClause(ws, QStringLiteral("Discovery"), 1990, 2010, false, false);
        // Rows must arrive in name order for the joined string to match.
        rs.m_strSort = QStringLiteral("[Name]");
        rs.Open();
        QString names;
        for (; !rs.IsEOF(); rs.MoveNext())
            names += rs.m_Name;
        EXPECT_EQ(names, QString::fromUtf8(c.names));
    }
}

} // namespace
