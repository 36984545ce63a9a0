#include "database/CGenericWxImportSet.h"

CGenericWxImportSet::CGenericWxImportSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CGENERICWXIMPORTSET_COLUMNS)
}

QString CGenericWxImportSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlGenericWxImports]");
}

void CGenericWxImportSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CGENERICWXIMPORTSET_COLUMNS)
}
