#include "database/CRunWxStationSet.h"

CRunWxStationSet::CRunWxStationSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CRUNWXSTATIONSET_COLUMNS)
}

QString CRunWxStationSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlRunWxStation]");
}

void CRunWxStationSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CRUNWXSTATIONSET_COLUMNS)
}
