#include "database/FireCauses.h"

#include "database/CFiresSet.h"
#include "database/common/ConstantTables.h"
#include "platform/text/CFormat.h"

namespace {

constexpr long kFirstOwnNumbering = 2, kLastOwnNumbering = 5;

// The codes the agencies 2 to 5 store for causes numbered otherwise; every
// other code is the cause itself.
struct OwnNumber
{
    int stored, cause;
};
constexpr OwnNumber kOwnNumbers[] = {{2, 4}, {4, 5}, {5, 7}, {6, 2}, {7, 6}};

// A value of the table's from column in its to column, for the agencies
// 2 to 5; any other value, or agency, as it is.
int Renumber(bool agencyNull, long agencyId, int value, int OwnNumber::*from, int OwnNumber::*to)
{
    if (!agencyNull && agencyId >= kFirstOwnNumbering && agencyId <= kLastOwnNumbering)
        for (const OwnNumber& n : kOwnNumbers)
            if (n.*from == value)
                return n.*to;
    return value;
}

constexpr int kFirstHuman = 2, kLastFlagged = 32;

bool IsFlagged(int cause, std::uint32_t causeFlags)
{
    return cause >= kFirstHuman && cause <= kLastFlagged &&
           ((causeFlags >> (cause - 1)) & 1u) != 0;
}

// "[StatisticalCause]=99" and one test per flagged cause in the numbering
// of the given agencies, causes in rising order.
QString FlaggedCodes(bool ownNumbering, std::uint32_t causeFlags)
{
    QString codes = QStringLiteral("[StatisticalCause]=99");
    for (int cause = kFirstHuman; cause <= kLastFlagged; ++cause)
        if (IsFlagged(cause, causeFlags))
            codes += CFormat(" OR [StatisticalCause] = %d",
                             StoredFireCause(!ownNumbering, kFirstOwnNumbering, cause));
    return codes;
}

} // namespace

int FireCause(bool agencyNull, long agencyId, int stored)
{
    return Renumber(agencyNull, agencyId, stored, &OwnNumber::stored, &OwnNumber::cause);
}

int StoredFireCause(bool agencyNull, long agencyId, int cause)
{
    return Renumber(agencyNull, agencyId, cause, &OwnNumber::cause, &OwnNumber::stored);
}

int FireCause(const CFiresSet& fire)
{
    if (fire.IsFieldNull(&fire.m_StatisticalCause))
        return 0;
    return FireCause(fire.IsFieldNull(&fire.m_AgencyID), fire.m_AgencyID,
                     static_cast<int>(fire.m_StatisticalCause));
}

QString FireCauseName(int cause)
{
    return cause >= 1 && cause <= 9 ? g_strCauseNames[cause - 1] : QString();
}

bool CountsForCauses(int cause, int causeType, std::uint32_t causeFlags)
{
    if (causeType == 1)
        return cause == 1;
    if (causeType == 2)
        return causeFlags <= 1 ? cause > 1 : IsFlagged(cause, causeFlags);
    return cause == 1 || IsFlagged(cause, causeFlags);
}

QString FireCauseClause(int causeType, std::uint32_t causeFlags)
{
    if (causeType == 1)
        return QStringLiteral(" and [StatisticalCause] = 1");
    if (causeType != 2)
        return QString();
    if (causeFlags <= 1)
        return QStringLiteral(" and [StatisticalCause] > 1");
    return CFormat(" and (((IFNULL([AgencyID],0) < %ld OR [AgencyID] > %ld) AND (%s)) OR "
                   "([AgencyID] >= %ld AND [AgencyID] <= %ld AND (%s)))",
                   kFirstOwnNumbering, kLastOwnNumbering,
                   FlaggedCodes(false, causeFlags).toUtf8().constData(), kFirstOwnNumbering,
                   kLastOwnNumbering, FlaggedCodes(true, causeFlags).toUtf8().constData());
}
