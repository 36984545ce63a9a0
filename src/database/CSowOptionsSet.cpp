#include "database/CSowOptionsSet.h"

CSowOptionsSet::CSowOptionsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CSOWOPTIONSSET_COLUMNS)
}

QString CSowOptionsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlSowOptions]");
}

void CSowOptionsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CSOWOPTIONSSET_COLUMNS)
}
