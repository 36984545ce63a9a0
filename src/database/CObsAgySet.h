/*
 * Pairs an agency number with its description, using one column list for both the members and
 * their exchange with the table.
 */
#pragma once

#include "platform/db/Recordset.h"

// Observing agencies of weather stations.
#define COBSAGYSET_COLUMNS(COL)                 \
    COL(Long, m_WxAgy, "WxAgy", 0)              \
    COL(Text, m_AgencyDescr, "AgencyDescr", "")

class CObsAgySet : public Recordset
{
public:
    explicit CObsAgySet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(COBSAGYSET_COLUMNS)
};
