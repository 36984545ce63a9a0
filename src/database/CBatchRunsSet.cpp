#include "database/CBatchRunsSet.h"

CBatchRunsSet::CBatchRunsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CBATCHRUNSSET_COLUMNS)
}

QString CBatchRunsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlBatchRuns]");
}

void CBatchRunsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CBATCHRUNSSET_COLUMNS)
}
