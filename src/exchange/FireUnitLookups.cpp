/*
 * Finds regions and units by a prefix of their name and adds rows for codes that have none. Each
 * function sets the filter and sort of the caller's recordset and requeries it, so whatever row or
 * condition the caller had there is gone afterwards. WidthsFor supplies the prefix length for a
 * search and the padding for a new name, which have to agree for an added unit to be found by its
 * code later.
 */
#include "exchange/FireUnitLookups.h"

#include "database/CFireRegionSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "platform/db/DdlTranslator.h"
#include "platform/db/SqlText.h"

namespace {

constexpr int kMaxName = 40;

struct AgencyWidths
{
    int region; // 0: the text's length
    int unit;
    int code;
};

AgencyWidths WidthsFor(long agencyId)
{
    switch (agencyId) {
    case 1: return {2, 2, 2};
    case 2: return {3, 4, 4};
    case 3: return {2, 5, 5};
    case 4: return {2, 4, 4};
    case 5: return {5, 5, 5};
    default: return {0, 0, 0};
    }
}

// "Left([Name], n) = 'text'" as the Name column compares: no case, trailing
// blanks ignored.
QString NamePrefixCondition(const QString& text, int n)
{
    // A width of 0, as for an agency not listed above, compares as many characters as the text
    // has.
    if (n <= 0)
        n = static_cast<int>(text.size());
    return TextPrefixCondition(QStringLiteral("[Name]"), n, text);
}

bool AllDigits(const QString& code)
{
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// New id: the last id of the whole table plus 1 (1 when empty).
template <class Set, class Id>
long NextId(Set& set, const char* sortColumn, Id Set::*id)
{
    // The filter must go first: ids are numbered over the whole table, so the last id within one
    // region could already be followed by another region's.
    set.m_strFilter.clear();
    set.m_strSort = QLatin1String(sortColumn);
    set.Requery();
    if (set.IsEOF())
        return 1;
    set.MoveLast();
    return static_cast<long>(set.*id) + 1;
}

} // namespace

QString UnknownUnitName(const QString& code, int width)
{
    QString name;
    // At width 4 the code "12" gives "  12 Unknown", while "AB" stays "AB". A code longer than the
    // width is not shortened by the padding, only by the limit of kMaxName. An empty code counts
    // as numeric.
    if (AllDigits(code))
        name = code.rightJustified(width, QLatin1Char(' ')) + QLatin1String(" Unknown");
    else
        name = code.rightJustified(2, QLatin1Char(' '));
    return name.left(kMaxName);
}

long FindRegionByName(CFireRegionSet& regions, long agencyId, const QString& text)
{
    const AgencyWidths w = WidthsFor(agencyId);
    const QString key = agencyId == 4 ? text.left(2) : text;
    regions.m_strFilter = QStringLiteral("[AgencyID] = %1 AND %2").arg(agencyId).arg(NamePrefixCondition(key, w.region));
    regions.m_strSort = QStringLiteral("[RegionID]");
    regions.Requery();
    return regions.IsEOF() ? 0 : regions.m_RegionID;
}

long FindUnitByName(CFireUnitSet& units, long agencyId, long regionId, const QString& text)
{
    const AgencyWidths w = WidthsFor(agencyId);
    units.m_strFilter = QStringLiteral("[RegionID] = %1 AND %2").arg(regionId).arg(NamePrefixCondition(text, w.unit));
    units.m_strSort = QStringLiteral("[UnitID]");
    units.Requery();
    return units.IsEOF() ? 0 : units.m_UnitID;
}

long FindOrAddUnknownUnit(CFireUnitSet& units, long agencyId, long regionId, const QString& code)
{
    // No search is made here, so the caller looks the code up first; calling twice with one code
    // adds two rows.
    const long id = NextId(units, "[UnitID]", &CFireUnitSet::m_UnitID);
    units.AddNew();
    units.m_RegionID = regionId;
    units.m_UnitID = id;
    units.m_Name = UnknownUnitName(code, WidthsFor(agencyId).code);
    units.Update();
    units.Requery();
    return id;
}

long FindOrAddUnknownSubunit(CFireSubunitSet& subunits, long unitId, const QString& code)
{
    const long id = NextId(subunits, "[SubunitID]", &CFireSubunitSet::m_SubunitID);
    subunits.AddNew();
    subunits.m_UnitID = unitId;
    subunits.m_SubunitID = id;
    subunits.m_Name = UnknownUnitName(code, 2);
    subunits.Update();
    // The requery brings the new row into the set, still without a filter.
    subunits.Requery();
    return id;
}
