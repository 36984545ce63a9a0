#include "database/CStatCauseSet.h"

CStatCauseSet::CStatCauseSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CSTATCAUSESET_COLUMNS)
}

QString CStatCauseSet::GetDefaultSQL() const
{
    return QStringLiteral("[refFStatisticalCause]");
}

void CStatCauseSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CSTATCAUSESET_COLUMNS)
}
