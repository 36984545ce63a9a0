#include "database/CRunClimateOptionsSet.h"

CRunClimateOptionsSet::CRunClimateOptionsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CRUNCLIMATEOPTIONSSET_COLUMNS)
}

QString CRunClimateOptionsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlRunClimateOptions]");
}

void CRunClimateOptionsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CRUNCLIMATEOPTIONSSET_COLUMNS)
}
