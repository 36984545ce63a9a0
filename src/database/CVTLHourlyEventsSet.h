#pragma once

#include "platform/db/Recordset.h"

// Criteria lines of the hourly event locator, per SIG or station; "######"
// holds the defaults. On line 0 RowOp is the period length in hours.
#define CVTLHOURLYEVENTSSET_COLUMNS(COL)        \
    COL(Text, m_SIG_Station, "SIG_Station", "") \
    COL(Long, m_Row, "Row", 0)                  \
    COL(Long, m_Category, "Category", 0)        \
    COL(Long, m_RowOp, "RowOp", 0)              \
    COL(Long, m_ValOp, "ValOp", 0)              \
    COL(Long, m_ValType, "ValType", 0)          \
    COL(Double, m_Value, "Value", 1.0)          \
    COL(Long, m_VarID, "VarID", 0)              \
    COL(Text, m_VarString, "VarString", "")

class CVTLHourlyEventsSet : public Recordset
{
public:
    explicit CVTLHourlyEventsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CVTLHOURLYEVENTSSET_COLUMNS)
};
