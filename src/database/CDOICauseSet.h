/*
 * Pairs a general with a specific cause code on each row, with a description for each and one
 * abbreviation. A general cause with several specific ones therefore repeats its code on several
 * rows.
 */
#pragma once

#include "platform/db/Recordset.h"

// DOI fire cause codes.
#define CDOICAUSESET_COLUMNS(COL)                               \
    COL(Long, m_GeneralCause, "GeneralCause", 0)                \
    COL(Long, m_SpecificCause, "SpecificCause", 0)              \
    COL(Text, m_Abbr, "Abbr", "")                               \
    COL(Text, m_GeneralDescription, "GeneralDescription", "")   \
    COL(Text, m_SpecificDescription, "SpecificDescription", "")

class CDOICauseSet : public Recordset
{
public:
    explicit CDOICauseSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CDOICAUSESET_COLUMNS)
};
