#include "database/CBatchOptionsSet.h"

CBatchOptionsSet::CBatchOptionsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CBATCHOPTIONSSET_COLUMNS)
}

QString CBatchOptionsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlBatchOptions]");
}

void CBatchOptionsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CBATCHOPTIONSSET_COLUMNS)
}
