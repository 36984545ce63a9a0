#include "database/CGenericFireFieldsSet.h"

CGenericFireFieldsSet::CGenericFireFieldsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CGENERICFIREFIELDSSET_COLUMNS)
}

QString CGenericFireFieldsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlGenericFireFields]");
}

void CGenericFireFieldsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CGENERICFIREFIELDSSET_COLUMNS)
}
