#include "database/CDistinctRunReportsSet.h"

CDistinctRunReportsSet::CDistinctRunReportsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CDISTINCTRUNREPORTSSET_COLUMNS)
}

QString CDistinctRunReportsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlRunOptions]");
}

void CDistinctRunReportsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CDISTINCTRUNREPORTSSET_COLUMNS)
}
