/*
 * Describes a station type row as a number with its text, both declared from the column list that
 * the definition also uses.
 */
#pragma once

#include "platform/db/Recordset.h"

// Weather station types.
#define CSTNTYPESET_COLUMNS(COL)            \
    COL(Long, m_StnType, "StnType", 0)      \
    COL(Text, m_TypeDescr, "TypeDescr", "")

class CStnTypeSet : public Recordset
{
public:
    explicit CStnTypeSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CSTNTYPESET_COLUMNS)
};
