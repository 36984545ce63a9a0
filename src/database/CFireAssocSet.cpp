/*
 * Defines the association recordset and turns its rows into an SQL clause in two passes: ids are
 * first sorted by level, then each level is written as one term.
 */
#include "database/CFireAssocSet.h"

VTL_DEFINE_RECORDSET(CFireAssocSet, CFIREASSOCSET_COLUMNS, "[vtlFireAssociations]")

#include <QStringList>

#include <set>

QString BuildAssociationClause(CFireAssocSet& assoc)
{
    // Levels, most specific first.
    std::set<long> ids[4];
    while (!assoc.IsBOF() && !assoc.IsEOF()) {
        // A row with SubunitID 9 and RegionID 2 adds only 9, because the tests stop at the first
        // id that is not null.
        if (!assoc.IsFieldNull(&assoc.m_SubunitID))
            ids[0].insert(assoc.m_SubunitID);
        else if (!assoc.IsFieldNull(&assoc.m_UnitID))
            ids[1].insert(assoc.m_UnitID);
        else if (!assoc.IsFieldNull(&assoc.m_RegionID))
            ids[2].insert(assoc.m_RegionID);
        else if (!assoc.IsFieldNull(&assoc.m_AgencyID))
            ids[3].insert(assoc.m_AgencyID); // a whole agency
        assoc.MoveNext();
    }
    static const char* const columns[4] = {"[SubunitID]", "[UnitID]", "[RegionID]", "[AgencyID]"};
    QStringList terms;
    for (int level = 0; level < 4; ++level) {
        // Skipping a level without ids keeps empty IN lists out of the clause.
        if (ids[level].empty())
            continue;
        QStringList list;
        for (long id : ids[level])
            list << QString::number(id);
        terms << QString::fromLatin1(columns[level]) + QStringLiteral(" IN (") +
                     list.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return terms.join(QStringLiteral(" or "));
}
