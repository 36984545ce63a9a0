#include "database/CFireAgencySet.h"

CFireAgencySet::CFireAgencySet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CFIREAGENCYSET_COLUMNS)
}

QString CFireAgencySet::GetDefaultSQL() const
{
    return QStringLiteral("[FireAgency]");
}

void CFireAgencySet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CFIREAGENCYSET_COLUMNS)
}
