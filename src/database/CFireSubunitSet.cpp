#include "database/CFireSubunitSet.h"

CFireSubunitSet::CFireSubunitSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CFIRESUBUNITSET_COLUMNS)
}

QString CFireSubunitSet::GetDefaultSQL() const
{
    return QStringLiteral("[FireSubunits]");
}

void CFireSubunitSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CFIRESUBUNITSET_COLUMNS)
}
