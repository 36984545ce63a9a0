#include "database/CRunSaveViewSet.h"

// The names are already qualified and bracketed: both tables have runID and
// Description.
#define RUNSAVEVIEW_EXCHANGE_(kind, member, column, def) fx.kind(column, member);

CRunSaveViewSet::CRunSaveViewSet(Database* pDatabase)
    : Recordset(pDatabase){VTL_SET_FIELD_DEFAULTS(CRUNSAVEVIEWSET_COLUMNS)}

      QString CRunSaveViewSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlRuns],[vtlRunDescription]");
}

void CRunSaveViewSet::DoFieldExchange(FieldExchange& fx)
{
    CRUNSAVEVIEWSET_COLUMNS(RUNSAVEVIEW_EXCHANGE_)
}
