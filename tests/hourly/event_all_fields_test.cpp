#include "hourly_fixture.h"

#include "hourly/EventLocatorCriteria.h"

#include <vector>

using hourlytest::HourlyProject;

namespace eventfields {

EventGridRow Row(const char* op, const char* var, const char* category, const char* valOp, const char* value,
                 const char* valType)
{
    return {QLatin1String(op), QLatin1String(var), QLatin1String(category), QLatin1String(valOp),
            QLatin1String(value), QLatin1String(valType)};
}

// A new row with what the user still has to choose filled in.
EventGridRow Completed(EventGridRow r, const char* op)
{
    r.op = QLatin1String(op);
    r.variable = QStringLiteral("Temperature");
    r.valOp = QStringLiteral(">=");
    r.value = QStringLiteral("70");
    return r;
}

} // namespace eventfields

// A new row needs only its variable, operator and value: it runs on a
// window of one period or several, daily and hourly, as Avg of values.
TEST(EventNewRow, NeedsOnlyVariableOperatorAndValue)
{
    HourlyProject p;
    const EventGridRow fresh = NewEventGridRow();
    EXPECT_TRUE(fresh.op.isEmpty());
    EXPECT_TRUE(fresh.variable.isEmpty());
    EXPECT_TRUE(fresh.valOp.isEmpty());
    for (EventKind kind : {EventKind::Daily, EventKind::Hourly}) {
        for (int period : {1, 5}) {
            const EventCheck check = CheckEventRows(
                p.db(), kind, {eventfields::Completed(fresh, ""), eventfields::Completed(fresh, "AND")}, period);
            ASSERT_TRUE(check.error.isEmpty()) << period << ": " << check.error.toStdString();
            ASSERT_EQ(check.criteria.size(), 2u);
            for (const EventCriterion& c : check.criteria) {
                EXPECT_EQ(c.m_nCategory, 0); // Avg
                EXPECT_EQ(c.m_bPercentile, 0);
                EXPECT_EQ(c.m_dValue, 70.0);
            }
        }
    }
}

// One OK names every field missing or wrong, row by row in grid order, and
// builds no criterion.
TEST(EventNewRow, EveryMissingFieldIsNamedAtOnce)
{
    HourlyProject p;
    const struct
    {
        EventKind kind;
        int period;
        std::vector<EventGridRow> rows;
        const char* error;
    } cases[] = {
        {EventKind::Daily, 2, {eventfields::Row("", "Temperature", "", ">=", "1", "")},
         "Error: Line 1, no category selected.\n(Only necessary for multiple day periods.)\n"
         "Error: Line 1, no value type selected."},
        {EventKind::Hourly, 3, {eventfields::Row("", "", "", "", "", "")},
         "Error: Line 1, no variable selected.\n"
         "Error: Line 1, no category selected.\n(Only necessary for multiple hour periods.)\n"
         "Error: Line 1, no variable operator selected.\n"
         "Error: Line 1, no value type selected."},
        {EventKind::Daily, 1,
         {eventfields::Row("", "Temperature", "", "", "x", "Value"),
          eventfields::Row("", "No Such", "Often", "=>", "2", "Both")},
         "Error: Line 1, no variable operator selected.\n"
         "Error: Line 1, the value is not a number.\n"
         "ERROR: Row 2 requires an AND or OR operator.\n"
         "Error: Line 2, unrecognized variable name.\n"
         "Error: Line 2, unrecognized category.\n"
         "Error: Line 2, unrecognized variable operator.\n"
         "Error: Line 2, unrecognized value type."},
        // A good first row does not hide a bad second one.
        {EventKind::Daily, 2,
         {eventfields::Row("", "Temperature", "Sum", ">=", "1", "Value"),
          eventfields::Row("OR", "", "Max", ">", "", "")},
         "Error: Line 2, no variable selected.\nError: Line 2, no value type selected."},
    };
    for (const auto& c : cases) {
        const EventCheck check = CheckEventRows(p.db(), c.kind, c.rows, c.period);
        EXPECT_EQ(check.error.toStdString(), c.error);
        EXPECT_TRUE(check.criteria.empty()) << c.error;
        EXPECT_TRUE(check.shortNames.isEmpty()) << c.error;
    }
}
