#include "database/CCustomInitSet.h"

CCustomInitSet::CCustomInitSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CCUSTOMINITSET_COLUMNS)
}

QString CCustomInitSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlInit]");
}

void CCustomInitSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CCUSTOMINITSET_COLUMNS)
}
