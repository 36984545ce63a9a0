/*
 * Gives a term one date per year, so its dates are several rows that share TermID and differ in
 * Year.
 */
#pragma once

#include "platform/db/Recordset.h"

// A term's date in each year.
#define CTERMDATESSET_COLUMNS(COL)      \
    COL(Long, m_TermID, "TermID", 0)    \
    COL(Long, m_Year, "Year", 1900)     \
    COL(Date, m_Date, "Date", 0.0)      \
    COL(Text, m_Comment, "Comment", "")

class CTermDatesSet : public Recordset
{
public:
    explicit CTermDatesSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CTERMDATESSET_COLUMNS)
};
