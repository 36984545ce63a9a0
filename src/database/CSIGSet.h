#pragma once

#include "platform/db/Recordset.h"

// Special interest groups: named groups of stations, weighted or not.
#define CSIGSET_COLUMNS(COL)                    \
    COL(Text, m_SIG, "SIG", "")                 \
    COL(Text, m_DESCRIPTION, "DESCRIPTION", "") \
    COL(Bool, m_WEIGHTED, "WEIGHTED", 0)

class CSIGSet : public Recordset
{
public:
    explicit CSIGSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CSIGSET_COLUMNS)
};
