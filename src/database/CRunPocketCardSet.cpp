#include "database/CRunPocketCardSet.h"

CRunPocketCardSet::CRunPocketCardSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CRUNPOCKETCARDSET_COLUMNS)
}

QString CRunPocketCardSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlRunPocketCard]");
}

void CRunPocketCardSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CRUNPOCKETCARDSET_COLUMNS)
}
