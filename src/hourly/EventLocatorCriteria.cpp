/*
 * Turns the rows of an event search grid into checked criteria, runs the daily or hourly search
 * with them and keeps them for the station. CheckEventRows comes first: it gives either criteria
 * or an error text, and the run functions use the codes without checking them again.
 * RunDailyEvents and RunHourlyEvents compile the variables while the working set's period length
 * reads "1", then write the report and store the criteria. ReadEventRows and GridRowOf lead back
 * from the stored rows to the grid.
 */
#include "hourly/EventLocatorCriteria.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReports.h"
#include "database/CClimateSet.h"
#include "database/CRunSave.h"
#include "database/CVTLDailyEventsSet.h"
#include "database/CVTLHourlyEventsSet.h"
#include "database/CVantrelSet.h"
#include "hourly/CDiurnalAnalysis2.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"
#include "platform/text/TypedNumber.h"

const QString kDefaultEventKey = QStringLiteral("######");
// The position in this list is the code kept in stored rows, so a changed order would give rows
// already stored another meaning.
const char* const kEventOperators[5] = {"=", "<=", ">=", "<", ">"};

namespace {

// Category codes by the grid's order of names.
struct CategoryName
{
    const char* text;
    long code;
};
// The codes are stored and differ from the positions here, so look a category up by its code and
// never by index.
constexpr CategoryName kCategories[] = {{"Sum", 1}, {"Avg", 0}, {"Min", 3}, {"Max", 2}};

QString LastCategory(EventKind kind)
{
    // The name of code 4, the one category whose text depends on the kind of search.
    return kind == EventKind::Hourly ? QStringLiteral("Hourly") : QStringLiteral("Daily");
}

long CategoryCode(EventKind kind, const QString& text)
{
    // The match is exact, and "Daily" in an hourly search gives -1 like any unknown text.
    for (const CategoryName& c : kCategories)
        if (text == QLatin1String(c.text))
            return c.code;
    return text == LastCategory(kind) ? 4 : -1;
}

long OperatorCode(const QString& text)
{
    // "<=" gives 1 and "<" gives 3. An empty text gives -1 just as an unknown one does, so the
    // caller tests for empty first.
    for (long i = 0; i < 5; ++i)
        if (text == QLatin1String(kEventOperators[i]))
            return i;
    return -1;
}

template <class Set>
std::vector<StoredEventRow> ReadRows(Database* db, const QString& key)
{
    Set set(db);
    set.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(key);
    // The order matters to the reader: the first row is special, because its RowOp holds the
    // period and not a join.
    set.m_strSort = QStringLiteral("[Row]");
    set.Open();
    std::vector<StoredEventRow> out;
    for (; !set.IsEOF(); set.MoveNext())
        out.push_back({set.m_Row, set.m_Category, set.m_RowOp, set.m_ValOp, set.m_ValType, set.m_Value,
                       set.m_VarID, set.m_VarString});
    return out;
}

template <class Set>
void WriteRows(Database* db, const QString& key, const std::vector<EventCriterion>& criteria, int period)
{
    Set set(db);
    set.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(key);
    set.Open();
    // The station's old rows all go before the new ones are added, so a shorter list leaves no old
    // rows behind. The caller's transaction covers both steps.
    for (; !set.IsEOF(); set.MoveNext())
        set.Delete();
    for (size_t i = 0; i < criteria.size(); ++i) {
        const EventCriterion& c = criteria[i];
        set.AddNew();
        set.m_SIG_Station = key;
        set.m_Row = long(i);
        // The first row has nothing to join to, so its RowOp carries the period. With a period of
        // 3 and rows joined by AND and then OR, the column reads 3, 0, 1.
        set.m_RowOp = i == 0 ? period : c.m_nJoin;
        set.m_Category = c.m_nCategory;
        set.m_ValOp = c.m_nOperator;
        set.m_ValType = c.m_bPercentile;
        set.m_Value = c.m_dValue;
        set.m_VarID = c.m_nVarIndex;
        set.m_VarString = c.m_strVariable;
        set.Update();
    }
}

// The working set's period length reads "1" while the object lives.
class PeriodLengthOne
{
public:
    // The old value is taken before the first Write replaces it. The working set must outlive this
    // object, which writes to it again at the end.
    explicit PeriodLengthOne(CVantrelSet* ws) : m_ws(ws), m_saved(ws->m_PeriodLength)
    {
        Write(QStringLiteral("1"));
    }
    ~PeriodLengthOne()
    {
        // An exception that leaves a destructor ends the program, and this one may run while
        // another error is already on its way up.
        try {
            Write(m_saved);
        } catch (...) {
            // The compile's own error is the one the user hears about.
        }
    }

private:
    void Write(const QString& value)
    {
        // The value goes through the record and not just the member, so the stored working set
        // also reads "1" for the time being.
        m_ws->Edit();
        m_ws->m_PeriodLength = value;
        m_ws->Update();
    }
    CVantrelSet* m_ws;
    QString m_saved;
};

// The grid's rows as shown, with the values the run uses (the rows' as read).
void SaveDailyRun(CVantrelSet* ws, const QStringList& shortNames, const std::vector<EventGridRow>& rows,
                  const std::vector<EventCriterion>& criteria, int period)
{
    Database* db = ws->m_pDatabase;
    CRunSave save(db);
    if (!save.IsSaveOn())
        return;
    // The run id is global, so it is put back when saving fails. Otherwise it could go on naming a
    // run that was never committed.
    const int savedRun = g_nCurrentRunID;
    try {
        Transaction t(*db);
        save.SaveRun(QStringLiteral("Event Loc.: ") + shortNames.join(QStringLiteral(", ")), ws);
        for (size_t i = 0; i < rows.size(); ++i) {
            const EventGridRow& r = rows[i];
            const short row = short(i);
            QString category = r.category;
            // An empty category on a one-day period is saved as "Avg", matching the code 0 that
            // CheckEventRows gives it.
            if (category.isEmpty() && period <= 1)
                category = QStringLiteral("Avg");
            const QString values[6][2] = {
                {QStringLiteral("rowOp"), i == 0 ? QStringLiteral(" ") : r.op},
                {QStringLiteral("Variable_Name"), r.variable},
                {QStringLiteral("category"), category},
                {QStringLiteral("valOp"), r.valOp},
                {QStringLiteral("value"), CFormat("%8.2f", i < criteria.size() ? criteria[i].m_dValue : 0.0)},
                {QStringLiteral("valType"), r.valType}};
            for (const auto& v : values)
                save.SaveOption(g_nCurrentRunID, 2, row, v[0], v[1], ws);
        }
        save.SaveClimateOptions(ws);
        save.SaveFireOptions(ws);
        t.Commit();
    } catch (...) {
        g_nCurrentRunID = savedRun;
        throw;
    }
}

} // namespace

int MaxEventPeriod(EventKind kind)
{
    return kind == EventKind::Hourly ? 1000 : 366;
}

QString CheckEventPeriod(EventKind kind, const QString& text, int& period)
{
    // Returns an empty string when the text is good, and period is written in that case alone. A
    // daily 367 gives the message with 1 and 366, and the caller's period stays unchanged.
    const TypedNumberReading typed = ReadTyped(text, true);
    if (typed.kind == TypedNumberReading::Refused)
        return typed.why;
    if (typed.kind == TypedNumberReading::Empty || typed.value < 1 || typed.value > MaxEventPeriod(kind))
        return CFormat("Please enter an integer between 1 and %d.", MaxEventPeriod(kind));
    period = int(typed.value);
    return QString();
}

QString EventCategoryText(EventKind kind, long code)
{
    for (const CategoryName& c : kCategories)
        if (c.code == code)
            return QString::fromLatin1(c.text);
    // Any code not in the table is shown as the last category, 4 as well as a stray 7, so this
    // does not strictly reverse CategoryCode.
    return LastCategory(kind);
}

EventCheck CheckEventRows(Database* db, EventKind kind, const std::vector<EventGridRow>& rows, int period)
{
    EventCheck out;
    if (rows.empty()) {
        out.error = QStringLiteral("Error: No filter specified.");
        return out;
    }
    // Every row and field is checked, so one message names all that is
    // missing or wrong.
    QStringList errors;
    for (size_t i = 0; i < rows.size(); ++i) {
        const EventGridRow& r = rows[i];
        const int line = int(i) + 1;
        // Adds a message and lets the checks go on. The form must hold one %d, for the line number
        // counted from 1.
        const auto fail = [&](const char* form) { errors << CFormat(form, line); };
        EventCriterion c;
        // The first row's operator is ignored, since there is no row before it.
        if (i > 0) {
            if (r.op == QLatin1String("AND"))
                c.m_nJoin = 0;
            else if (r.op == QLatin1String("OR"))
                c.m_nJoin = 1;
            else
                fail("ERROR: Row %d requires an AND or OR operator.");
        }
        if (r.variable.isEmpty()) {
            fail("Error: Line %d, no variable selected.");
        } else {
            CClimateSet var(db);
            var.m_strFilter = QStringLiteral("[Variable Name] = ") + SqlQuote(r.variable);
            var.Open();
            if (var.IsEOF()) {
                fail("Error: Line %d, unrecognized variable name.");
            } else {
                c.m_strVariable = r.variable;
                // The table counts variables from 1 and the analysis from 0, so id 5 becomes index
                // 4. The index is also what WriteRows stores.
                c.m_nVarIndex = var.m_VarID - 1;
                out.shortNames << var.m_ShortName.trimmed();
            }
        }

        if (r.category.isEmpty()) {
            if (period > 1)
                fail(kind == EventKind::Hourly
                         ? "Error: Line %d, no category selected.\n(Only necessary for multiple hour periods.)"
                         : "Error: Line %d, no category selected.\n(Only necessary for multiple day periods.)");
            // Code 0 is "Avg". On a period of 1 that is a valid default; on a longer one the error
            // above discards the criterion anyway.
            c.m_nCategory = 0;
        } else {
            const long code = CategoryCode(kind, r.category);
            if (code < 0)
                fail("Error: Line %d, unrecognized category.");
            c.m_nCategory = int(code);
        }

        const long op = OperatorCode(r.valOp);
        if (r.valOp.isEmpty())
            fail("Error: Line %d, no variable operator selected.");
        else if (op < 0)
            fail("Error: Line %d, unrecognized variable operator.");
        // The code may be -1 here, but an error has then been added, and the criteria are cleared
        // before anyone can use it as an index.
        c.m_nOperator = int(op);

        // An empty value is 0.
        const TypedNumberReading value = ReadTyped(r.value);
        c.m_dValue = value.value;
        if (value.kind == TypedNumberReading::Refused)
            fail("Error: Line %d, the value is not a number.");

        if (r.valType.isEmpty())
            fail("Error: Line %d, no value type selected.");
        else if (r.valType == QLatin1String("Value"))
            c.m_bPercentile = 0;
        else if (r.valType == QLatin1String("Percentile"))
            c.m_bPercentile = 1;
        else
            fail("Error: Line %d, unrecognized value type.");
        out.criteria.push_back(c);
    }
    if (!errors.isEmpty()) {
        // Error and criteria exclude each other: on any error both lists are emptied, so a caller
        // can't run with part of the rows.
        out.error = errors.join(QLatin1Char('\n'));
        out.criteria.clear();
        out.shortNames.clear();
    }
    return out;
}

EventGridRow NewEventGridRow()
{
    // The category an empty cell stands for on a one-day period, and a
    // plain value: a row that needs only its variable, operator and value.
    EventGridRow r;
    r.category = QStringLiteral("Avg");
    r.valType = QStringLiteral("Value");
    return r;
}

EventGridRow GridRowOf(EventKind kind, const StoredEventRow& s, bool first)
{
    EventGridRow r;
    // The first row's rowOp is the period and would otherwise show as "OR".
    if (!first)
        r.op = s.rowOp != 0 ? QStringLiteral("OR") : QStringLiteral("AND");
    r.variable = s.varString;
    r.category = EventCategoryText(kind, s.category);
    // A code outside the list leaves the operator empty, which CheckEventRows reports as not
    // selected.
    if (s.valOp >= 0 && s.valOp < 5)
        r.valOp = QString::fromLatin1(kEventOperators[s.valOp]);
    // The grid shows two decimals, and a later check reads the grid: a stored 3.14159 comes back
    // as 3.14.
    r.value = CFormat("%.2f", s.value);
    r.valType = s.valType != 0 ? QStringLiteral("Percentile") : QStringLiteral("Value");
    return r;
}

std::vector<StoredEventRow> ReadEventRows(Database* db, EventKind kind, const QString& sigStation)
{
    return kind == EventKind::Hourly ? ReadRows<CVTLHourlyEventsSet>(db, sigStation)
                                     : ReadRows<CVTLDailyEventsSet>(db, sigStation);
}

void StoreEventRows(Database* db, EventKind kind, const QString& sigStation,
                    const std::vector<EventCriterion>& criteria, int period)
{
    // Deleting the old rows and adding the new ones become final together at Commit.
    Transaction t(*db);
    if (kind == EventKind::Hourly)
        WriteRows<CVTLHourlyEventsSet>(db, sigStation, criteria, period);
    else
        WriteRows<CVTLDailyEventsSet>(db, sigStation, criteria, period);
    t.Commit();
}

bool RunDailyEvents(CVantrelSet* ws, std::vector<EventCriterion>& criteria, const QStringList& shortNames,
                    const std::vector<EventGridRow>& rows, int period)
{
    // The run is saved before compiling, so its record is there even when the steps below return
    // false.
    SaveDailyRun(ws, shortNames, rows, criteria, period);
    std::vector<int> indexes;
    for (const EventCriterion& c : criteria)
        indexes.push_back(c.m_nVarIndex);
    CClimAnalysis engine(ws->m_pDatabase);
    {
        // The block ends the object's life early: the period length is back to its old value
        // before the report is written and the criteria are stored.
        PeriodLengthOne one(ws);
        if (engine.CompileWithProgress(std::move(indexes), ws) != 1)
            return false;
    }
    // The index list was moved into the engine and must not be read again, so this check goes
    // through the criteria. One variable that wasn't compiled stops the report and leaves the
    // stored rows as they were.
    for (const EventCriterion& c : criteria)
        if (!ReportVariableCompiled(engine, c.m_nVarIndex))
            return false;
    engine.EventLocatorReport(criteria.data(), int(criteria.size()), period);
    StoreEventRows(ws->m_pDatabase, EventKind::Daily, ws->m_SIGStation, criteria, period);
    return true;
}

bool RunHourlyEvents(CVantrelSet* ws, std::vector<EventCriterion>& criteria, int period)
{
    std::vector<int> indexes;
    for (const EventCriterion& c : criteria)
        indexes.push_back(c.m_nVarIndex);
    CDiurnalAnalysis2 engine;
    {
        PeriodLengthOne one(ws);
        // Success is 0 here, while the daily CompileWithProgress reports it as 1. On failure
        // nothing is reported or stored.
        if (engine.QueryHourly(ws, std::move(indexes)) != 0)
            return false;
    }
    engine.EventLocatorReport(criteria.data(), int(criteria.size()), period, ws);
    StoreEventRows(ws->m_pDatabase, EventKind::Hourly, ws->m_SIGStation, criteria, period);
    return true;
}
