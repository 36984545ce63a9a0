#include "database/CCandidateSet.h"

CCandidateSet::CCandidateSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CCANDIDATESET_COLUMNS)
}

QString CCandidateSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlCandidates]");
}

void CCandidateSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CCANDIDATESET_COLUMNS)
}
