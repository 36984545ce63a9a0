#pragma once

// What the daily and hourly event locator dialogs do besides showing their
// grid: checking the criteria rows, storing and reading them, saving the
// run and running the search. Both dialogs share it; the hourly one counts
// hours, calls category 4 "Hourly" and saves no run.

#include "climatology/EventLocator.h"

#include <QString>
#include <QStringList>

#include <vector>

class CVantrelSet;
class Database;

enum class EventKind { Daily, Hourly };

// One grid row as its cells read.
struct EventGridRow
{
    QString op;       // "AND", "OR"; ignored on the first row
    QString variable; // [Variable Name]
    QString category; // "Sum", "Avg", "Min", "Max", "Daily"/"Hourly"
    QString valOp;    // "=", "<=", ">=", "<", ">"
    QString value;    // a number; empty reads 0
    QString valType;  // "Value", "Percentile"
};

// One stored criteria row (vtlDailyEvents, vtlHourlyEvents).
struct StoredEventRow
{
    long row = 0;
    long category = 0;
    long rowOp = 0; // row 0: the period length
    long valOp = 0;
    long valType = 0;
    double value = 0.0;
    long varID = 0; // VarID - 1
    QString varString;
};

// The project's default criteria rows are stored under this key.
extern const QString kDefaultEventKey;

// 366 days or 1000 hours.
int MaxEventPeriod(EventKind kind);
// Why a typed period length is refused: the reader's words when it is not
// one whole number, else "Please enter an integer between 1 and <max>."
// when it is out of range or empty.
QString CheckEventPeriod(EventKind kind, const QString& text, int& period);

// The category's grid text and code: 0 Avg, 1 Sum, 2 Max, 3 Min, 4 Daily or
// Hourly.
QString EventCategoryText(EventKind kind, long code);
extern const char* const kEventOperators[5]; // by ValOp code

// The checked criteria of a grid: a message naming every field missing or
// wrong, row by row, in error; else one criterion per row and the rows'
// short variable names.
struct EventCheck
{
    std::vector<EventCriterion> criteria;
    QStringList shortNames;
    QString error;
};
EventCheck CheckEventRows(Database* db, EventKind kind, const std::vector<EventGridRow>& rows, int period);

// The cells a row added to the grid starts with.
EventGridRow NewEventGridRow();

// The grid row of a stored row (the first row's operator empty).
EventGridRow GridRowOf(EventKind kind, const StoredEventRow& stored, bool first);

// The stored rows of a SIG or station (or kDefaultEventKey), by [Row].
std::vector<StoredEventRow> ReadEventRows(Database* db, EventKind kind, const QString& sigStation);
// Replaces the stored rows of a SIG or station in one transaction; row 0's
// RowOp is the period length.
void StoreEventRows(Database* db, EventKind kind, const QString& sigStation,
                    const std::vector<EventCriterion>& criteria, int period);

// The daily run: saves the run when run saving is on, compiles the working
// set (its period length reads "1" while it does and is put back on every
// path), searches and stores the criteria. True when the report was made.
bool RunDailyEvents(CVantrelSet* ws, std::vector<EventCriterion>& criteria, const QStringList& shortNames,
                    const std::vector<EventGridRow>& rows, int period);
// The hourly run: queries the station's hours, searches and stores the
// criteria. True when the report was made.
bool RunHourlyEvents(CVantrelSet* ws, std::vector<EventCriterion>& criteria, int period);
