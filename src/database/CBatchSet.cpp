#include "database/CBatchSet.h"

CBatchSet::CBatchSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CBATCHSET_COLUMNS)
}

QString CBatchSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlBatch]");
}

void CBatchSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CBATCHSET_COLUMNS)
}
