#include "database/CSeasonBinSet.h"

CSeasonBinSet::CSeasonBinSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CSEASONBINSET_COLUMNS)
}

QString CSeasonBinSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlSeasonBins]");
}

void CSeasonBinSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CSEASONBINSET_COLUMNS)
}
