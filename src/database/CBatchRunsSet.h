/*
 * Links batches to runs as pairs of ids, one pair per row, so a batch with three runs takes three
 * rows.
 */
#pragma once

#include "platform/db/Recordset.h"

// The saved runs of each batch.
#define CBATCHRUNSSET_COLUMNS(COL)     \
    COL(Long, m_batchID, "batchID", 0) \
    COL(Long, m_runID, "runID", 0)

class CBatchRunsSet : public Recordset
{
public:
    explicit CBatchRunsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CBATCHRUNSSET_COLUMNS)
};
