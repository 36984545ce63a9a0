#pragma once

#include "platform/db/Recordset.h"

// The position (Rank) of each weather field in the import file.
#define CGENERICWXFIELDSSET_COLUMNS(COL) \
    COL(Long, m_FieldNum, "FieldNum", 0) \
    COL(Long, m_Rank, "Rank", 0)

class CGenericWxFieldsSet : public Recordset
{
public:
    explicit CGenericWxFieldsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CGENERICWXFIELDSSET_COLUMNS)
};
