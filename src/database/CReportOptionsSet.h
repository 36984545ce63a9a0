#pragma once

#include "platform/db/Recordset.h"

// The one row of report options: which header blocks every text report
// prints, and the column delimiter of the column-writing reports and data
// exports (0 spaces, 1 tabs, 2 commas, 3 pipes). Addtl is kept with the row
// but nothing reads it.
#define CREPORTOPTIONSSET_COLUMNS(COL)                                                             \
    COL(Bool, m_WorkingSet, "WorkingSet", 0)                                                       \
    COL(Bool, m_AnnualFilter, "AnnualFilter", 0)                                                   \
    COL(Bool, m_SIGStation, "SIGStation", 0)                                                       \
    COL(Bool, m_Addtl, "Addtl", 0)                                                                 \
    COL(Long, m_Delimiter, "Delimiter", 0)

class CReportOptionsSet : public Recordset
{
public:
    explicit CReportOptionsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CREPORTOPTIONSSET_COLUMNS)
};
