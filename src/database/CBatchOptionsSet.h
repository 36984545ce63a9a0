#pragma once

#include "platform/db/Recordset.h"

// The one row of batch and saved-run options; maintScheme 2 keeps every run.
#define CBATCHOPTIONSSET_COLUMNS(COL)          \
    COL(Long, m_maintScheme, "maintScheme", 2) \
    COL(Long, m_maintValue, "maintValue", 0)   \
    COL(Bool, m_PromptDesc, "PromptDesc", 0)   \
    COL(Text, m_runDesc, "runDesc", "")

class CBatchOptionsSet : public Recordset
{
public:
    explicit CBatchOptionsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CBATCHOPTIONSSET_COLUMNS)
};
