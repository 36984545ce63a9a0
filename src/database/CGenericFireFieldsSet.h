#pragma once

#include "platform/db/Recordset.h"

// Per agency, the position (Rank) of each fire field in the import file.
#define CGENERICFIREFIELDSSET_COLUMNS(COL) \
    COL(Long, m_AgencyID, "AgencyID", 0)   \
    COL(Long, m_FieldNum, "FieldNum", 0)   \
    COL(Long, m_Rank, "Rank", 0)

class CGenericFireFieldsSet : public Recordset
{
public:
    explicit CGenericFireFieldsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CGENERICFIREFIELDSSET_COLUMNS)
};
