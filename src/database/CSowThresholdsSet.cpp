#include "database/CSowThresholdsSet.h"

CSowThresholdsSet::CSowThresholdsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CSOWTHRESHOLDSSET_COLUMNS)
}

QString CSowThresholdsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlSowThresholds]");
}

void CSowThresholdsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CSOWTHRESHOLDSSET_COLUMNS)
}
