#include "database/CLFISet.h"

CLFISet::CLFISet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CLFISET_COLUMNS)
}

QString CLFISet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlLFI]");
}

void CLFISet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CLFISET_COLUMNS)
}
