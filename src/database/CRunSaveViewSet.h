#pragma once

#include "platform/db/Recordset.h"

// Saved runs with their working sets, for the run lists: read-only. Callers
// open it with their own join of vtlRuns and vtlRunDescription on runID
// ("SELECT * FROM vtlRuns, vtlRunDescription WHERE ..."); the fields take the
// result columns by position, vtlRuns' five first. The Use flags are numbers.
#define CRUNSAVEVIEWSET_COLUMNS(COL)                                                               \
    COL(Long, m_runID, "[vtlRuns].[runID]", 0)                                                     \
    COL(Text, m_CreatedOn, "[vtlRuns].[CreatedOn]", "")                                            \
    COL(Text, m_LastRun, "[vtlRuns].[LastRun]", "")                                                \
    COL(Text, m_RunDescription, "[vtlRuns].[Description]", "")                                     \
    COL(Long, m_BatchInc, "[vtlRuns].[BatchInc]", 0)                                               \
    COL(Long, m_descRunID, "[vtlRunDescription].[runID]", 0)                                       \
    COL(Text, m_Description, "[vtlRunDescription].[Description]", "")                              \
    COL(Text, m_SIG_Station, "[vtlRunDescription].[SIG_Station]", "")                              \
    COL(Long, m_StartYear, "[vtlRunDescription].[StartYear]", 0)                                   \
    COL(Long, m_EndYear, "[vtlRunDescription].[EndYear]", 0)                                       \
    COL(Text, m_StartMonth, "[vtlRunDescription].[StartMonth]", "")                                \
    COL(Text, m_EndMonth, "[vtlRunDescription].[EndMonth]", "")                                    \
    COL(Long, m_StartDay, "[vtlRunDescription].[StartDay]", 0)                                     \
    COL(Long, m_EndDay, "[vtlRunDescription].[EndDay]", 0)                                         \
    COL(Text, m_PeriodLength, "[vtlRunDescription].[PeriodLength]", "")                            \
    COL(Long, m_Use78, "[vtlRunDescription].[Use78]", 0)                                           \
    COL(Long, m_Use88, "[vtlRunDescription].[Use88]", 0)                                           \
    COL(Long, m_UseCanadian, "[vtlRunDescription].[UseCanadian]", 0)

class CRunSaveViewSet : public Recordset
{
public:
    explicit CRunSaveViewSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CRUNSAVEVIEWSET_COLUMNS)
};
