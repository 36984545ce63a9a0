#pragma once

#include "platform/time/DateTime.h"

#include <QString>

#include <vector>

class Database;

// Stored terms: vtlTerm rows, their vtlTermDates rows and their key
// probabilities in vtlTermPercentiles (TermID -1 holds the defaults).
// Database errors throw DbException.

// For distinct ids above 0, the lowest one not in use (ids 1, 2, 4 give 3;
// none gives 1). Ids below 1 or repeated ones push it higher ({-1, 0, 1}
// gives 4), never onto an id in use; stored terms number from 1 anyway.
long GetNextTermID(Database& db);
// Copies a term, its dates and its key probabilities under a new id, in one
// transaction; the coefficients are not copied. Returns the new id.
long CopyTerm(Database& db, long termId);
// Gives a term the default key probabilities when it has none.
void InitTermPercentiles(Database& db, long termId);
void DeleteTermPercentiles(Database& db, long termId);
// A term, its dates and its key probabilities, in one transaction.
void DeleteTerm(Database& db, long termId);
// A new vtlTerm row with the given SIG/Station, start date and comment, an
// empty name and no coefficients; returns its id. The caller holds the
// transaction when more is written with it.
long AddTermRow(Database& db, const QString& sigStation, const DateTime& startDate,
                const QString& comment = QString());
// The term list's New: a term of the SIG or station starting January 1,
// 1985, with the default key probabilities, in one transaction.
long CreateTerm(Database& db, const QString& sigStation);

// One row of a term's dates list.
struct TermDatesData
{
    int year = 0;
    DateTime date; // null when the row has no date
    QString comment;
};

// Writes a term's name, comment and start date (with the fit's three
// coefficients when given) and replaces its dates by rows, in one
// transaction. False, with nothing written, when no term has the id.
bool StoreTermDates(Database& db, long termId, const QString& name, const QString& comment,
                    const DateTime& startDate, const std::vector<TermDatesData>& rows,
                    const double* coeffs = nullptr);

// The key probabilities of a term (-1: the defaults), in stored order or
// sorted.
std::vector<double> ReadTermPercentiles(Database& db, long termId, bool sorted);
// Replaces the key probabilities of a term (-1: the defaults), in one
// transaction.
void StoreTermPercentiles(Database& db, long termId, const std::vector<double>& values);

// Column widths of the term tables.
constexpr int kTermNameWidth = 40;
constexpr int kTermCommentWidth = 6400;
constexpr int kTermDateCommentWidth = 150;
