/*
 * Connects the report options row to [vtlReportOptions], with defaults and field exchange both
 * expanded from the header's column list.
 */
#include "database/CReportOptionsSet.h"

CReportOptionsSet::CReportOptionsSet(Database* pDatabase) : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CREPORTOPTIONSSET_COLUMNS)
}

QString CReportOptionsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlReportOptions]");
}

void CReportOptionsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CREPORTOPTIONSSET_COLUMNS)
}
