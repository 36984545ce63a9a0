#include "database/CFireRegionSet.h"

CFireRegionSet::CFireRegionSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CFIREREGIONSET_COLUMNS)
}

QString CFireRegionSet::GetDefaultSQL() const
{
    return QStringLiteral("[FireRegions]");
}

void CFireRegionSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CFIREREGIONSET_COLUMNS)
}
