#pragma once

class Database;

// Term tables. Each creator runs its steps under one guard: a database error
// is shown and the result is false.

// vtlTerm, empty.
bool CreateTermTable(Database& db);
// vtlTermDates, empty.
bool CreateTermDatesTable(Database& db);
// vtlTermPercentiles with the default key probabilities under TermID -1.
bool CreateTermPercentilesTable(Database& db);
