/*
 * Compiles one holder per id, narrows the holders' working-set rows to the project's, and keeps a
 * climatology engine for the one holder on view. CompileData has to run first, because it fills
 * m_holders and sets m_pCurrent. Select then moves between holders through RebuildAnalysis, which
 * works from the raw values a holder already has, so changing station does not compile the holder
 * again.
 */
#include "batch/CQuickBatchData.h"

#include "climatology/CClimAnalysis.h"
#include "database/CVantrelSet.h"
#include "platform/feedback/ProgressSink.h"

CQuickBatchData::CQuickBatchData(Database* db, CVantrelSet* projectWorkingSet, const QStringList& ids)
    : m_ids(ids), m_pDatabase(db), m_pProjectWorkingSet(projectWorkingSet)
{
}

CQuickBatchData::~CQuickBatchData()
{
    // The engine was compiled from a pointer into a holder, so it goes before the holders do.
    m_pAnalysis.reset();
    m_holders.clear();
}

bool CQuickBatchData::CompileData(ProgressSink* progress)
{
    const auto cancelled = [progress] { return progress && progress->IsCancelled(); };
    bool failed = false;
    for (int i = 0; i < m_ids.size() && !cancelled(); ++i) {
        auto holder = std::make_unique<CQuickBatchHolder>(m_pDatabase, m_ids[i]);
        // The compile stands left of the || so that it runs even after an earlier holder failed.
        failed = !holder->CompileStation(progress) || failed;
        m_holders.push_back(std::move(holder));
        if (progress && !cancelled())
            progress->SetProgress(int(double(m_holders.size()) / double(m_ids.size()) * 100.0));
    }
    if (cancelled() || failed || m_holders.empty())
        return false;
    if (progress) {
        progress->SetText(QStringLiteral("Compiling Data..."));
        progress->SetProgress(100);
        progress->EnableCancel(false);
    }
    for (auto& holder : m_holders)
        if (holder->WorkingSet() && m_pProjectWorkingSet)
            NarrowHolderRow(*holder->WorkingSet(), *m_pProjectWorkingSet);
    m_pCurrent = m_holders.back().get();
    return RebuildAnalysis(m_pCurrent);
}

bool CQuickBatchData::RebuildAnalysis(CQuickBatchHolder* holder)
{
    m_pAnalysis.reset();
    if (!holder)
        return false;
    auto engine = std::make_unique<CClimAnalysis>(m_pDatabase);
    if (!engine->CompileQuickBatch(&holder->Raw(), false))
        return false;
    m_pAnalysis = std::move(engine);
    return true;
}

void CQuickBatchData::Select(CQuickBatchHolder* holder, int variable)
{
    if (holder && holder != m_pCurrent) {
        m_pCurrent = holder;
        RebuildAnalysis(holder);
    }
    m_nVariable = variable;
}
