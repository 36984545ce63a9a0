#include "database/CCountySet.h"

CCountySet::CCountySet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CCOUNTYSET_COLUMNS)
}

QString CCountySet::GetDefaultSQL() const
{
    return QStringLiteral("[refCounty]");
}

void CCountySet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CCOUNTYSET_COLUMNS)
}
