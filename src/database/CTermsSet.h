/*
 * Describes a term by its owner, id, name, start date, comment and three coefficients, all
 * declared from one column list.
 */
#pragma once

#include "platform/db/Recordset.h"

// Terms of a SIG or station: name, start date, comment and coefficients.
#define CTERMSSET_COLUMNS(COL)                  \
    COL(Text, m_SIG_Station, "SIG_Station", "") \
    COL(Long, m_TermID, "TermID", 0)            \
    COL(Text, m_Name, "Name", "")               \
    COL(Date, m_StartDate, "StartDate", 0.0)    \
    COL(Text, m_Comment, "Comment", "")         \
    COL(Double, m_Coeff1, "Coeff1", 0.0)        \
    COL(Double, m_Coeff2, "Coeff2", 0.0)        \
    COL(Double, m_Coeff3, "Coeff3", 0.0)

class CTermsSet : public Recordset
{
public:
    explicit CTermsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // Owner and TermID are separate fields, so code that fills a new row has to set both.
    VTL_RECORDSET_FIELDS(CTERMSSET_COLUMNS)
};
