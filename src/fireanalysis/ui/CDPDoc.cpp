/*
 * Frees the statistics with the document and finds its database through them.
 */
#include "fireanalysis/ui/CDPDoc.h"

#include "fireanalysis/CFireStats.h"

CDPDoc::CDPDoc() = default;

CDPDoc::~CDPDoc()
{
    delete m_pStats;
}

Database* CDPDoc::GetProjectDatabase() const
{
    return m_pStats ? m_pStats->m_pDatabase : nullptr;
}
