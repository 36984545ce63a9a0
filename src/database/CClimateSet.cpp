#include "database/CClimateSet.h"

CClimateSet::CClimateSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CCLIMATESET_COLUMNS)
}

QString CClimateSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlClimateOptions]");
}

void CClimateSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CCLIMATESET_COLUMNS)
}
