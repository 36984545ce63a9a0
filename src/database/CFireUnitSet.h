/*
 * Gives each unit its name and parent RegionID. The agency is not on the row and has to be reached
 * through the region.
 */
#pragma once

#include "platform/db/Recordset.h"

// Units of the fire hierarchy, below their region.
#define CFIREUNITSET_COLUMNS(COL)        \
    COL(Long, m_UnitID, "UnitID", 0)     \
    COL(Long, m_RegionID, "RegionID", 0) \
    COL(Text, m_Name, "Name", "")

class CFireUnitSet : public Recordset
{
public:
    explicit CFireUnitSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CFIREUNITSET_COLUMNS)
};
