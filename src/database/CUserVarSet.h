#pragma once

#include "platform/db/Recordset.h"

// User variable definitions. UserVarID names the value column "[n]" of
// vtlUserVals; VarID is the variable's id in the climatology lists.
#define CUSERVARSET_COLUMNS(COL)                   \
    COL(Byte, m_VarID, "VarID", 0)                 \
    COL(Byte, m_UserVarID, "UserVarID", 0)         \
    COL(Text, m_VariableName, "Variable Name", "") \
    COL(Text, m_Abbrev, "Abbrev", "")              \
    COL(Long, m_Decimals, "Decimals", 0)

class CUserVarSet : public Recordset
{
public:
    explicit CUserVarSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CUSERVARSET_COLUMNS)
};
