#include "database/CFiresSet.h"

#include "database/CFireAssocSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"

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

// Code of agency 1's cause bit b in the cause codes of the other agencies.
int OtherAgencyCause(int bit)
{
    switch (bit) {
    case 1:
        return 6; // Equipment
    case 2:
        return 3; // Smoking
    case 3:
        return 2; // Campfire
    case 4:
        return 4; // Debris Burning
    case 5:
        return 7; // Railroad
    case 6:
        return 5; // Arson
    default:
        return bit + 1;
    }
}

QString CauseClause(int causeType, std::uint32_t causeFlags)
{
    if (causeType == 1)
        return QStringLiteral(" and [StatisticalCause] = 1");
    if (causeType != 2)
        return QString();
    if (causeFlags <= 1)
        return QStringLiteral(" and [StatisticalCause] > 1");

    // Code 99 stands in both halves whatever the flags.
    QString clause = QStringLiteral(" and (([AgencyID] = 1 AND ([StatisticalCause]=99");
    for (int cause = 2; cause <= 20; ++cause)
        if (causeFlags & (std::uint32_t(1) << (cause - 1)))
            clause += CFormat(" OR [StatisticalCause] = %d", cause);
    clause += QStringLiteral(")) OR ([AgencyID] > 1 AND ([StatisticalCause]=99");
    for (int bit = 1; bit <= 19; ++bit)
        if (causeFlags & (std::uint32_t(1) << bit))
            clause += CFormat(" OR [StatisticalCause] = %d", OtherAgencyCause(bit));
    clause += QStringLiteral(")))");
    return clause;
}

} // namespace

bool CFiresSet::OpenForWorkingSet(const CVantrelSet* pWorkingSet, int causeType,
                                  std::uint32_t causeFlags)
{
    QString dateClause;
    pWorkingSet->BuildAnnualFilter(dateClause, QStringLiteral("Discovery"), false, false);
    return SelectForWorkingSet(pWorkingSet, dateClause, CauseClause(causeType, causeFlags));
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
    const QString assoc = AssociationClause(pWorkingSet->m_pDatabase, pWorkingSet->m_SIGStation);
    if (assoc.isEmpty())
        return false;

    m_strFilter = QStringLiteral("(") + assoc + QStringLiteral(") and (") + dateClause +
                  QStringLiteral(")") + causeClause;
    m_strSort = QStringLiteral("[Discovery]");
    if (IsOpen())
        Requery();
    else
        Open();
    return !IsBOF() && !IsEOF();
}
