#include "database/CDOIUnitSet.h"

CDOIUnitSet::CDOIUnitSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CDOIUNITSET_COLUMNS)
}

QString CDOIUnitSet::GetDefaultSQL() const
{
    return QStringLiteral("[refDOIUnits]");
}

void CDOIUnitSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CDOIUNITSET_COLUMNS)
}
