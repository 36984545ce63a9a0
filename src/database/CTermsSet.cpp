#include "database/CTermsSet.h"

CTermsSet::CTermsSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CTERMSSET_COLUMNS)
}

QString CTermsSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlTerm]");
}

void CTermsSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CTERMSSET_COLUMNS)
}
