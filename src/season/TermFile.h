#pragma once

#include "platform/time/DateTime.h"

#include <QByteArray>
#include <QString>

#include <vector>

class Database;

// Term files (.trm): quoted text lines holding a term's name, comment, start
// day, two coefficients and its dated years.

// The first line; the reader compares its first 24 characters without
// regard to case.
inline constexpr char kTermFileHeader[] = "\"Term\",\"\",\"Version 6.00\"";

struct TermFileRow
{
    int year = 0;
    DateTime date;
    QString comment;
};

struct TermFileData
{
    QString name;
    QString comment;
    int startMonth = 1;
    int startDay = 1;
    double coeff1 = 0.0;
    double coeff2 = 0.0;
    std::vector<TermFileRow> rows;
};

// Reads a term file's bytes. False with a message naming the line when the
// file is not a term file, ends early or holds a line that does not read.
bool ParseTermFile(const QByteArray& bytes, TermFileData& data, QString& error);

// Stores a term read from a file as a new term of the SIG or station, with
// its dates and the default key probabilities, all in one transaction.
// Returns the new TermID. Database errors throw DbException.
long StoreImportedTerm(Database& db, const TermFileData& data, const QString& sigStation);

// The text of a term's file; false with a message when there is no such term.
// *dateLines gets the number of date lines.
bool BuildTermFileText(Database& db, long termId, QByteArray& text, long* dateLines, QString& error);
