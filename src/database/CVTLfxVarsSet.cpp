#include "database/CVTLfxVarsSet.h"

CVTLfxVarsSet::CVTLfxVarsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CVTLFXVARSSET_COLUMNS)
}

QString CVTLfxVarsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlFxVars]");
}

void CVTLfxVarsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CVTLFXVARSSET_COLUMNS)
}
