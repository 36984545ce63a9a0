#include "exchange/StagedFires.h"

#include "database/CFiresSet.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <climits>
#include <set>
#include <tuple>

namespace {

using FireKey = std::tuple<long, long, QString>; // agency, unit, fire number

// A null id stands apart from every real one.
long IdOrNone(const CFiresSet& rs, const long& member)
{
    return rs.IsFieldNull(&member) ? LONG_MIN : member;
}

} // namespace

QString StagedFiresSql()
{
#define VTL_FIRE_NAME_(kind, member, column, def) QStringLiteral("[" column "]"),
    const QStringList names{CFIRESSET_COLUMNS(VTL_FIRE_NAME_)};
#undef VTL_FIRE_NAME_
    return QStringLiteral("SELECT %1 FROM [vtlTempFire]").arg(names.join(QLatin1Char(',')));
}

int MoveStagedFires(CFiresSet& staged, CFiresSet& fires, long agencyId)
{
    staged.m_strSort = QStringLiteral("[UnitID]");
    staged.Requery();
    if (staged.IsEOF())
        return 0;
    const long lowest = staged.m_UnitID;
    std::set<long> agencies;
    for (; !staged.IsEOF(); staged.MoveNext())
        agencies.insert(agencyId != 0 ? agencyId : IdOrNone(staged, staged.m_AgencyID));
    staged.MoveLast();
    const long highest = staged.m_UnitID;

    // Binary collation: the text columns otherwise ignore case.
    staged.m_strSort = QStringLiteral("[UnitID],[FireNumber] COLLATE BINARY");
    QString agencyList;
    for (const long a : agencies)
        if (a != LONG_MIN)
            agencyList += (agencyList.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(a);
    fires.m_strSort = staged.m_strSort;
    fires.m_strFilter = QStringLiteral("[AgencyID] IN (%1) and [UnitID] >= %2 and [UnitID] <= %3")
                            .arg(agencyList.isEmpty() ? QStringLiteral("NULL") : agencyList)
                            .arg(lowest)
                            .arg(highest);
    fires.Requery();
    std::set<FireKey> known;
    for (; !fires.IsEOF(); fires.MoveNext())
        known.emplace(fires.m_AgencyID, fires.m_UnitID, fires.m_FireNumber);
    staged.Requery();

    Transaction trans(*fires.m_pDatabase);
    int duplicates = 0;
    for (; !staged.IsEOF(); staged.MoveNext()) {
        const long agency = agencyId != 0 ? agencyId : IdOrNone(staged, staged.m_AgencyID);
        FireKey key(agency, IdOrNone(staged, staged.m_UnitID),
                    staged.IsFieldNull(&staged.m_FireNumber) ? QString() : staged.m_FireNumber);
        if (known.count(key)) {
            ++duplicates;
            continue;
        }
        known.insert(std::move(key));
        fires.AddNew();
#define VTL_COPY_FIRE_(kind, member, column, def)                                                  \
    if (staged.IsFieldNull(&staged.member))                                                        \
        fires.SetFieldNull(&fires.member);                                                         \
    else                                                                                           \
        fires.member = staged.member;
        CFIRESSET_COLUMNS(VTL_COPY_FIRE_)
#undef VTL_COPY_FIRE_
        try {
            fires.Update();
        } catch (...) {
            // A set must not be left in the middle of an append.
            fires.CancelUpdate();
            throw;
        }
    }
    trans.Commit();
    return duplicates;
}
