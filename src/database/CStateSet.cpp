#include "database/CStateSet.h"

CStateSet::CStateSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CSTATESET_COLUMNS)
}

QString CStateSet::GetDefaultSQL() const
{
    return QStringLiteral("[refState]");
}

void CStateSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CSTATESET_COLUMNS)
}
