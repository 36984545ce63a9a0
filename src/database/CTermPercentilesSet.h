#pragma once

#include "platform/db/Recordset.h"

// Percentiles reported for a term; TermID -1 is the default list.
#define CTERMPERCENTILESSET_COLUMNS(COL)         \
    COL(Double, m_Percentile, "Percentile", 0.0) \
    COL(Long, m_TermID, "TermID", -1)

class CTermPercentilesSet : public Recordset
{
public:
    explicit CTermPercentilesSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CTERMPERCENTILESSET_COLUMNS)
};
