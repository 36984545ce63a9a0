#pragma once

#include "platform/time/DateTime.h"

#include <QString>

#include <vector>

class Database;
class CVantrelSet;

// One goodness-of-fit class of a logistic model: days of neighbouring
// predicted probability.
class CFitClass
{
public:
    virtual ~CFitClass() = default;

    int m_nObserved = 0;
    double m_dExpected = 0.0;
    int m_nObservedNon = 0;
    double m_dExpectedNon = 0.0;
    double m_dProbLow = 0.0;
    double m_dProbHigh = 0.0;
    double m_dProbMean = 0.0;
    double m_dMedian = 0.0;
    double m_dValueLow = 0.0;
    double m_dValueHigh = 0.0;
};

// The result of one fire analysis over one variable: its value on every
// analysis day, fire day, large-fire day and multiple-fire day, and the
// fitted models (index 0 fire day, 1 large-fire day, 2 multiple-fire day).
class CFireStats
{
public:
    // Value lists of the given counts, all 0.0; none below 1.
    CFireStats(const QString& varName, int allDays, int fireDays, int largeFireDays, int multiFireDays,
               bool showModel, int varId);
    virtual ~CFireStats() = default;

    int m_nVarID = 0;
    int m_nDiscardedFires = 0;
    double m_dBinSize = 0.0;
    std::vector<QString> m_pStationLines;
    int m_nStationLines = 0;
    QString m_strVarName;
    QString m_strVarShortName;
    QString m_strSite;
    double m_dFilterValue = -999.0;
    int m_bReversed = 0;
    int m_nCauseType = 0;
    int m_nCauseMask = 0;
    DateTime m_startDate;
    DateTime m_endDate;
    int m_nMFDFires = 0;
    int m_nLFAcres = 0;
    double m_dCoef[3][2] = {};
    double m_dDevianceP[3] = {};
    double m_dDeviance[3] = {};
    int m_nAllDays = 0;
    int m_nFireDays = 0;
    int m_nLargeFireDays = 0;
    int m_nMultiFireDays = 0;
    int m_nMissingCreated = 0;
    std::vector<double> m_pAllDays;
    std::vector<double> m_pFireDays;
    std::vector<double> m_pLargeFireDays;
    std::vector<double> m_pMultiFireDays;
    double m_dRLSquared[3] = {};
    double m_dChiSquare[3] = {};
    double m_dChiSquareP[3] = {};
    double m_dProbMin[3] = {};
    double m_dProbMax[3] = {};
    QString m_strModel;
    DateTime m_runTime;
    bool m_bShowModel = false;
    int m_nClasses[3] = {};
    std::vector<CFitClass> m_pClasses[3];
    Database* m_pDatabase = nullptr;      // not owned
    CVantrelSet* m_pWorkingSet = nullptr; // not owned
    bool m_bConditional = false;
    // All-days values the bar graph left out: at or below the filter value,
    // or at or above it when reversed.
    int m_nFilteredCount = 0;
};
