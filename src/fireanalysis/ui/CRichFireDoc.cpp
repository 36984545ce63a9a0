/*
 * Keeps a run's statistics next to its report and serves the commands that reuse them: decision
 * points, the candidates list and the large fire distribution file. The statistics belong to the
 * document until they are handed over, which m_bOwnsStats records.
 */
#include "fireanalysis/ui/CRichFireDoc.h"

#include "database/CVantrelSet.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireStatsOutputs.h"
#include "fireanalysis/ui/CandidatesWindows.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "output/TextReport.h"
#include "platform/db/DbException.h"

CRichFireDoc::CRichFireDoc()
{
    OnCommand(32845, [this] { OnViewDecisionPoints(); });
    OnCommand(32943, [this] { OnAddToCandidates(); });
    OnCommand(32971, [this] { OnViewLargeFireDistFile(); });
}

CRichFireDoc::~CRichFireDoc()
{
    if (m_bOwnsStats)
        delete m_pStats;
}

Database* CRichFireDoc::GetProjectDatabase() const
{
    return m_pWorkingSet ? m_pWorkingSet->m_pDatabase : nullptr;
}

// Ignores a call that arrives while the document is already closing, so the discards file is
// removed once, before the base class closes the document.
void CRichFireDoc::OnCloseDocument()
{
    if (IsClosing())
        return;
    m_discards.Remove();
    CRichDoc::OnCloseDocument();
}

void CRichFireDoc::OnViewDecisionPoints()
{
    // Ownership must be given up before the close below, or the destructor would delete statistics
    // that the new window still uses.
    if (m_pStats && OpenDecisionPoints(m_pStats))
        m_bOwnsStats = false;
    OnCloseDocument();
}

void CRichFireDoc::OnAddToCandidates()
{
    if (!m_pStats || !m_pWorkingSet)
        return;
    try {
        AddFireAnalysisCandidate(*m_pStats, m_pWorkingSet);
        CandidateAdded(m_pWorkingSet->m_pDatabase);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CRichFireDoc::OnViewLargeFireDistFile()
{
    if (!m_pStats)
        return;
    const QString path = WriteLargeFireDistFile(*m_pStats, m_pLargeFireDayCounts);
    if (!path.isEmpty())
        OpenTextReport(path, m_pStats->m_strSite + QStringLiteral(" - FDist File"), true,
                       QStringLiteral("fire-analysis.html#fdist"));
}
