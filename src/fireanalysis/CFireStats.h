#pragma once

#include "output/FireDayData.h"

#include <QString>

#include <vector>

class CLogit;
class CSIGStationSet;
class CVantrelSet;
class Database;

// One goodness-of-fit class of a logistic model: days of neighbouring
// predicted probability.
class CFitClass
{
public:
    virtual ~CFitClass() = default;

    // The class's chi-square contribution; 0 when an expected count is 0.
    double ChiSquare() const;
    // Appends the class's table row; returns the contribution (0 for "NA").
    double WriteRow(QString& out, bool wholeNumbers) const;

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
// fitted models (index 0 fire day, 1 large-fire day, 2 multiple-fire day)
// with their goodness of fit. The graph members live in FireDayData.
class CFireStats : public FireDayData
{
public:
    // Value lists of the given counts, all 0.0; none below 1.
    CFireStats(const QString& varName, int allDays, int fireDays, int largeFireDays, int multiFireDays,
               bool showModel, int varId);
    virtual ~CFireStats() = default;

    // Fills the value lists, the classes and goodness of fit of each model
    // (when logistic), and the station lines, site and model text. The
    // flag and value arrays hold allDays (fire) and seriesDays (large,
    // multiple) entries; fits may be null when not logistic.
    void Compute(CVantrelSet* workingSet, bool logistic, bool conditional, int allDays, int seriesDays,
                 const double* fireFlags, const double* fireValues, const double* largeFlags,
                 const double* largeValues, const double* multiFlags, const double* multiValues,
                 const CLogit* fireFit, const CLogit* largeFit, const CLogit* multiFit);

    // The percentiles report in a new temporary report file; its path, or
    // empty (after a message) when no file could be made.
    QString WritePercentilesReport();
    // The fires analysis report in a new temporary report file; the path
    // goes to path and is returned (empty after a message on failure).
    QString WriteAnalysisHeader(QString& path, bool nelson, bool halfNelson);
    // Appends the logistic report of model 1, 2 or 3.
    void WriteLogisticReport(QString& out, int model, bool conditional, bool wholeNumbers) const;
    // The model text of a station catalogue row (empty unless m_bShowModel).
    QString GetModelString(const CSIGStationSet& station) const;

    // The texts of the two reports (the writers put them into files).
    QString PercentilesReportText();
    QString AnalysisReportText(bool nelson, bool halfNelson) const;
    // The percentile rows alone, for the given delimiter.
    QString PercentilesTable(long delimiter) const;

    // The fit of the model failed (status 1 to 7) or was not made.
    bool FitFailed(int model) const { return model >= 0 && model < 3 && m_nFitStatus[model] != 0; }

    int m_nDiscardedFires = 0;
    std::vector<QString> m_pStationLines;
    int m_nStationLines = 0;
    QString m_strVarShortName;
    double m_dCoef[3][2] = {};
    double m_dDevianceP[3] = {};
    double m_dDeviance[3] = {};
    int m_nAllDays = 0;
    int m_nFireDays = 0;
    int m_nLargeFireDays = 0;
    int m_nMultiFireDays = 0;
    int m_nMissingCreated = 0;
    double m_dRLSquared[3] = {};
    // R(L)-squared of the model could be formed: its deviances differ.
    bool m_bRLSquared[3] = {};
    double m_dChiSquare[3] = {};
    double m_dChiSquareP[3] = {};
    double m_dProbMin[3] = {};
    double m_dProbMax[3] = {};
    bool m_bShowModel = false;
    int m_nClasses[3] = {};
    std::vector<CFitClass> m_pClasses[3];
    Database* m_pDatabase = nullptr;      // not owned
    CVantrelSet* m_pWorkingSet = nullptr; // not owned
    bool m_bConditional = false;
    // Status of each model's fit: 0 fitted, 1 to 7 the solver's failure,
    // -1 no fit made.
    int m_nFitStatus[3] = {-1, -1, -1};

private:
    void BuildClasses(int model, int n, const double* values, const double* flags);
    void GoodnessOfFit(int model);
    void ReadStations(CVantrelSet* workingSet);
};
