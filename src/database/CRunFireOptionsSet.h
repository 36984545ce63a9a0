#pragma once

#include "database/CFireOptionsSet.h"
#include "platform/db/Recordset.h"

// The fire analysis options table as it was when a run was saved, one row
// per SIG or station. The Conditional column that the open adds is not bound
// here: older tables lack it.
#define CRUNFIREOPTIONSSET_COLUMNS(COL)                                                            \
    COL(Long, m_runID, "runID", 0)                                                                 \
    COL(Text, m_SIG_Station, "SIG_Station", "")                                                    \
    CFIREOPTIONSSET_OPTIONS_COLUMNS(COL)

class CRunFireOptionsSet : public Recordset
{
public:
    explicit CRunFireOptionsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CRUNFIREOPTIONSSET_COLUMNS)
};
