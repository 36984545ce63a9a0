/*
 * Translates fire cause codes between an agency's stored numbering and the shared one, and decides
 * which fires a choice of causes counts. One table serves both directions through Renumber.
 * FireCauseChoice applies its rule in memory through Counts and in a query through Clause, so the
 * two must change together. Counts and Tally take causes already translated by FireCause, while
 * Clause tests the codes as stored.
 */
#include "database/FireCauses.h"

#include "database/CFireOptionsSet.h"
#include "database/CFiresSet.h"
#include "database/CStatCauseSet.h"
#include "database/common/ConstantTables.h"
#include "platform/text/CFormat.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr long kFirstOwnNumbering = 2, kLastOwnNumbering = 5;

// The codes the agencies 2 to 5 store for causes numbered otherwise; every
// other code is the cause itself.
struct OwnNumber
{
    int stored, cause;
};
// Both columns hold the same five numbers, 2, 4, 5, 6 and 7, each once, so the mapping can be
// inverted; a new row must keep that true.
constexpr OwnNumber kOwnNumbers[] = {{2, 4}, {4, 5}, {5, 7}, {6, 2}, {7, 6}};

// A value of the table's from column in its to column, for the agencies
// 2 to 5; any other value, or agency, as it is.
int Renumber(bool agencyNull, long agencyId, int value, int OwnNumber::*from, int OwnNumber::*to)
{
    // For agency 3 a stored 2 gives cause 4, and cause 4 goes back to 2; code 3 is in no row and
    // stays 3.
    if (!agencyNull && agencyId >= kFirstOwnNumbering && agencyId <= kLastOwnNumbering)
        for (const OwnNumber& n : kOwnNumbers)
            if (n.*from == value)
                return n.*to;
    return value;
}

constexpr int kLastFlagged = 32;

bool IsFlagged(int cause, std::uint32_t causeFlags)
{
    // The range is tested first because HumanCauseFlag shifts by cause - 1: cause 0 would shift by
    // -1 and cause 33 by 32, both undefined on 32 bits.
    return cause >= kFirstHumanCause && cause <= kLastFlagged && (causeFlags & HumanCauseFlag(cause)) != 0;
}

// One test per flagged cause in the numbering of the given agencies,
// causes in rising order.
QString FlaggedCodes(bool ownNumbering, std::uint32_t causeFlags)
{
    QStringList codes;
    for (int cause = kFirstHumanCause; cause <= kLastFlagged; ++cause)
        if (IsFlagged(cause, causeFlags))
            codes << CFormat("[StatisticalCause] = %d", StoredFireCause(!ownNumbering, kFirstOwnNumbering, cause));
    return codes.join(QStringLiteral(" OR "));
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

std::set<long> KnownCauseCodes(Database& db)
{
    std::set<long> codes;
    CStatCauseSet set(&db);
    set.Open(Recordset::snapshot, QString(), Recordset::readOnly);
    for (; !set.IsEOF(); set.MoveNext())
        if (!set.IsFieldNull(&set.m_StatisticalCause))
            codes.insert(set.m_StatisticalCause);
    return codes;
}

FireCauseChoice FireCauseChoice::FromStored(int causeType, long flags)
{
    if (causeType == int(FireCauseType::Lightning))
        return Lightning();
    // A negative mask becomes 0, which EveryHumanCause reads as no restriction, so the choice then
    // counts every fire but lightning.
    if (causeType == int(FireCauseType::Human))
        return Human(flags < 0 ? 0u : std::uint32_t(flags));
    return All();
}

FireCauseChoice FireCauseChoice::Of(const CFireOptionsSet& options)
{
    if (options.m_Lightning)
        return Lightning();
    if (options.m_Human)
        return FromStored(int(FireCauseType::Human),
                          options.IsFieldNull(&options.m_CauseFlag) ? long(kAllHumanCauseFlags) : options.m_CauseFlag);
    return All();
}

bool FireCauseChoice::EveryHumanCause() const
{
    const std::uint32_t flags = HumanFlags();
    // Masks 0 and 1 hold no human cause. Bits above cause 10 make no difference once causes 2 to
    // 10 are all set.
    return flags <= 1 || (flags & kAllHumanCauseFlags) == kAllHumanCauseFlags;
}

bool FireCauseChoice::Counts(int cause) const
{
    switch (m_type) {
    case FireCauseType::All:
        return true;
    case FireCauseType::Lightning:
        return cause == 1;
    case FireCauseType::Human:
        break;
    }
    if (cause == 1)
        return false;
    return EveryHumanCause() || IsFlagged(cause, m_flags);
}

FireTally FireCauseChoice::Tally(int cause) const
{
    if (cause == 1)
        return FireTally::Lightning;
    // Asking a Human choice makes All and Lightning tally every other fire as human; None comes
    // only from a Human choice with fewer flags.
    return Human(HumanFlags()).Counts(cause) ? FireTally::Human : FireTally::None;
}

ChosenFires FireCauseChoice::DayFires(int lightningFires, double largestLightning, int humanFires,
                                      double largestHuman) const
{
    ChosenFires day;
    if (TakesLightning()) {
        day.fires += lightningFires;
        day.largest = std::max(day.largest, largestLightning);
    }
    if (TakesHuman()) {
        day.fires += humanFires;
        day.largest = std::max(day.largest, largestHuman);
    }
    return day;
}

QString FireCauseChoice::Clause() const
{
    switch (m_type) {
    case FireCauseType::All:
        return QString();
    case FireCauseType::Lightning:
        return QStringLiteral(" and [StatisticalCause] = 1");
    case FireCauseType::Human:
        break;
    }
    // In SQL, NULL <> 1 is not true, so fires without a cause need their own test.
    if (EveryHumanCause())
        return QStringLiteral(" and ([StatisticalCause] IS NULL OR [StatisticalCause] <> 1)");
    // Some flag from cause 2 up is set here, so neither list is empty. A NULL agency reads as 0
    // and takes the first branch, as in Renumber. Flags 10, causes 2 and 4, test codes 2 and 4
    // there but 6 and 2 in the second.
    return CFormat(" and (((IFNULL([AgencyID],0) < %ld OR [AgencyID] > %ld) AND (%s)) OR "
                   "([AgencyID] >= %ld AND [AgencyID] <= %ld AND (%s)))",
                   kFirstOwnNumbering, kLastOwnNumbering, FlaggedCodes(false, m_flags).toUtf8().constData(),
                   kFirstOwnNumbering, kLastOwnNumbering, FlaggedCodes(true, m_flags).toUtf8().constData());
}
