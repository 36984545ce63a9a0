/*
 * Gives the group recordset its starting field values, its table and its column exchange, with one
 * column list driving both defaults and exchange.
 */
#include "database/CSIGSet.h"

CSIGSet::CSIGSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CSIGSET_COLUMNS)
}

QString CSIGSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlSIGS]");
}

void CSIGSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CSIGSET_COLUMNS)
}
