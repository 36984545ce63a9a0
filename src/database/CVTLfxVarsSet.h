/*
 * Lists the chosen output variables one id per row, so choosing several variables takes several
 * rows.
 */
#pragma once

#include "platform/db/Recordset.h"

// Variables shown among the projection's output columns.
#define CVTLFXVARSSET_COLUMNS(COL) \
    COL(Long, m_VarID, "VarID", 1)

class CVTLfxVarsSet : public Recordset
{
public:
    explicit CVTLfxVarsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CVTLFXVARSSET_COLUMNS)
};
