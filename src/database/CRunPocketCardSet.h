#pragma once

#include "database/CPocketCardSet.h"
#include "platform/db/Recordset.h"

// The pocket card settings of a pocket card run: the run, the variable shown
// and the vtlPocketCard row of the card, bound as CPocketCardSet binds it
// (NWCGStd before RespAgency).
#define CRUNPOCKETCARDSET_COLUMNS(COL)                                                             \
    COL(Long, m_runID, "runID", 0)                                                                 \
    COL(Long, m_varID, "varID", 0)                                                                 \
    CPOCKETCARDSET_COLUMNS(COL)

class CRunPocketCardSet : public Recordset
{
public:
    explicit CRunPocketCardSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CRUNPOCKETCARDSET_COLUMNS)
};
