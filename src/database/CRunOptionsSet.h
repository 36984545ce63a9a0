#pragma once

#include "platform/db/Recordset.h"

// Named control values of the reports of saved runs, as text. row tells
// repeated rows of one report's controls apart; 0 otherwise.
#define CRUNOPTIONSSET_COLUMNS(COL)                                                                \
    COL(Long, m_runID, "runID", 0)                                                                 \
    COL(Long, m_reportID, "reportID", 0)                                                           \
    COL(Long, m_row, "row", 0)                                                                     \
    COL(Text, m_Variable, "Variable", "")                                                          \
    COL(Text, m_Value, "Value", "")

class CRunOptionsSet : public Recordset
{
public:
    explicit CRunOptionsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CRUNOPTIONSSET_COLUMNS)
};
