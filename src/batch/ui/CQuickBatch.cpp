/*
 * Holds the compiled batch data and the fire results for the holder being viewed. Setup must come
 * first, as the other steps use the data it creates. Selecting drops the old fire results,
 * rebuilds the engine if the holder changed, then has the frame show its tab; the two Run methods
 * build the results again for the current holder.
 */
#include "batch/ui/CQuickBatch.h"

#include "batch/QuickBatchOutput.h"
#include "batch/ui/CBatchOutputFrame.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/CFireSummary.h"
#include "output/ui/COverlayDialog.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"

// Defined here because the unique_ptr members need the complete types that the header only
// declares.
CQuickBatch::CQuickBatch() = default;

CQuickBatch::~CQuickBatch()
{
    WaitCursor wait;
    m_pFireStats.reset();
    m_pFireSummary.reset();
    try {
        // Released after the fire results computed from it. The exception is caught because one
        // leaving a destructor would end the program.
        m_pData.reset(); // every holder's working-set row goes
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

bool CQuickBatch::OnNewDocument()
{
    if (!Document::OnNewDocument())
        return false;
    SetTitle(QStringLiteral("Interactive Batch"));
    return true;
}

void CQuickBatch::Setup(Database* db, CVantrelSet* projectWorkingSet, const QStringList& ids)
{
    m_pDatabase = db;
    m_pData = std::make_unique<CQuickBatchData>(db, projectWorkingSet, ids);
}

void CQuickBatch::RebuildAnalysis(CQuickBatchHolder* holder)
{
    // An overlay dialog on the old engine goes with it.
    if (m_pData->m_pAnalysis && m_pFrame)
        for (COverlayDialog* dialog : m_pFrame->findChildren<COverlayDialog*>())
            delete dialog;
    m_pFireStats.reset();
    m_pFireSummary.reset();
    m_pData->RebuildAnalysis(holder);
}

void CQuickBatch::Select(CQuickBatchHolder* holder, int variable)
{
    m_pFireStats.reset();
    m_pFireSummary.reset();
    // A null or unchanged holder keeps the engine, so changing only the variable avoids a rebuild.
    if (holder && holder != m_pData->m_pCurrent) {
        m_pData->m_pCurrent = holder;
        RebuildAnalysis(holder);
    }
    m_pData->m_nVariable = variable;
    if (m_pFrame)
        m_pFrame->ShowTab(m_pData->m_nTab);
}

void CQuickBatch::RunFiresAnalysis()
{
    m_pFireStats.reset();
    CQuickBatchHolder* holder = m_pData->m_pCurrent;
    if (!m_pData->m_pAnalysis || !holder || !holder->WorkingSet())
        return;
    // Showing a tab reads only.
    m_pFireStats =
        RunQuickBatchFires(*m_pDatabase, *m_pData->m_pAnalysis, *holder->WorkingSet(), m_pData->m_nVariable);
}

void CQuickBatch::RunFireSummary()
{
    m_pFireSummary.reset();
    CQuickBatchHolder* holder = m_pData->m_pCurrent;
    if (!holder || !holder->WorkingSet())
        return;
    auto summary = std::make_unique<CFireSummary>();
    summary->Run(m_pDatabase, holder->WorkingSet());
    // With no years counted the pointer stays null, which tells callers there is nothing to show.
    if (summary->m_nYears >= 1)
        m_pFireSummary = std::move(summary);
}

QString NoFireSummaryText(const QString& site)
{
    return QStringLiteral("No fires to summarize: %1 has no associated fires within the working set's data "
                          "years and annual filter.\n\n"
                          "Import fires under Data > Import and associate them with the station or SIG under "
                          "Fires > Associations.")
        .arg(site.isEmpty() ? QStringLiteral("the chosen SIG/Station") : site);
}
