/*
 * Remembers how a weather file is to be read. Unlike the fire import settings, it has no AgencyID
 * or other key column.
 */
#pragma once

#include "platform/db/Recordset.h"

// The one row of generic weather import settings.
#define CGENERICWXIMPORTSET_COLUMNS(COL)       \
    COL(Long, m_Delimiter, "Delimiter", 0)     \
    COL(Long, m_DateFormat, "DateFormat", 0)   \
    COL(Long, m_TimeFormat, "TimeFormat", 0)   \
    COL(Long, m_DupHandling, "DupHandling", 0) \
    COL(Long, m_UseStation, "UseStation", 0)   \
    COL(Text, m_DefStation, "DefStation", "")  \
    COL(Long, m_UseObsType, "UseObsType", 0)   \
    COL(Long, m_DefObsType, "DefObsType", 0)   \
    COL(Long, m_UseObsTime, "UseObsTime", 0)   \
    COL(Date, m_DefObsTime, "DefObsTime", 0.0)

// Station, observation type and observation time each have a Use column and a default, and the
// defaults differ in type: Text, Long and Date.
class CGenericWxImportSet : public Recordset
{
public:
    explicit CGenericWxImportSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CGENERICWXIMPORTSET_COLUMNS)
};
