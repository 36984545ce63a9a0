#include "database/CVTLMergesSet.h"

CVTLMergesSet::CVTLMergesSet(Database* pDatabase) : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CVTLMERGESSET_COLUMNS)
}

QString CVTLMergesSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlMerges]");
}

void CVTLMergesSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CVTLMERGESSET_COLUMNS)
}
