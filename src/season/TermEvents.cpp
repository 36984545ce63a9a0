/*
 * Turns the dated lines of a text report into term dates and writes them to vtlTermDates.
 * ReadTermEvents picks the dates without touching the database. AddEventsToTerm and
 * CreateTermFromEvents each open one transaction and hand the dates to WriteEvents, which updates
 * a year's row or inserts one. For a new term the undated year rows go in first, so WriteEvents
 * finds them and fills them.
 */
#include "season/TermEvents.h"

#include "platform/db/Database.h"
#include "season/TermStorage.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// The event date at the start of a line ("%02d/%02d/%4d").
bool ReadEventDate(const QString& line, DateTime& date)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})"));
    // Ten characters are the full width of MM/DD/YYYY, and leading blanks use some of them up: two
    // blanks before 10/15/1987 leave "  10/15/19", which fails because the year needs four digits.
    const QRegularExpressionMatch m = pattern.match(line.left(10));
    if (!m.hasMatch())
        return false;
    date = DateTime(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt(), 0, 0, 0);
    return date.GetStatus() == DateTime::valid;
}

} // namespace

bool ReadTermEvents(const QString& reportPath, std::vector<DateTime>& events, QString& error)
{
    events.clear();
    QFile file(reportPath);
    if (reportPath.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("Unable to open %1").arg(reportPath);
        return false;
    }
    QTextStream in(&file);
    int lastYear = -1;
    bool any = false;
    while (!in.atEnd()) {
        DateTime date;
        if (!ReadEventDate(in.readLine(), date))
            continue;
        any = true;
        // The year is compared with the previous dated line only. Years 1987, 1987, 1988, 1987
        // give three events, and WriteEvents then leaves the last of them in the 1987 row.
        if (date.GetYear() != lastYear)
            events.push_back(date);
        lastYear = date.GetYear();
    }
    if (!any) {
        error = QStringLiteral("Error: %1 holds no event lines (lines that begin with a date).").arg(reportPath);
        return false;
    }
    return true;
}

namespace {

void WriteEvents(Database& db, long termId, const std::vector<DateTime>& events)
{
    for (const DateTime& date : events) {
        // Where a year has several rows, only the one with the lowest rowid is updated; the others
        // stay as they are.
        const QVariant row = db.QueryValue(QStringLiteral("SELECT rowid FROM [vtlTermDates] WHERE [TermID] = ? AND "
                                                          "[Year] = ? ORDER BY rowid LIMIT 1"),
                                           {qlonglong(termId), date.GetYear()});
        const QString text = QString::fromStdString(date.ToDbText());
        const QString comment = QStringLiteral("Added from Event Locator");
        if (row.isNull())
            db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTermDates] ([TermID],[Year],[Date],[Comment]) "
                                         "VALUES (?,?,?,?)"),
                          {qlonglong(termId), date.GetYear(), text, comment});
        else
            db.ExecuteSQL(QStringLiteral("UPDATE [vtlTermDates] SET [Date] = ?, [Comment] = ? WHERE rowid = ?"),
                          {text, comment, row});
    }
}

} // namespace

void AddEventsToTerm(Database& db, long termId, const std::vector<DateTime>& events)
{
    Transaction trans(db);
    WriteEvents(db, termId, events);
    trans.Commit();
}

long CreateTermFromEvents(Database& db, const QString& sigStation, const DateTime& startDate, int startYear,
                          int endYear, const std::vector<DateTime>& events)
{
    Transaction trans(db);
    const long id = AddTermRow(db, sigStation, startDate, QStringLiteral("Event Locator created Term"));
    // Both end years are included. An event outside the range still gets a row, because
    // WriteEvents inserts the year it does not find.
    for (int year = startYear; year <= endYear; ++year)
        db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTermDates] ([TermID],[Year],[Date],[Comment]) "
                                     "VALUES (?,?,NULL,'')"),
                      {qlonglong(id), year});
    WriteEvents(db, id, events);
    trans.Commit();
    return id;
}
