#pragma once

#include "platform/db/Recordset.h"

// Fire reporting agencies; Permanent marks those of the master database.
#define CFIREAGENCYSET_COLUMNS(COL)        \
    COL(Long, m_AgencyID, "AgencyID", 0)   \
    COL(Text, m_Name, "Name", "")          \
    COL(Bool, m_Permanent, "Permanent", 0)

class CFireAgencySet : public Recordset
{
public:
    explicit CFireAgencySet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CFIREAGENCYSET_COLUMNS)
};
