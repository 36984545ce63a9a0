#include "database/CWxStationSet.h"

CWxStationSet::CWxStationSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CWXSTATIONSET_COLUMNS)
}

QString CWxStationSet::GetDefaultSQL() const
{
    return QStringLiteral("[WXObs]");
}

void CWxStationSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CWXSTATIONSET_COLUMNS)
}
