#include "database/CObsAgySet.h"

CObsAgySet::CObsAgySet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(COBSAGYSET_COLUMNS)
}

QString CObsAgySet::GetDefaultSQL() const
{
    return QStringLiteral("[refWxObsAgy]");
}

void CObsAgySet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(COBSAGYSET_COLUMNS)
}
