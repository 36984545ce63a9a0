#include "database/CVTLDailyEventsSet.h"

CVTLDailyEventsSet::CVTLDailyEventsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CVTLDAILYEVENTSSET_COLUMNS)
}

QString CVTLDailyEventsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlDailyEvents]");
}

void CVTLDailyEventsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CVTLDAILYEVENTSSET_COLUMNS)
}
