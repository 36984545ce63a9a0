#include "database/CTermPercentilesSet.h"

CTermPercentilesSet::CTermPercentilesSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CTERMPERCENTILESSET_COLUMNS)
}

QString CTermPercentilesSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlTermPercentiles]");
}

void CTermPercentilesSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CTERMPERCENTILESSET_COLUMNS)
}
