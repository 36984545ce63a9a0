/*
 * Gives each county its id and name, and repeats the state on every row as both text and number,
 * so neither form needs a second lookup.
 */
#pragma once

#include "platform/db/Recordset.h"

// Counties of each state.
#define CCOUNTYSET_COLUMNS(COL)               \
    COL(Text, m_State, "State", "")           \
    COL(Long, m_CountyID, "CountyID", 0)      \
    COL(Text, m_CountyName, "CountyName", "") \
    COL(Long, m_StateCode, "StateCode", 0)

class CCountySet : public Recordset
{
public:
    explicit CCountySet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CCOUNTYSET_COLUMNS)
};
