#include "database/CVTLOverlaysSet.h"

CVTLOverlaysSet::CVTLOverlaysSet(Database* pDatabase) : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CVTLOVERLAYSSET_COLUMNS)
}

QString CVTLOverlaysSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlOverlays]");
}

void CVTLOverlaysSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CVTLOVERLAYSSET_COLUMNS)
}
