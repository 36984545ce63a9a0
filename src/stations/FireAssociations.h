#pragma once

#include <QString>

#include <vector>

class Database;

// The association key of a SIG/Station text: fewer than 7 characters is the
// key itself (a station id or "######"); longer loses its "SIG - " prefix.
// At most 63 characters are read; trailing blanks stay.
QString FireAssociationKey(const QString& sigStation);

// What a page of one agency has selected: the regions, units and subunits
// chosen, each with its parent's id.
struct FireAgencySelection
{
    struct Unit
    {
        long unitId;
        long regionId;
    };
    struct Subunit
    {
        long subunitId;
        long unitId;
    };
    std::vector<long> regions; // in list order
    std::vector<Unit> units;
    std::vector<Subunit> subunits;
};

// Replaces the key's rows of the agency with the selection, in one
// transaction: a region with no chosen unit gives one region row, a unit
// with no chosen subunit one unit row, each chosen subunit its own row.
// Units and subunits whose parent is not chosen are ignored. Errors throw
// DbException and leave the stored rows as they were.
void SaveFireAssociations(Database* db, const QString& key, long agencyId,
                          const FireAgencySelection& selection);

// The stored selection of the key for one agency (rows naming ids of
// another agency's regions, or of deleted units, are left out).
FireAgencySelection LoadFireAssociations(Database* db, const QString& key, long agencyId);

// The association part of the fire filter for every agency of the key, ids
// of each level in one IN list; empty when the key has no row.
QString FireAssociationFilter(Database* db, const QString& key);

// The years page's form of the year part.
QString FireYearsFilter(int startYear, int endYear);

// "(assoc) and (years)", or the year part alone when assoc is empty.
QString CombineFireFilter(const QString& associationPart, const QString& yearPart);

// The "View Selections" text of the key; empty when the key has no row.
QString FireSelectionsText(Database* db, const QString& key);
