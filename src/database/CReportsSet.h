/*
 * Maps report ids to report names through one column list, which declares the members here and
 * drives their defaults and exchange in the source file.
 */
#pragma once

#include "platform/db/Recordset.h"

// The kinds of report, by id ("Weather/Climatology" is 0).
#define CREPORTSSET_COLUMNS(COL)                                                                   \
    COL(Long, m_reportID, "reportID", 0)                                                           \
    COL(Text, m_reportName, "reportName", "")

class CReportsSet : public Recordset
{
public:
    explicit CReportsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CREPORTSSET_COLUMNS)
};
