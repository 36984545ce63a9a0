/*
 * Hands out the working set's database connection, or null without a set.
 */
#include "climatology/ui/CClimDoc.h"

#include "database/CVantrelSet.h"

Database* CClimDoc::GetProjectDatabase() const
{
    return m_pSet ? m_pSet->m_pDatabase : nullptr;
}
