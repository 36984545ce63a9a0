/*
 * Maps a row of the cause code table to one numeric and three text fields through a single column
 * list. Descr and Description are separate columns, so neither can stand in for the other.
 */
#pragma once

#include "platform/db/Recordset.h"

// Statistical fire cause codes with their abbreviations and texts.
#define CSTATCAUSESET_COLUMNS(COL)                       \
    COL(Long, m_StatisticalCause, "StatisticalCause", 0) \
    COL(Text, m_Abbr, "Abbr", "")                        \
    COL(Text, m_Descr, "Descr", "")                      \
    COL(Text, m_Description, "Description", "")

class CStatCauseSet : public Recordset
{
public:
    explicit CStatCauseSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CSTATCAUSESET_COLUMNS)
};
