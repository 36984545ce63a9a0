// The years and days typed into the working-set form are read once, by the
// one reader, in the user's locale; what it refuses is said in its words.
#include "ProjectDbFixture.h"

#include "shell/MainViewCommands.h"
#include "shell/WorkingSetForm.h"

#include <QLocale>

#include <string>

namespace {

// Makes the named locale the process-wide Qt default for one block. A QLocale built without a name
// afterwards uses it, so the code under test sees it without being passed one; the destructor puts
// the earlier default back even when a test leaves early.
struct LocaleScope
{
    explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }
    // Members are built before the constructor body runs, so this QLocale() copies the default
    // still in force, not the one the body is about to set.
    QLocale m_saved;
};

// Fills a check with sound values everywhere but in the four typed texts: January to December,
// with years limited to 1990 to 2020. A message from ValidateWorkingSet therefore comes from one
// of the texts the caller passes.
WorkingSetCheck Form(const QString& startYear, const QString& endYear, const QString& startDay,
                     const QString& endDay)
{
    WorkingSetCheck f;
    f.entryIndex = 0;
    f.startYear = startYear;
    f.endYear = endYear;
    f.yearLower = 1990;
    f.yearUpper = 2020;
    f.periodIndex = 0;
    f.startMonthIndex = 0;
    f.endMonthIndex = 11;
    f.startDay = startDay;
    f.endDay = endDay;
    return f;
}

} // namespace

TEST(WorkingSetTyped, DayAndYearChecksSayWhatTheReaderRefuses)
{
    const struct
    {
        // The locale decides how a separator reads: "1.995" under de_DE may be grouped 1995 or a
        // decimal, so it is refused as ambiguous, while "7,0" there is simply 7 and passes. A
        // fraction of zero still counts as whole.
        const char* locale;
        bool year; // else a day
        bool start;
        const char* typed;
        const char* message;
    } cases[] = {
        {"C", false, true, "7.5", "Error: Start Day: \"7.5\" is not a whole number."},
        {"de_DE", false, false, "2.5", "Error: End Day: \"2.5\" is not a whole number."},
        {"en_US", false, true, "1,5", "Error: Start Day: \"1,5\" is not a whole number."},
        {"en_US", false, true, "abc", "Error: Start Day: \"abc\" is not a number."},
        {"de_DE", false, true, "7,0", ""},
        {"C", true, true, "1995.5", "Error: Start Year: \"1995.5\" is not a whole number."},
        {"en_US", true, false, "1,995", "Error: End Year: \"1,995\" may be 1995 or 1.995: type one of them."},
        {"de_DE", true, true, "1.995", "Error: Start Year: \"1.995\" may be 1995 or 1,995: type one of them."},
        {"de_DE", true, true, "1995,0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const LocaleScope locale(c.locale);
        const QString typed = QString::fromLatin1(c.typed);
        // The year cases are checked against 1990 to 2000. 1995 lies inside it, so the refusal of
        // 1995.5 is about the fraction and not about the range.
        const QString message = c.year ? YearCheckMessage(typed, c.start, 1990, 2000) : DayCheckMessage(typed, c.start);
        EXPECT_EQ(message.toStdString(), c.message);
    }
}

TEST(WorkingSetTyped, TheCheckTestsTheNumberRead)
{
    const struct
    {
        const char* locale;
        const char *startYear, *endYear, *startDay, *endDay;
        // The whole returned text, with its two closing line breaks. Each refusal names one field,
        // so the exact match also shows that the other three texts drew no complaint: "2001,0"
        // passes under de_DE beside the refused "2.005".
        const char* message;
    } cases[] = {
        {"C", "2001.5", "2005", "1", "31", "ERROR: Start year: \"2001.5\" is not a whole number.\n\n"},
        {"en_US", "2001", "2,005", "1", "31",
         "ERROR: End year: \"2,005\" may be 2005 or 2.005: type one of them.\n\n"},
        {"de_DE", "2001", "2005", "3,5", "31", "ERROR: Start day: \"3,5\" is not a whole number.\n\n"},
        {"en_US", "2001", "2005", "1", "30.5", "ERROR: End day: \"30.5\" is not a whole number.\n\n"},
        {"de_DE", "2001,0", "2.005", "1", "31",
         "ERROR: End year: \"2.005\" may be 2005 or 2,005: type one of them.\n\n"},
        {"C", "99999999999", "2005", "1", "31", "ERROR: Start year: \"99999999999\" is too large a number.\n\n"},
        {"de_DE", "2001,0", "2005", "1,0", "31", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.startYear + " " + c.endYear + " " + c.startDay + " " + c.endDay);
        const LocaleScope locale(c.locale);
        const WorkingSetCheck f = Form(QString::fromLatin1(c.startYear), QString::fromLatin1(c.endYear),
                                       QString::fromLatin1(c.startDay), QString::fromLatin1(c.endDay));
        EXPECT_EQ(ValidateWorkingSet(f).toStdString(), c.message);
    }
}

// The second argument is what a pick returns when the box holds a year within the data years;
// otherwise the start falls back to y.first and the end to y.last.
TEST(WorkingSetTyped, AYearBoxHoldingNoYearGetsTheDataYear)
{
    DataYears y;
    y.first = 1990;
    y.last = 2020;
    const LocaleScope locale("C");
    // 2005.5 is no year inside the range, whatever its leading digits say.
    EXPECT_EQ(PickStartYear(QStringLiteral("2005.5"), 2000, false, y), 1990);
    EXPECT_EQ(PickEndYear(QStringLiteral("2005.5"), 2010, false, y), 2020);
    // 2005.0 is the whole year 2005, inside 1990 to 2020, so the answer is the 2000 passed in,
    // neither the typed year nor the data's first year.
    EXPECT_EQ(PickStartYear(QStringLiteral("2005.0"), 2000, false, y), 2000);
}

TEST_F(ProjectDbTest, TheWorkingSetStoresTheTypedNumber)
{
    const struct
    {
        const char* locale;
        const char* startYear;
        const char* endDay;
        const char* refusal; // empty: stored
        // Compared only for a row whose refusal is empty; the zeros in the refused rows are never
        // read.
        long storedYear;
    } cases[] = {
        {"de_DE", "2001,0", "30", "", 2001},
        {"en_US", "2,001", "30", "Start year: \"2,001\" may be 2001 or 2.001: type one of them.", 0},
        {"C", "2003", "7.5", "End day: \"7.5\" is not a whole number.", 0},
        {"de_DE", "2004", "1.5", "End day: \"1.5\" is not a whole number.", 0},
    };
    auto set = OpenWorkingSet();
    // The year the set is expected to hold, carried from case to case because they all share one
    // working set. The first case moves it to 2001 and the three refusals must leave it there. In
    // the third, 2003 is a good year but the end day 7.5 is refused, so the year must not be
    // stored on its own.
    long stored = set->m_StartYear;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.startYear + " " + c.endDay);
        const LocaleScope locale(c.locale);
        WorkingSetEntries f;
        f.startYear = QString::fromLatin1(c.startYear);
        f.endYear = QStringLiteral("2010");
        f.startDay = QStringLiteral("1");
        f.endDay = QString::fromLatin1(c.endDay);
        f.startMonth = QStringLiteral("January");
        f.endMonth = QStringLiteral("June");
        f.periodLength = QStringLiteral("1");
        bool changed = false;
        EXPECT_EQ(StoreWorkingSet(*set, f, &changed).toStdString(), c.refusal);
        // Reads the set again, so that the comparison below sees what was stored and not values
        // left in the members by the attempt.
        set->Requery();
        if (!*c.refusal)
            stored = c.storedYear;
        EXPECT_EQ(set->m_StartYear, stored);
    }
}
