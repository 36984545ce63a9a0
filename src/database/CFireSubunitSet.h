/*
 * Gives each subunit its name and parent UnitID. A row holds no region or agency, so those have to
 * be reached through the unit.
 */
#pragma once

#include "platform/db/Recordset.h"

// Subunits of the fire hierarchy, below their unit.
#define CFIRESUBUNITSET_COLUMNS(COL)       \
    COL(Long, m_SubunitID, "SubunitID", 0) \
    COL(Long, m_UnitID, "UnitID", 0)       \
    COL(Text, m_Name, "Name", "")

class CFireSubunitSet : public Recordset
{
public:
    explicit CFireSubunitSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CFIRESUBUNITSET_COLUMNS)
};
