/*
 * Stores, reloads and describes which fire regions, units and subunits belong to a station or SIG
 * key, and builds the fire filter from them. Each stored row is a path down the hierarchy, with
 * null below the deepest chosen level. SaveFireAssociations writes those paths and
 * LoadFireAssociations folds them back into three lists, checking each level against its own
 * table. The filter functions produce an association part and a year part, which CombineFireFilter
 * joins.
 */
#include "stations/FireAssociations.h"

#include "database/CFireAgencySet.h"
#include "database/CFireAssocSet.h"
#include "database/CFireRegionSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"

#include <algorithm>

// The first six characters are dropped without being compared: "SIG - A" has seven and gives "A",
// while the six of "123456" stay whole.
QString FireAssociationKey(const QString& sigStation)
{
    const QString text = sigStation.left(63);
    return text.size() < 7 ? text : text.mid(6);
}

static QString KeyFilter(const QString& key)
{
    return QStringLiteral("[SIG/Station] = ") + SqlQuote(key);
}

void SaveFireAssociations(Database* db, const QString& key, long agencyId,
                          const FireAgencySelection& sel)
{
    Transaction trans(*db);
    // Limited to one agency, so the key's rows for other agencies survive. An empty selection
    // therefore just clears this agency.
    db->ExecuteSQL(QStringLiteral("DELETE FROM [vtlFireAssociations] WHERE [SIG/Station] = ? "
                                  "AND [AgencyID] = ?"),
                   {key, static_cast<qlonglong>(agencyId)});
    const QString insert = QStringLiteral(
        "INSERT INTO [vtlFireAssociations] ([SIG/Station],[AgencyID],[RegionID],[UnitID],"
        "[SubunitID]) VALUES (?,?,?,?,?)");
    // An invalid QVariant, bound as null for the levels that were not chosen.
    const QVariant none;
    // Region 1 with unit 10 (subunits 100 and 101) and unit 11 (no subunits), plus region 2
    // without units, gives four rows: 1/10/100, 1/10/101, 1/11/null and 2/null/null.
    for (long region : sel.regions) {
        bool anyUnit = false;
        for (const auto& unit : sel.units) {
            if (unit.regionId != region)
                continue;
            anyUnit = true;
            bool anySub = false;
            for (const auto& sub : sel.subunits) {
                if (sub.unitId != unit.unitId)
                    continue;
                anySub = true;
                db->ExecuteSQL(insert, {key, static_cast<qlonglong>(agencyId),
                                        static_cast<qlonglong>(region),
                                        static_cast<qlonglong>(unit.unitId),
                                        static_cast<qlonglong>(sub.subunitId)});
            }
            if (!anySub)
                db->ExecuteSQL(insert, {key, static_cast<qlonglong>(agencyId),
                                        static_cast<qlonglong>(region),
                                        static_cast<qlonglong>(unit.unitId), none});
        }
        if (!anyUnit)
            db->ExecuteSQL(insert, {key, static_cast<qlonglong>(agencyId),
                                    static_cast<qlonglong>(region), none, none});
    }
    trans.Commit();
}

FireAgencySelection LoadFireAssociations(Database* db, const QString& key, long agencyId)
{
    FireAgencySelection sel;
    CFireAssocSet assoc(db);
    assoc.m_strFilter = KeyFilter(key) + QStringLiteral(" and [AgencyID] = %1").arg(agencyId);
    assoc.m_strSort = QStringLiteral("[RegionID]");
    assoc.Open();
    CFireRegionSet region(db);
    CFireUnitSet unit(db);
    CFireSubunitSet sub(db);
    for (; !assoc.IsEOF(); assoc.MoveNext()) {
        if (assoc.IsFieldNull(&assoc.m_RegionID))
            continue;
        // Asking for both ids rejects a region that exists but belongs to another agency.
        region.m_strFilter = QStringLiteral("[AgencyID] = %1 and [RegionID] = %2")
                                 .arg(agencyId)
                                 .arg(assoc.m_RegionID);
        // One set per level is opened once and then requeried for each row. The void casts let
        // both branches of the conditional have the same type.
        region.IsOpen() ? void(region.Requery()) : void(region.Open());
        if (region.IsEOF())
            continue;
        const long regionId = assoc.m_RegionID;
        // A region is repeated on the row of every unit and subunit below it, so it is added only
        // the first time; units are handled likewise.
        if (std::find(sel.regions.begin(), sel.regions.end(), regionId) == sel.regions.end())
            sel.regions.push_back(regionId);
        if (assoc.IsFieldNull(&assoc.m_UnitID))
            continue;
        unit.m_strFilter =
            QStringLiteral("[UnitID] = %1 and [RegionID] = %2").arg(assoc.m_UnitID).arg(regionId);
        unit.IsOpen() ? void(unit.Requery()) : void(unit.Open());
        // The region was added before this test, so a row whose unit no longer exists still
        // selects its region.
        if (unit.IsEOF())
            continue;
        const long unitId = assoc.m_UnitID;
        if (std::none_of(sel.units.begin(), sel.units.end(),
                         [unitId](const auto& u) { return u.unitId == unitId; }))
            sel.units.push_back({unitId, regionId});
        if (assoc.IsFieldNull(&assoc.m_SubunitID))
            continue;
        sub.m_strFilter = QStringLiteral("[SubunitID] = %1 and [UnitID] = %2")
                              .arg(assoc.m_SubunitID)
                              .arg(unitId);
        sub.IsOpen() ? void(sub.Requery()) : void(sub.Open());
        if (!sub.IsEOF())
            sel.subunits.push_back({assoc.m_SubunitID, unitId});
    }
    return sel;
}

QString FireAssociationFilter(Database* db, const QString& key)
{
    CFireAssocSet assoc(db);
    assoc.m_strFilter = KeyFilter(key);
    assoc.m_strSort = QStringLiteral("[RegionID]");
    assoc.Open();
    return BuildAssociationClause(assoc);
}

QString FireYearsFilter(int startYear, int endYear)
{
    // Both years are included; equal years select that single year.
    return QStringLiteral("(Year([Discovery]) >= %1 and Year([Discovery]) <= %2)")
        .arg(startYear)
        .arg(endYear);
}

QString CombineFireFilter(const QString& associationPart, const QString& yearPart)
{
    if (associationPart.isEmpty())
        return yearPart;
    // The parentheses keep an "or" inside either part from binding across the "and".
    return QStringLiteral("(%1) and (%2)").arg(associationPart, yearPart);
}

// Name of the first row of a hierarchy set under filter; empty when none.
template <class Set>
static QString NameOf(Set& set, const QString& filter)
{
    // The set is left open between calls, so later lookups only requery it.
    set.m_strFilter = filter;
    set.IsOpen() ? void(set.Requery()) : void(set.Open());
    return set.IsEOF() ? QString() : set.m_Name;
}

QString FireSelectionsText(Database* db, const QString& key)
{
    CFireAssocSet assoc(db);
    assoc.m_strFilter = KeyFilter(key);
    assoc.m_strSort = QStringLiteral("[RegionID]");
    assoc.Open();
    if (assoc.IsEOF())
        return {};
    // "######" is itself six characters long, so length alone would label the defaults key as a
    // station.
    const bool station = key.size() <= 6 && key != QStringLiteral("######");
    QString text = QStringLiteral("Fire Associations for %1%2:\r\n\r\n")
                       .arg(station ? QStringLiteral("station ") : QString(), key);
    CFireAgencySet agency(db);
    CFireRegionSet region(db);
    CFireUnitSet unit(db);
    CFireSubunitSet sub(db);
    for (; !assoc.IsEOF(); assoc.MoveNext()) {
        // A null id becomes the text NULL. In SQL a comparison "= NULL" is never true, so the
        // lookup finds no row and the name stays blank. The member is taken by reference because
        // IsFieldNull needs its address.
        const auto id = [&assoc](long& member) {
            return assoc.IsFieldNull(&member) ? QStringLiteral("NULL") : QString::number(member);
        };
        text += QStringLiteral("\t%1, %2")
                    .arg(NameOf(agency, QStringLiteral("[AgencyID] = ") + id(assoc.m_AgencyID)),
                         NameOf(region, QStringLiteral("[RegionID] = ") + id(assoc.m_RegionID)));
        // The subunit is looked at only under a unit, so a row that stops at its region prints
        // just agency and region.
        if (!assoc.IsFieldNull(&assoc.m_UnitID)) {
            text += QStringLiteral(", ") +
                    NameOf(unit, QStringLiteral("[UnitID] = ") + id(assoc.m_UnitID));
            if (!assoc.IsFieldNull(&assoc.m_SubunitID))
                text += QStringLiteral(", ") +
                        NameOf(sub, QStringLiteral("[SubunitID] = ") + id(assoc.m_SubunitID));
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}
