#include "database/CStationInSIGSet.h"

CStationInSIGSet::CStationInSIGSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CSTATIONINSIGSET_COLUMNS)
}

QString CStationInSIGSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlSIGCatalog]");
}

void CStationInSIGSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CSTATIONINSIGSET_COLUMNS)
}
