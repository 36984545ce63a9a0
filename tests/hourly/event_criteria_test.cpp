/*
 * Checks the path of an event locator's criteria from the grid the user fills in to the database
 * and back. CheckEventRows turns grid rows into criteria or an error text, StoreEventRows replaces
 * the rows kept for a kind and key, and ReadEventRows with GridRowOf brings them back as grid
 * text. Other tests cover the period length, number reading in several locales, and whole daily
 * and hourly runs, which must leave the working set's own period length as it was. Tests that
 * change the default locale put the earlier one back, since it is shared by the whole process.
 */
#include "hourly_fixture.h"

#include "database/CRunSave.h"
#include "database/CVantrelSet.h"
#include "database/schema/GraphLineTables.h"
#include "hourly/EventLocatorCriteria.h"
#include "platform/db/DbException.h"

#include <QLocale>

using hourlytest::HourlyProject;

namespace {

// Builds a row in the order of the grid's cells. The first row of a grid has an empty op, while
// later rows need AND or OR.
EventGridRow Grid(const char* op, const char* var, const char* category, const char* valOp, const char* value,
                  const char* valType)
{
    return {QLatin1String(op), QLatin1String(var), QLatin1String(category), QLatin1String(valOp),
            QLatin1String(value), QLatin1String(valType)};
}

const char kTemp[] = "Temperature";

// Counts the event locator windows the daily report asks for.
struct EventEventsHook
{
    EventEventsHook()
    {
        // The lambda holds this, so the object must stay in place while it is installed. The hook
        // it replaces is kept for the destructor.
        old = SetEventLocatorWindowHook([this](const EventLocatorWindowData&) {
            ++opened;
            return true;
        });
    }
    // Also runs when a failed ASSERT leaves the test early, so no later test calls into an object
    // that is gone.
    ~EventEventsHook() { SetEventLocatorWindowHook(old); }
    int opened = 0;
    EventLocatorWindowHook old;
};

} // namespace

TEST(EventCriteria, DefaultsAfterTableCreation)
{
    struct Case
    {
        EventKind kind;
        const char* table;
        // The function that creates the table together with its default row.
        bool (*create)(Database&);
        const char* category;
        const char* value;
    };
    const Case cases[] = {
        {EventKind::Daily, "vtlDailyEvents", &CreateDailyEventsTable, "Sum", "2.00"},
        {EventKind::Hourly, "vtlHourlyEvents", &CreateHourlyEventsTable, "Hourly", "1.00"},
    };
    for (const Case& c : cases) {
        HourlyProject p;
        // Starts the case without the table, whether or not the project came with one, so that the
        // row read below can only come from the create function.
        p.db()->ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS [%1]").arg(QLatin1String(c.table)));
        ASSERT_TRUE(c.create(*p.db()));
        const std::vector<StoredEventRow> rows = ReadEventRows(p.db(), c.kind, kDefaultEventKey);
        ASSERT_EQ(rows.size(), 1u) << c.table;
        EXPECT_EQ(rows[0].rowOp, 2); // the period length
        // The last argument marks the first row. Its rowOp holds the period length, which must not
        // be shown as an AND or OR.
        const EventGridRow g = GridRowOf(c.kind, rows[0], true);
        EXPECT_TRUE(g.op.isEmpty());
        EXPECT_EQ(g.variable, QStringLiteral("Precipitation Amount"));
        EXPECT_EQ(g.category, QLatin1String(c.category));
        EXPECT_EQ(g.valOp, QStringLiteral(">="));
        EXPECT_EQ(g.value, QLatin1String(c.value));
        EXPECT_EQ(g.valType, QStringLiteral("Value"));
    }
}

TEST(EventCriteria, StoredCodesOfCategoriesAndOperators)
{
    HourlyProject p;
    // Between them the five rows use each hourly category and each comparison operator once, both
    // AND and OR, and one empty value.
    const std::vector<EventGridRow> grid = {
        Grid("", kTemp, "Sum", "=", "1", "Value"),     Grid("AND", kTemp, "Avg", "<=", "2", "Value"),
        Grid("OR", kTemp, "Max", ">=", "3", "Percentile"), Grid("AND", kTemp, "Min", "<", "4", "Value"),
        Grid("OR", kTemp, "Hourly", ">", "", "Value"),
    };
    const EventCheck check = CheckEventRows(p.db(), EventKind::Hourly, grid, 5);
    ASSERT_TRUE(check.error.isEmpty()) << check.error.toStdString();
    StoreEventRows(p.db(), EventKind::Hourly, QStringLiteral("AB1"), check.criteria, 5);
    StoreEventRows(p.db(), EventKind::Hourly, QStringLiteral("AB1"), check.criteria, 5); // replaces

    const std::vector<StoredEventRow> rows = ReadEventRows(p.db(), EventKind::Hourly, QStringLiteral("AB1"));
    // Five rows and not ten: the second store took the place of the first.
    ASSERT_EQ(rows.size(), 5u);
    // Expected codes in grid order: Sum 1, Avg 0, Max 2, Min 3, Hourly 4, and = 0, <= 1, >= 2, <
    // 3, > 4. The first rowOp is the period length 5; after it 0 stands for AND and 1 for OR.
    const long category[5] = {1, 0, 2, 3, 4}, valOp[5] = {0, 1, 2, 3, 4}, rowOp[5] = {5, 0, 1, 0, 1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].row, long(i));
        EXPECT_EQ(rows[i].category, category[i]) << i;
        EXPECT_EQ(rows[i].valOp, valOp[i]) << i;
        EXPECT_EQ(rows[i].rowOp, rowOp[i]) << i;
        EXPECT_EQ(rows[i].varID, 0); // VarID - 1 of Temperature
        EXPECT_EQ(rows[i].varString, QLatin1String(kTemp));
        // Read back, each row shows as it was entered.
        const EventGridRow g = GridRowOf(EventKind::Hourly, rows[i], i == 0);
        EXPECT_EQ(g.category, grid[i].category);
        EXPECT_EQ(g.valOp, grid[i].valOp);
        EXPECT_EQ(g.op, grid[i].op);
    }
    // The third row was entered as Percentile, which is stored as 1.
    EXPECT_EQ(rows[2].valType, 1);
    EXPECT_EQ(rows[4].value, 0.0); // an empty cell is 0
    // Daily and hourly rows are kept apart, so the same key finds nothing under the other kind.
    EXPECT_TRUE(ReadEventRows(p.db(), EventKind::Daily, QStringLiteral("AB1")).empty());
}

TEST(EventCriteria, StoringIsAllOrNothing)
{
    struct Case
    {
        EventKind kind;
        const char* table;
    };
    const Case cases[] = {{EventKind::Hourly, "vtlHourlyEvents"},
                          {EventKind::Daily, "vtlDailyEvents"}};
    for (const Case& c : cases) {
        HourlyProject p;
        const EventCheck before =
            CheckEventRows(p.db(), c.kind, {Grid("", kTemp, "Max", ">", "15", "Value")}, 1);
        ASSERT_TRUE(before.error.isEmpty()) << before.error.toStdString();
        StoreEventRows(p.db(), c.kind, QStringLiteral("AB1"), before.criteria, 1);

        // The second new row cannot be written: the old rows stay as they were.
        p.db()->ExecuteSQL(
            QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON [%1] WHEN NEW.[Row] = 1 "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                .arg(QLatin1String(c.table)));
        // Both new rows are valid, so the failure below comes from the database and not from the
        // check.
        const EventCheck after = CheckEventRows(p.db(), c.kind,
                                                {Grid("", kTemp, "Max", ">", "12", "Value"),
                                                 Grid("AND", kTemp, "Min", "<", "40", "Value")},
                                                1);
        ASSERT_TRUE(after.error.isEmpty()) << after.error.toStdString();
        // The trigger lets Row 0 with its 12 through and aborts Row 1. Finding the single old row
        // with 15 afterwards shows that the whole store was undone, not just its last insert.
        EXPECT_THROW(StoreEventRows(p.db(), c.kind, QStringLiteral("AB1"), after.criteria, 1),
                     DbException)
            << c.table;
        const std::vector<StoredEventRow> rows =
            ReadEventRows(p.db(), c.kind, QStringLiteral("AB1"));
        ASSERT_EQ(rows.size(), 1u) << c.table;
        EXPECT_EQ(rows[0].value, 15.0) << c.table;
    }
}

TEST(EventCriteria, BadRowsAreRefusedWithTheirMessage)
{
    struct Case
    {
        EventKind kind;
        int period;
        EventGridRow second;
        const char* error;
    };
    // Each second row is wrong in one field, so one message is expected. An unknown name is
    // refused whatever text it holds, and Daily is no category of the hourly kind.
    const Case cases[] = {
        {EventKind::Daily, 2, Grid("", kTemp, "Sum", ">=", "1", "Value"),
         "ERROR: Row 2 requires an AND or OR operator."},
        {EventKind::Daily, 2, Grid("AND", "", "Sum", ">=", "1", "Value"), "Error: Line 2, no variable selected."},
        {EventKind::Daily, 2, Grid("AND", "Temp'); DROP TABLE x; --", "Sum", ">=", "1", "Value"),
         "Error: Line 2, unrecognized variable name."},
        {EventKind::Daily, 2, Grid("AND", kTemp, "", ">=", "1", "Value"),
         "Error: Line 2, no category selected.\n(Only necessary for multiple day periods.)"},
        {EventKind::Hourly, 2, Grid("AND", kTemp, "", ">=", "1", "Value"),
         "Error: Line 2, no category selected.\n(Only necessary for multiple hour periods.)"},
        {EventKind::Hourly, 2, Grid("AND", kTemp, "Daily", ">=", "1", "Value"),
         "Error: Line 2, unrecognized category."},
        {EventKind::Daily, 2, Grid("AND", kTemp, "Sum", "", "1", "Value"),
         "Error: Line 2, no variable operator selected."},
        {EventKind::Daily, 2, Grid("AND", kTemp, "Sum", "=>", "1", "Value"),
         "Error: Line 2, unrecognized variable operator."},
        {EventKind::Daily, 2, Grid("AND", kTemp, "Sum", ">=", "abc", "Value"),
         "Error: Line 2, the value is not a number."},
        {EventKind::Daily, 2, Grid("AND", kTemp, "Sum", ">=", "1", ""), "Error: Line 2, no value type selected."},
        {EventKind::Daily, 2, Grid("AND", kTemp, "Sum", ">=", "1", "Rank"),
         "Error: Line 2, unrecognized value type."},
    };
    HourlyProject p;
    for (const Case& c : cases) {
        const EventCheck check =
            CheckEventRows(p.db(), c.kind, {Grid("", kTemp, "Sum", ">=", "1", "Value"), c.second}, c.period);
        EXPECT_EQ(check.error, QLatin1String(c.error));
        // The good first row must not come through on its own.
        EXPECT_TRUE(check.criteria.empty());
    }
    // A grid with no rows is an error too, not a search that matches everything.
    EXPECT_EQ(CheckEventRows(p.db(), EventKind::Daily, {}, 1).error, QStringLiteral("Error: No filter specified."));
}

// Over a single value the sum, mean, largest and smallest are the same, so the category may stay
// empty and is taken as Avg, code 0. The empty value cell reads as 0.
TEST(EventCriteria, EmptyCategoryIsAvgOnAOnePeriodWindow)
{
    HourlyProject p;
    const EventCheck check =
        CheckEventRows(p.db(), EventKind::Daily, {Grid("", kTemp, "", ">", "", "Value")}, 1);
    ASSERT_TRUE(check.error.isEmpty());
    EXPECT_EQ(check.criteria[0].m_nCategory, 0);
    EXPECT_EQ(check.criteria[0].m_dValue, 0.0);
}

// A value reads with "." or with the user's decimal separator.
TEST(EventCriteria, ValueReadsTheUsersDecimalSeparator)
{
    HourlyProject p;
    // A default-constructed QLocale is a copy of the current default, kept here so that it can be
    // put back at the end.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    // In German the comma marks decimals and the point groups digits. Both texts must still give
    // 2.5, so the point may not be dropped to make 25.
    for (const char* value : {"2,5", "2.5"}) {
        const EventCheck check =
            CheckEventRows(p.db(), EventKind::Daily, {Grid("", kTemp, "Sum", ">=", value, "Value")}, 2);
        EXPECT_TRUE(check.error.isEmpty()) << value;
        ASSERT_EQ(check.criteria.size(), 1u);
        EXPECT_EQ(check.criteria[0].m_dValue, 2.5) << value;
    }
    QLocale::setDefault(before);
}

TEST(EventCriteria, PeriodLengthLimits)
{
    struct Case
    {
        EventKind kind;
        const char* text;
        bool ok;
    };
    // Both ends of the ranges: 1 to 366 for days and up to 1000 for hours. Zero, a fraction and an
    // empty text are refused.
    const Case cases[] = {
        {EventKind::Daily, "366", true},  {EventKind::Daily, "367", false}, {EventKind::Daily, "0", false},
        {EventKind::Hourly, "1000", true}, {EventKind::Hourly, "1001", false}, {EventKind::Hourly, "2.5", false},
        {EventKind::Hourly, "", false},
    };
    for (const Case& c : cases) {
        int period = -1;
        const QString error = CheckEventPeriod(c.kind, QLatin1String(c.text), period);
        EXPECT_EQ(error.isEmpty(), c.ok) << c.text;
        // The period is compared only for an accepted text; this test asks nothing of it after a
        // refusal.
        if (c.ok) {
            EXPECT_EQ(period, QString::fromLatin1(c.text).toInt());
        }
    }
}

// A typed period length is read the one way in the user's locale; a text
// read two ways, or as a fraction, is refused in its own words.
TEST(EventCriteria, PeriodLengthIsTheNumberRead)
{
    struct Case
    {
        const char* locale;
        EventKind kind;
        const char* text;
        int period; // 0: refused
        const char* error;
    };
    // A whole number may carry a zero fraction, so 7.0 is 7. A separator followed by three digits
    // could mean thousands or decimals, so 1,000 is refused and both readings are named. Exponents
    // are read before the range is checked: 3e2 is 300 and passes, 4e2 is 400 and exceeds 366.
    const Case cases[] = {
        {"C", EventKind::Daily, "7.0", 7, ""},
        {"de_DE", EventKind::Daily, "7,0", 7, ""},
        {"en_US", EventKind::Hourly, "1,000", 0, "\"1,000\" may be 1000 or 1.000: type one of them."},
        {"de_DE", EventKind::Hourly, "1.000", 0, "\"1.000\" may be 1000 or 1,000: type one of them."},
        {"de_DE", EventKind::Daily, "2,5", 0, "\"2,5\" is not a whole number."},
        {"en_US", EventKind::Daily, "3e2", 300, ""},
        {"en_US", EventKind::Daily, "4e2", 0, "Please enter an integer between 1 and 366."},
    };
    const QLocale before;
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        // Starts at 0, the value expected after a refusal, so a refused text may not leave a
        // number behind.
        int period = 0;
        EXPECT_EQ(CheckEventPeriod(c.kind, QLatin1String(c.text), period).toStdString(), c.error)
            << c.locale << " " << c.text;
        EXPECT_EQ(period, c.period) << c.locale << " " << c.text;
    }
    QLocale::setDefault(before);
}

TEST(EventCriteria, HourlyRunStoresRowsAndPutsThePeriodLengthBack)
{
    HourlyProject p;
    p.Station(QStringLiteral("AB1"), QStringLiteral("Short"));
    p.Hourly(QStringLiteral("AB1"), 2010, 6, 15, 14, 0, 72, 20);
    // The working set holds a period length of 7, while the run below is given 1. The difference
    // is what shows whether the 7 is put back.
    p.WorkingSet(QStringLiteral("AB1"), 2010, 2010, "January", 1, "December", 31, "7");
    EventCheck check =
        CheckEventRows(p.db(), EventKind::Hourly, {Grid("", kTemp, "Hourly", ">=", "70", "Value")}, 1);
    ASSERT_TRUE(check.error.isEmpty());

    ASSERT_TRUE(RunHourlyEvents(p.ws.get(), check.criteria, 1));
    EXPECT_EQ(p.openedTitle, QStringLiteral("AB1 - Hourly Events"));
    EXPECT_EQ(ReadEventRows(p.db(), EventKind::Hourly, QStringLiteral("AB1")).size(), 1u);
    // A second record set reads the stored row, so the check does not rest on the object that the
    // run itself worked with.
    CVantrelSet stored(p.db());
    stored.Open();
    EXPECT_EQ(stored.m_PeriodLength, QStringLiteral("7"));

    // No rows in these years: nothing stored, the period length back too.
    p.WorkingSet(QStringLiteral("AB1"), 2011, 2011, "January", 1, "December", 31, "7");
    // Storing an empty list clears the row left by the first run; otherwise the check for no rows
    // below could not tell an old row from a new one.
    StoreEventRows(p.db(), EventKind::Hourly, QStringLiteral("AB1"), {}, 1);
    EXPECT_FALSE(RunHourlyEvents(p.ws.get(), check.criteria, 1));
    EXPECT_TRUE(ReadEventRows(p.db(), EventKind::Hourly, QStringLiteral("AB1")).empty());
    // The set still holds the values of its first read and has to be read again to see the state
    // after the failed run.
    stored.Requery();
    EXPECT_EQ(stored.m_PeriodLength, QStringLiteral("7"));
}

TEST(EventCriteria, DailyRunSavesTheRunAndPutsThePeriodLengthBack)
{
    HourlyProject p;
    p.Station(QStringLiteral("AB1"), QStringLiteral("Short"));
    // Ten days with temperatures from 61 to 70, so that averages over two days can pass the limit
    // of 67.
    for (int d = 1; d <= 10; ++d)
        p.Daily(QStringLiteral("AB1"), 2010, 6, d, 60 + d, 30);
    p.WorkingSet(QStringLiteral("AB1"), 2010, 2010, "June", 1, "June", 10, "7");
    // Turns on the saving of runs, which the checks on vtlRuns and vtlRunOptions below depend on.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 1"), {});
    // Must be in place before the run, so that the request for the window reaches the counter.
    EventEventsHook hook;
    const std::vector<EventGridRow> grid = {Grid("", kTemp, "Avg", ">", "67", "Value"),
                                            Grid("OR", "Relative Humidity", "Max", "<", "0", "Percentile")};
    EventCheck check = CheckEventRows(p.db(), EventKind::Daily, grid, 2);
    ASSERT_TRUE(check.error.isEmpty());
    // The short names come back in grid order and later form the description of the saved run,
    // "Event Loc.: Temp, RH".
    EXPECT_EQ(check.shortNames, (QStringList{QStringLiteral("Temp"), QStringLiteral("RH")}));

    ASSERT_TRUE(RunDailyEvents(p.ws.get(), check.criteria, check.shortNames, grid, 2));
    EXPECT_EQ(hook.opened, 1);
    // The run worked with a period of 2, yet the working set in memory must show its own 7 again.
    EXPECT_EQ(p.ws->m_PeriodLength, QStringLiteral("7"));
    EXPECT_EQ(ReadEventRows(p.db(), EventKind::Daily, QStringLiteral("AB1")).size(), 2u);

    // The run's number is in a global, so it is read only after RunDailyEvents has returned.
    const int run = g_nCurrentRunID;
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT Description FROM vtlRuns WHERE runID = ?"), {run}).toString(),
              QStringLiteral("Event Loc.: Temp, RH"));
    // Twelve options for two grid rows, which matches the six fields of each row.
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM vtlRunOptions WHERE runID = ? AND reportID = 2"),
                                 {run}).toInt(),
              12);
    // The value typed as 67 is saved as text with two decimals, padded on the left to 8
    // characters.
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT Value FROM vtlRunOptions WHERE runID = ? AND reportID = 2 "
                                                "AND row = 0 AND Variable = 'value'"),
                                 {run}).toString(),
              QStringLiteral("   67.00"));
}

// The saved run keeps the number the run used, written the C way whatever
// the user's locale.
TEST(EventCriteria, DailyRunSavesTheValueTheRunUsed)
{
    struct Case
    {
        const char* locale;
        const char* typed;
        double used;
        const char* saved;
    };
    // The comma in 67,5 is followed by one digit and so cannot group thousands; it is read as a
    // decimal sign even where the locale uses the point. With both separators present the locale
    // decides: 1,234.5 and 1.234,5 are each 1234.5. The saved text has a point and no grouping
    // throughout.
    const Case cases[] = {
        {"C", "67,5", 67.5, "   67.50"},
        {"en_US", "67,5", 67.5, "   67.50"},
        {"en_US", "1,234.5", 1234.5, " 1234.50"},
        {"de_DE", "67,5", 67.5, "   67.50"},
        {"de_DE", "1.234,5", 1234.5, " 1234.50"},
    };
    const QLocale before;
    for (const Case& c : cases) {
        // Set before the check and the run, so that both the reading and the saving happen under
        // the user's locale.
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        HourlyProject p;
        p.Station(QStringLiteral("AB1"), QStringLiteral("Short"));
        // The temperatures are 61 to 63, below each limit in the table. The run must still succeed
        // and be saved, although no day can match.
        for (int d = 1; d <= 3; ++d)
            p.Daily(QStringLiteral("AB1"), 2010, 6, d, 60 + d, 30);
        p.WorkingSet(QStringLiteral("AB1"), 2010, 2010, "June", 1, "June", 3, "7");
        p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 1"), {});
        EventEventsHook hook;
        const std::vector<EventGridRow> grid = {Grid("", kTemp, "Avg", ">", c.typed, "Value")};
        EventCheck check = CheckEventRows(p.db(), EventKind::Daily, grid, 1);
        ASSERT_TRUE(check.error.isEmpty()) << c.locale << " " << c.typed;
        // Checks the number read before the run starts, so a wrong saved text further down points
        // to the writing and not to the reading.
        EXPECT_EQ(check.criteria[0].m_dValue, c.used) << c.locale << " " << c.typed;
        ASSERT_TRUE(RunDailyEvents(p.ws.get(), check.criteria, check.shortNames, grid, 1));
        EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT Value FROM vtlRunOptions WHERE runID = ? AND "
                                                    "reportID = 2 AND row = 0 AND Variable = 'value'"),
                                     {g_nCurrentRunID})
                      .toString()
                      .toStdString(),
                  c.saved)
            << c.locale << " " << c.typed;
    }
    QLocale::setDefault(before);
}
