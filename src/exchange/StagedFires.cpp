#include "exchange/StagedFires.h"

#include "database/CFiresSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

#include <QString>
#include <QStringList>

#include <QVariant>

#include <bit>
#include <climits>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <tuple>

namespace {

using FireKey = std::tuple<long, long, QString>; // agency, unit, fire number

// A null id stands apart from every real one.
long IdOrNone(const CFiresSet& rs, const long& member)
{
    return rs.IsFieldNull(&member) ? LONG_MIN : member;
}

// A field's value bound as the set binds it: a date as its stored text.
QVariant FieldValue(long v)
{
    return QVariant::fromValue<qlonglong>(v);
}
QVariant FieldValue(double v)
{
    return v;
}
QVariant FieldValue(const QString& v)
{
    return v;
}
QVariant FieldValue(const DateTime& v)
{
    const std::string text = v.ToDbText();
    return text.empty() ? QVariant() : QVariant(QString::fromStdString(text));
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
    // One walk reads every staged row: the unit range and the agencies to
    // look up, and the values to append. Binary collation: the text columns
    // otherwise ignore case.
    staged.m_strSort = QStringLiteral("[UnitID],[FireNumber] COLLATE BINARY");
    staged.Requery();
    if (staged.IsEOF())
        return 0;
    struct StagedRow
    {
        FireKey key;
        unsigned columns; // bit i: the set's field i is not null
        size_t first;     // its values in values
    };
    std::vector<StagedRow> rows;
    std::deque<QVariant> values; // grows without moving what it holds
    std::set<long> agencies;
    const long lowest = staged.m_UnitID;
    long highest = lowest;
    for (; !staged.IsEOF(); staged.MoveNext()) {
        const long agency = agencyId != 0 ? agencyId : IdOrNone(staged, staged.m_AgencyID);
        agencies.insert(agency);
        highest = staged.m_UnitID;
        StagedRow row{FireKey(agency, IdOrNone(staged, staged.m_UnitID),
                              staged.IsFieldNull(&staged.m_FireNumber) ? QString() : staged.m_FireNumber),
                      0, values.size()};
        unsigned bit = 1;
#define VTL_COPY_FIRE_(kind, member, column, def)                                                  \
    if (!staged.IsFieldNull(&staged.member)) {                                                     \
        row.columns |= bit;                                                                        \
        values.push_back(FieldValue(staged.member));                                                       \
    }                                                                                              \
    bit <<= 1;
        CFIRESSET_COLUMNS(VTL_COPY_FIRE_)
#undef VTL_COPY_FIRE_
        rows.push_back(std::move(row));
    }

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

    Database& db = *fires.m_pDatabase;
    Transaction trans(db);
    QStringList names;
#define VTL_FIRE_COLUMN_(kind, member, column, def) names << fires.GetWriteColumn(&fires.member);
    CFIRESSET_COLUMNS(VTL_FIRE_COLUMN_)
#undef VTL_FIRE_COLUMN_
    // Each new row is written through a statement prepared once for the
    // columns it has; a null column is left out, as an appended row's is.
    std::map<unsigned, std::unique_ptr<PreparedStatement>> inserts;
    QVariantList params;
    int duplicates = 0;
    for (StagedRow& row : rows) {
        if (known.count(row.key)) {
            ++duplicates;
            continue;
        }
        known.insert(std::move(row.key));
        if (!fires.CanUpdate()) // as an append through the set would
            throw DbException(QStringLiteral("The recordset is read-only."));
        std::unique_ptr<PreparedStatement>& insert = inserts[row.columns];
        if (!insert) {
            QStringList cols, marks;
            for (int i = 0; i < names.size(); ++i) {
                if (row.columns & (1u << i)) {
                    cols << names[i];
                    marks << QStringLiteral("?");
                }
            }
            insert = std::make_unique<PreparedStatement>(
                db, cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(fires.GetWriteTable())
                                   : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(fires.GetWriteTable(), cols.join(QLatin1Char(',')),
                                              marks.join(QLatin1Char(','))));
        }
        params.clear();
        for (size_t k = row.first, n = row.first + static_cast<size_t>(std::popcount(row.columns)); k < n; ++k)
            params << values[k];
        insert->Execute(params);
    }
    inserts.clear();
    trans.Commit();
    return duplicates;
}
