#include "database/CFireAssocSet.h"

CFireAssocSet::CFireAssocSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CFIREASSOCSET_COLUMNS)
}

QString CFireAssocSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlFireAssociations]");
}

void CFireAssocSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CFIREASSOCSET_COLUMNS)
}
