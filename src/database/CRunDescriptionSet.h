#pragma once

#include "database/CVantrelSet.h"
#include "platform/db/Recordset.h"

// The working set of each saved run: the vtlDescription row as it was,
// with [SIG/Station] kept as SIG_Station. Use78 starts FALSE here.
#define CRUNDESCRIPTIONSET_COLUMNS(COL)                                                            \
    COL(Long, m_runID, "runID", 0)                                                                 \
    COL(Text, m_Description, "Description", "")                                                    \
    COL(Text, m_SIG_Station, "SIG_Station", "")                                                    \
    CVANTRELSET_PERIOD_COLUMNS(COL)                                                                \
    COL(Bool, m_Use78, "Use78", 0)                                                                 \
    COL(Bool, m_Use88, "Use88", 0)                                                                 \
    COL(Bool, m_UseCanadian, "UseCanadian", 0)

class CRunDescriptionSet : public Recordset
{
public:
    explicit CRunDescriptionSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CRUNDESCRIPTIONSET_COLUMNS)
};
