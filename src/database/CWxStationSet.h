#pragma once

#include "platform/db/Recordset.h"

// The stations that have weather: opened with a SELECT DISTINCT of StationID.
#define CWXSTATIONSET_COLUMNS(COL)          \
    COL(Text, m_StationID, "StationID", "")

class CWxStationSet : public Recordset
{
public:
    explicit CWxStationSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CWXSTATIONSET_COLUMNS)
};
