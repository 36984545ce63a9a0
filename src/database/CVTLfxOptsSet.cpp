#include "database/CVTLfxOptsSet.h"

CVTLfxOptsSet::CVTLfxOptsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CVTLFXOPTSSET_COLUMNS)
}

QString CVTLfxOptsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlFxOpts]");
}

void CVTLfxOptsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CVTLFXOPTSSET_COLUMNS)
}
