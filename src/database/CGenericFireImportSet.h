/*
 * Remembers how an agency's fire file is to be read: delimiter, date and time formats, and the
 * handling of duplicates, all stored as numeric codes.
 */
#pragma once

#include "platform/db/Recordset.h"

// Saved settings of the generic fire import, one row per agency.
#define CGENERICFIREIMPORTSET_COLUMNS(COL)               \
    COL(Long, m_AgencyID, "AgencyID", 0)                 \
    COL(Long, m_Delimiter, "Delimiter", 0)               \
    COL(Long, m_DateFormat, "DateFormat", 0)             \
    COL(Long, m_TimeFormat, "TimeFormat", 0)             \
    COL(Long, m_UseRegion, "UseRegion", 0)               \
    COL(Long, m_DefaultRegionID, "DefaultRegionID", 0)   \
    COL(Long, m_UseUnit, "UseUnit", 0)                   \
    COL(Long, m_DefaultUnitID, "DefaultUnitID", 0)       \
    COL(Long, m_UseSubunit, "UseSubunit", 0)             \
    COL(Long, m_DefaultSubunitID, "DefaultSubunitID", 0) \
    COL(Long, m_DupHandling, "DupHandling", 0)

// Region, unit and subunit each have a Use column and a default id. The Use columns are Long, not
// Bool, so their type does not limit them to two values.
class CGenericFireImportSet : public Recordset
{
public:
    explicit CGenericFireImportSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CGENERICFIREIMPORTSET_COLUMNS)
};
