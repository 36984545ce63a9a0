#pragma once

#include "database/CFireAssocSet.h"
#include "platform/db/Recordset.h"

// The fire association table as it was when a run was saved, one row per
// association row. Ids below the chosen level stay null, as in the source.
#define CRUNFIREASSOCSET_COLUMNS(COL)                                                              \
    COL(Long, m_runID, "runID", 0)                                                                 \
    COL(Text, m_SIG_Station, "SIG_Station", "")                                                    \
    CFIREASSOCSET_ID_COLUMNS(COL)

class CRunFireAssocSet : public Recordset
{
public:
    explicit CRunFireAssocSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CRUNFIREASSOCSET_COLUMNS)
};
