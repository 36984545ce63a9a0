#include "database/CDOICauseSet.h"

CDOICauseSet::CDOICauseSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CDOICAUSESET_COLUMNS)
}

QString CDOICauseSet::GetDefaultSQL() const
{
    return QStringLiteral("[refDOICause]");
}

void CDOICauseSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CDOICAUSESET_COLUMNS)
}
