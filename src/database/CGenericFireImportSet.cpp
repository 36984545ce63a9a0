#include "database/CGenericFireImportSet.h"

CGenericFireImportSet::CGenericFireImportSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CGENERICFIREIMPORTSET_COLUMNS)
}

QString CGenericFireImportSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlGenericFireImports]");
}

void CGenericFireImportSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CGENERICFIREIMPORTSET_COLUMNS)
}
