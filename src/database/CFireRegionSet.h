/*
 * Gives each region its name and the AgencyID of its parent, the upward link that places it in the
 * fire hierarchy.
 */
#pragma once

#include "platform/db/Recordset.h"

// Regions of the fire hierarchy, below their agency.
#define CFIREREGIONSET_COLUMNS(COL)      \
    COL(Long, m_RegionID, "RegionID", 0) \
    COL(Long, m_AgencyID, "AgencyID", 0) \
    COL(Text, m_Name, "Name", "")

class CFireRegionSet : public Recordset
{
public:
    explicit CFireRegionSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CFIREREGIONSET_COLUMNS)
};
