#pragma once

#include "platform/db/Recordset.h"

// The reports of one saved run. Opened with a SELECT DISTINCT of the run's
// reportIDs, never on the table itself.
#define CDISTINCTRUNREPORTSSET_COLUMNS(COL) \
    COL(Long, m_reportID, "reportID", 0)

class CDistinctRunReportsSet : public Recordset
{
public:
    explicit CDistinctRunReportsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CDISTINCTRUNREPORTSSET_COLUMNS)
};
