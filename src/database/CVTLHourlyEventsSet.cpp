#include "database/CVTLHourlyEventsSet.h"

CVTLHourlyEventsSet::CVTLHourlyEventsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CVTLHOURLYEVENTSSET_COLUMNS)
}

QString CVTLHourlyEventsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlHourlyEvents]");
}

void CVTLHourlyEventsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CVTLHOURLYEVENTSSET_COLUMNS)
}
