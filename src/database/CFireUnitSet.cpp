#include "database/CFireUnitSet.h"

CFireUnitSet::CFireUnitSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CFIREUNITSET_COLUMNS)
}

QString CFireUnitSet::GetDefaultSQL() const
{
    return QStringLiteral("[FireUnits]");
}

void CFireUnitSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CFIREUNITSET_COLUMNS)
}
