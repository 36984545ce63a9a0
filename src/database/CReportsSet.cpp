/*
 * Connects the report kinds to [vtlReports], taking defaults and field exchange from one column
 * list.
 */
#include "database/CReportsSet.h"

CReportsSet::CReportsSet(Database* pDatabase) : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CREPORTSSET_COLUMNS)
}

QString CReportsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlReports]");
}

void CReportsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CREPORTSSET_COLUMNS)
}
