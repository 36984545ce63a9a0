/*
 * Gives the report outputs of one run a common view of its saved values and working set. The
 * values are read once at construction and then looked up by report and name.
 */
#include "batch/BatchRunContext.h"

#include "batch/CRunOutput.h"
#include "database/CRunSave.h"
#include "database/CVantrelSet.h"
#include "platform/db/Database.h"
#include "platform/text/CFormat.h"

#include <cstdlib>

// The working set is dereferenced here, so it must not be null. Run and set are borrowed and must
// outlive this object.
BatchRunContext::BatchRunContext(CRunOutput& run, CVantrelSet* workingSet)
    : m_run(run), m_pWorkingSet(workingSet),
      m_values(SavedReportValues::Read(*workingSet->m_pDatabase, run.m_nRunID))
{
}

Database* BatchRunContext::GetDatabase() const
{
    return m_pWorkingSet->m_pDatabase;
}

int BatchRunContext::RunID() const
{
    return m_run.m_nRunID;
}

// The fallback is shared across reports and with IntValue and DoubleValue, so the order of reads
// matters: after reading "5", a missing value also gives "5". Before any hit it is empty.
QString BatchRunContext::Value(BatchReport report, const QString& name)
{
    if (const std::optional<QString> value = m_values.Find(int(report), name))
        m_strLast = *value;
    return m_strLast;
}

int BatchRunContext::IntValue(BatchReport report, const QString& name)
{
    return std::atoi(Value(report, name).toUtf8().constData());
}

double BatchRunContext::DoubleValue(BatchReport report, const QString& name)
{
    return CAtof(Value(report, name).toUtf8().constData());
}

// Bypasses Value, so it neither uses nor changes the remembered text.
bool BatchRunContext::Switch(BatchReport report, const QString& name) const
{
    const std::optional<QString> value = m_values.Find(int(report), name);
    return value && std::atoi(value->toUtf8().constData()) != 0;
}

void BatchRunContext::RestoreClimateAndStations()
{
    if (m_bClimateRestored)
        return;
    Database* db = GetDatabase();
    Transaction trans(*db);
    CRunSave save(db);
    save.RestoreClimateOptions(RunID(), m_pWorkingSet);
    save.RestoreStations(RunID(), m_pWorkingSet);
    trans.Commit();
    // Set only after the commit, so a restore that throws is tried again on the next call.
    m_bClimateRestored = true;
}
