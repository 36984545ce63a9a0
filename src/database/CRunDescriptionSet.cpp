#include "database/CRunDescriptionSet.h"

CRunDescriptionSet::CRunDescriptionSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CRUNDESCRIPTIONSET_COLUMNS)
}

QString CRunDescriptionSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlRunDescription]");
}

void CRunDescriptionSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CRUNDESCRIPTIONSET_COLUMNS)
}
