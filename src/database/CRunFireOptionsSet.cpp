#include "database/CRunFireOptionsSet.h"

CRunFireOptionsSet::CRunFireOptionsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CRUNFIREOPTIONSSET_COLUMNS)
}

QString CRunFireOptionsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlRunFireOptions]");
}

void CRunFireOptionsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CRUNFIREOPTIONSSET_COLUMNS)
}
