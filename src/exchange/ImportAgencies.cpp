/*
 * Builds the import dialog's agency list and picks the fire import button for an agency.
 */
#include "exchange/ImportAgencies.h"

#include "database/CFireAgencySet.h"

std::vector<ImportAgency> LoadImportAgencies(Database& db, int& informsAgencyId)
{
    std::vector<ImportAgency> out{{QStringLiteral("ZOLT"), 1}, {QStringLiteral("DOI Agencies"), 5}};
    CFireAgencySet rs(&db);
    rs.Open();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Keeps the fixed ids 1 and 5 from appearing twice.
        if (rs.IsFieldNull(&rs.m_AgencyID) || rs.m_AgencyID <= 5)
            continue;
        out.push_back({rs.m_Name, rs.m_AgencyID});
        if (rs.m_Name == QLatin1String("GACC"))
            informsAgencyId = static_cast<int>(rs.m_AgencyID);
    }
    return out;
}

int FireImportButtonFor(long agencyId, long informsAgencyId)
{
    // Tested before the switch because this id comes from the table and may equal a fixed case
    // such as 6.
    if (agencyId == informsAgencyId)
        return 1622;
    switch (agencyId) {
    case 1:
        return 1175;
    case 2:
    case 3:
    case 4:
    case 5:
        return 1180;
    case 6:
        return 1621;
    default:
        return 1181;
    }
}
