#include "database/CGenericWxFieldsSet.h"

CGenericWxFieldsSet::CGenericWxFieldsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CGENERICWXFIELDSSET_COLUMNS)
}

QString CGenericWxFieldsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlGenericWxFields]");
}

void CGenericWxFieldsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CGENERICWXFIELDSSET_COLUMNS)
}
