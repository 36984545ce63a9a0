#pragma once

#include "platform/time/DateTime.h"

#include <QString>

#include <vector>

class CTermDatesSet;
class Database;
class CTermsSet;

// Waiting time of a term date: days from the start day (0) to the date's
// day of the year, counted across the year end (0..365).
int TermWaitingDays(const DateTime& date, const DateTime& start);

// The term of one run: its row, its dated years with their waiting times and
// its key probabilities. Filled once by Load; the report and the graph read it.
class CTermAnalysis
{
public:
    // Fills the object from the current row of terms and from every row of
    // dates (the term's date rows, in Year order). False when no row has a
    // date; then only the term's own fields are set.
    bool Load(CTermsSet& terms, CTermDatesSet& dates);

    // The report text.
    QString BuildTermReport() const;
    // Writes the report into a new temporary report file in the folder of
    // db's project and returns its path; empty, after telling the user the
    // folder or file and the reason, when none could be written.
    QString WriteTermReport(const Database* db) const;

    QString m_strTitle;
    long m_nTermID = 0;
    double m_dAlpha = 1.0;
    double m_dBeta = 1.0;
    double m_dRSquared = 0.0;
    DateTime m_StartDate;
    QString m_strName;
    QString m_strComment;
    int m_nDates = 0;
    std::vector<int> m_pYears;      // Year of each dated row, in the order read
    std::vector<DateTime> m_pDates; // its date
    std::vector<int> m_pDays;       // waiting times, ascending
    int m_nPercentiles = 0;
    std::vector<double> m_pPercentiles; // ascending
    std::vector<QString> m_pComments;   // parallel to m_pYears
    QString m_strStamp;
};

// Frees a term object; the term window's document calls it when it closes.
void DeleteTermObject(CTermAnalysis* term);
