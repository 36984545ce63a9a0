#pragma once

#include "platform/time/DateTime.h"

#include <QString>

#include <vector>

class Database;

// Event report lines ("MM/DD/YYYY ..." at the start of a line) as term dates.

// The first event of each run of one year's events, in file order. False
// with a message when the file cannot be read or holds no event line.
bool ReadTermEvents(const QString& reportPath, std::vector<DateTime>& events, QString& error);

// Writes the events into the term's date rows: each year's row (added when
// missing) gets the event date and the comment "Added from Event Locator".
// One transaction. Database errors throw DbException.
void AddEventsToTerm(Database& db, long termId, const std::vector<DateTime>& events);

// A new term of the SIG or station for the events: start date from the
// working set's annual filter, the comment "Event Locator created Term", one
// date row per year of the working set, then the events. One transaction;
// returns the new TermID.
long CreateTermFromEvents(Database& db, const QString& sigStation, const DateTime& startDate, int startYear,
                          int endYear, const std::vector<DateTime>& events);
