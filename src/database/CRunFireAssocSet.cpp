#include "database/CRunFireAssocSet.h"

CRunFireAssocSet::CRunFireAssocSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CRUNFIREASSOCSET_COLUMNS)
}

QString CRunFireAssocSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlRunFireAssociations]");
}

void CRunFireAssocSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CRUNFIREASSOCSET_COLUMNS)
}
