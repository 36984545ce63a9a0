#pragma once

#include "platform/db/Recordset.h"

// The saved runs, one row per run. Time stamps are local time as
// "%Y/%m/%d-%H:%M:%S"; BatchInc marks a run chosen for a new batch.
#define CRUNSSET_COLUMNS(COL)                                                                      \
    COL(Long, m_runID, "runID", 0)                                                                 \
    COL(Text, m_CreatedOn, "CreatedOn", "")                                                        \
    COL(Text, m_LastRun, "LastRun", "")                                                            \
    COL(Text, m_Description, "Description", "")                                                    \
    COL(Long, m_BatchInc, "BatchInc", 0)

class CRunsSet : public Recordset
{
public:
    explicit CRunsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CRUNSSET_COLUMNS)
};
