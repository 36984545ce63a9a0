#include "database/CFireSet.h"

CFireSet::CFireSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CFIRESET_COLUMNS)
}

QString CFireSet::GetDefaultSQL() const
{
    return QStringLiteral("[Fire]");
}

void CFireSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CFIRESET_COLUMNS)
}
