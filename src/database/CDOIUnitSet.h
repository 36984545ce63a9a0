#pragma once

#include "platform/db/Recordset.h"

// WFMI unit codes of DOI files and their place in the fire hierarchy.
#define CDOIUNITSET_COLUMNS(COL)           \
    COL(Long, m_UnitID, "UnitID", 0)       \
    COL(Long, m_RegionID, "RegionID", 0)   \
    COL(Long, m_AgencyID, "AgencyID", 0)   \
    COL(Long, m_SubunitID, "SubunitID", 0) \
    COL(Text, m_WFMIcode, "WFMIcode", "")

class CDOIUnitSet : public Recordset
{
public:
    explicit CDOIUnitSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CDOIUNITSET_COLUMNS)
};
