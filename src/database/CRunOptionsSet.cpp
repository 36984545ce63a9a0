#include "database/CRunOptionsSet.h"

CRunOptionsSet::CRunOptionsSet(Database* pDatabase)
    : Recordset(pDatabase){VTL_SET_FIELD_DEFAULTS(CRUNOPTIONSSET_COLUMNS)}

      QString CRunOptionsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlRunOptions]");
}

void CRunOptionsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CRUNOPTIONSSET_COLUMNS)
}
