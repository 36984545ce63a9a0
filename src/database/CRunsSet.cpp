#include "database/CRunsSet.h"

CRunsSet::CRunsSet(Database* pDatabase)
    : Recordset(pDatabase){VTL_SET_FIELD_DEFAULTS(CRUNSSET_COLUMNS)}

      QString CRunsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlRuns]");
}

void CRunsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CRUNSSET_COLUMNS)
}
