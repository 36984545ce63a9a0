#include "database/CUserVarSet.h"

CUserVarSet::CUserVarSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CUSERVARSET_COLUMNS)
}

QString CUserVarSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlUserVars]");
}

void CUserVarSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CUSERVARSET_COLUMNS)
}
