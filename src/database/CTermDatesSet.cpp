#include "database/CTermDatesSet.h"

CTermDatesSet::CTermDatesSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CTERMDATESSET_COLUMNS)
}

QString CTermDatesSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlTermDates]");
}

void CTermDatesSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CTERMDATESSET_COLUMNS)
}
