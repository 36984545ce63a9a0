#include "database/CFireOptionsSet.h"

CFireOptionsSet::CFireOptionsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CFIREOPTIONSSET_COLUMNS)
}

QString CFireOptionsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlFireOptions]");
}

void CFireOptionsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CFIREOPTIONSSET_COLUMNS)
}
