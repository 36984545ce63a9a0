/*
 * Selects the fires that belong to a working set from [Fires]. Both open methods build a date
 * clause on Discovery and hand it to SelectForWorkingSet, which looks up the associations, joins
 * the clauses into one filter and runs the query.
 */
#include "database/CFiresSet.h"

#include "database/CFireAssocSet.h"
#include "database/CVantrelSet.h"
#include "database/FireCauses.h"
#include "platform/db/SqlText.h"

CFiresSet::CFiresSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CFIRESSET_COLUMNS)
}

QString CFiresSet::GetDefaultSQL() const
{
    return QStringLiteral("[Fires]");
}

void CFiresSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CFIRESSET_COLUMNS)
}

namespace {

// The association rows of a SIG (keyed by its bare name) or station as one
// "or" clause of hierarchy tests; empty when there is no usable row.
QString AssociationClause(Database* pDatabase, const QString& sigStation)
{
    // "SIG - North" becomes "North"; a key of six characters or fewer is kept whole.
    QString key = sigStation.left(63);
    if (key.size() > 6)
        key = key.mid(6); // drop the "SIG - " of a SIG entry

    CFireAssocSet assoc(pDatabase);
    assoc.m_strFilter = QStringLiteral("[SIG/Station] = ") + SqlQuote(key);
    assoc.Open();

    const QString clause = BuildAssociationClause(assoc);
    assoc.Close();
    return clause;
}

} // namespace

bool CFiresSet::OpenForWorkingSet(const CVantrelSet* pWorkingSet, const FireCauseChoice& causes)
{
    QString dateClause;
    pWorkingSet->BuildAnnualFilter(dateClause, QStringLiteral("Discovery"), false, false);
    return SelectForWorkingSet(pWorkingSet, dateClause, causes.Clause());
}

bool CFiresSet::OpenForWorkingSetAllYears(const CVantrelSet* pWorkingSet)
{
    QString dateClause;
    pWorkingSet->BuildAnnualFilterForYears(dateClause, QStringLiteral("Discovery"), false, 1900,
                                           3000);
    return SelectForWorkingSet(pWorkingSet, dateClause, QString());
}

bool CFiresSet::SelectForWorkingSet(const CVantrelSet* pWorkingSet, const QString& dateClause,
                                    const QString& causeClause)
{
    // This lookup comes before the filter and sort are set, so the early return leaves both as
    // they were.
    const QString assoc = AssociationClause(pWorkingSet->m_pDatabase, pWorkingSet->m_SIGStation);
    if (assoc.isEmpty())
        return false;

    // The association terms are joined by "or", which binds more loosely than "and", so they need
    // their own parentheses. causeClause is appended as it stands and has to bring its own leading
    // "and" unless it is empty.
    m_strFilter = QStringLiteral("(") + assoc + QStringLiteral(") and (") + dateClause +
                  QStringLiteral(")") + causeClause;
    m_strSort = QStringLiteral("[Discovery]");
    // A set that is already open must be queried again before the new filter and sort take effect.
    if (IsOpen())
        Requery();
    else
        Open();
    return !IsBOF() && !IsEOF();
}
