/*
 * Describes each batch by its id, two time stamps and a description. Both CreatedOn and LastRun
 * are bound as text, not as Date columns.
 */
#pragma once

#include "platform/db/Recordset.h"

// Batches of saved runs.
#define CBATCHSET_COLUMNS(COL)                  \
    COL(Long, m_batchID, "batchID", 0)          \
    COL(Text, m_CreatedOn, "CreatedOn", "")     \
    COL(Text, m_LastRun, "LastRun", "")         \
    COL(Text, m_Description, "Description", "")

class CBatchSet : public Recordset
{
public:
    explicit CBatchSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CBATCHSET_COLUMNS)
};
