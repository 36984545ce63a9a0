#include "database/CVTLOptsSet.h"

CVTLOptsSet::CVTLOptsSet(Database* pDatabase) : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CVTLOPTSSET_COLUMNS)
}

QString CVTLOptsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlOpts]");
}

void CVTLOptsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CVTLOPTSSET_COLUMNS)
}
