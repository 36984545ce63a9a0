#pragma once

// Region, unit and subunit lookups of the fire imports. They work on
// recordsets the caller opened and keeps; database errors reach the caller.

#include <QString>

class CFireRegionSet;
class CFireUnitSet;
class CFireSubunitSet;

// RegionID of the agency's first region (lowest id) whose name starts with
// the text, by the agency's prefix length; 0 when none. The set stays
// requeried on that condition, on the row found.
long FindRegionByName(CFireRegionSet& regions, long agencyId, const QString& text);

// UnitID of the region's first unit whose name starts with the text, by the
// agency's prefix length; 0 when none.
long FindUnitByName(CFireUnitSet& units, long agencyId, long regionId, const QString& text);

// Adds a unit named from the code ("%*s Unknown" for a numeric code, else
// the code) under the region and returns its new id. The set is left
// unfiltered, sorted by [UnitID].
long FindOrAddUnknownUnit(CFireUnitSet& units, long agencyId, long regionId, const QString& code);

// The same for a subunit of the unit, width 2 for every agency.
long FindOrAddUnknownSubunit(CFireSubunitSet& subunits, long unitId, const QString& code);

// The name an added unit or subunit gets; width 0 means the code's length.
QString UnknownUnitName(const QString& code, int width);
