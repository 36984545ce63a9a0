/*
 * Binds a SIG and station pair, with its two numbers, to typed members through one column list.
 */
#pragma once

#include "platform/db/Recordset.h"

// Member stations of each SIG with their weights.
#define CSTATIONINSIGSET_COLUMNS(COL)                      \
    COL(Text, m_SIG, "SIG", "")                            \
    COL(Text, m_StationID, "StationID", "")                \
    COL(Single, m_NFDRSFMPriority, "NFDRSFMPriority", 0.0) \
    COL(Double, m_WeightFactor, "WeightFactor", 0.0)

class CStationInSIGSet : public Recordset
{
public:
    explicit CStationInSIGSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // The names in the list are the table's column names, so an entry added here needs a matching
    // column.
    VTL_RECORDSET_FIELDS(CSTATIONINSIGSET_COLUMNS)
};
