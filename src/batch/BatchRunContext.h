#pragma once

#include "batch/BatchReportOutputs.h"
#include "batch/SavedReportValues.h"

#include <QString>

#include <vector>

class CRunOutput;
class CVantrelSet;
class Database;

// The reports of one compiled run of a batch being produced: the run and
// its working set, the values its reports were saved with (read once), and
// its climatology options and station parameters, put back once before the
// first report that reads them.
class BatchRunContext
{
public:
    // Reads the run's saved report values on the working set's database.
    BatchRunContext(CRunOutput& run, CVantrelSet* workingSet);

    CRunOutput& Run() const { return m_run; }
    CVantrelSet* WorkingSet() const { return m_pWorkingSet; }
    Database* GetDatabase() const;
    int RunID() const;
    const std::vector<int>& ReportIDs() const { return m_values.ReportIDs(); }

    // A saved value of the report; a missing one keeps the text read last
    // in this run.
    QString Value(BatchReport report, const QString& name);
    int IntValue(BatchReport report, const QString& name);
    double DoubleValue(BatchReport report, const QString& name);
    // A saved switch of the report; a missing one is off.
    bool Switch(BatchReport report, const QString& name) const;

    // Puts the run's climatology options and station parameters back, in
    // one transaction, the first time only.
    void RestoreClimateAndStations();

private:
    CRunOutput& m_run;
    CVantrelSet* m_pWorkingSet;
    SavedReportValues m_values;
    QString m_strLast;
    bool m_bClimateRestored = false;
};
