#include "database/CStnTypeSet.h"

CStnTypeSet::CStnTypeSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CSTNTYPESET_COLUMNS)
}

QString CStnTypeSet::GetDefaultSQL() const
{
    return QStringLiteral("[refWxStnType]");
}

void CStnTypeSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CSTNTYPESET_COLUMNS)
}
