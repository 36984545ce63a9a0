#pragma once

#include <QString>

#include <vector>

class Database;

// One entry of the import dialog's agency list.
struct ImportAgency
{
    QString name;
    long id = 0;
};

// The fixed "ZOLT" (1) and "DOI Agencies" (5), then every FireAgency row
// above 5 in table order. informsAgencyId becomes the id of the last row
// named exactly "GACC" (left as it is when there is none).
std::vector<ImportAgency> LoadImportAgencies(Database& db, int& informsAgencyId);

// Control id of the one fire import button an agency enables.
int FireImportButtonFor(long agencyId, long informsAgencyId);

// The fire import buttons: RAW, NASF, WFMI, generic, InFORMS.
inline constexpr int kFireImportButtons[] = {1175, 1621, 1180, 1181, 1622};
