#pragma once

#include <QString>

#include <vector>

class CVantrelSet;
class Database;

// Fire occurrence counts of the fire reporting units associated with one
// key, over the fires a discovery-date filter selects: fires and acres by
// year, fires by month, size class and cause class, fire-days by their
// number of fires, and the fire size at each percentile.
class CFireSummary
{
public:
    CFireSummary() = default;
    virtual ~CFireSummary() = default;

    // The working set's associations over its years and annual window.
    int Run(Database* db, CVantrelSet* workingSet);
    // 0 computed; 1 no association has the key; 2 no fire matches.
    int Compute(Database* db, QString sigStation, QString filter);

    // Size class 0..6 (A..G) of an acreage.
    static int SizeClass(double acres);

    int m_nAssociations = 0;
    std::vector<QString> m_pAssociationNames;
    int m_nFirstYear = 0;
    int m_nYears = 0;
    std::vector<double> m_pAcres; // by year index, then the total
    std::vector<int> m_pFires;    // by year index, then the total
    int m_nMonthFires[13] = {};
    int m_nMonthLightning[13] = {};
    int m_nSizeClass[8] = {};
    int m_nCauseClass[10] = {}; // classes 1 to 9, then their total
    // Fires outside the classes 1 to 9: without a cause, or of another code.
    int m_nOtherCauses = 0;
    int m_nFiresPerDay[10] = {};
    int m_nFireDays = 0;
    CVantrelSet* m_pWorkingSet = nullptr;
    Database* m_pDatabase = nullptr;
    double m_dSizePercentile[100] = {};
};
