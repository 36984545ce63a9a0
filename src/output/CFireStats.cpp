/*
 * Sets up an analysis result: the four day counts are kept as passed, and each one that is at
 * least 1 gets a zero-filled list of that length.
 */
#include "output/CFireStats.h"

CFireStats::CFireStats(const QString& varName, int allDays, int fireDays, int largeFireDays, int multiFireDays,
                       bool showModel, int varId)
    : m_nVarID(varId),
      m_strVarName(varName),
      m_nAllDays(allDays),
      m_nFireDays(fireDays),
      m_nLargeFireDays(largeFireDays),
      m_nMultiFireDays(multiFireDays),
      m_bShowModel(showModel)
{
    auto allocate = [](std::vector<double>& list, int count) {
        // Tested before the cast, since a negative count turned into size_t would ask for an
        // enormous list.
        if (count >= 1) {
            list.assign(size_t(count), 0.0);
        }
    };
    allocate(m_pAllDays, allDays);
    allocate(m_pFireDays, fireDays);
    allocate(m_pLargeFireDays, largeFireDays);
    allocate(m_pMultiFireDays, multiFireDays);
}
