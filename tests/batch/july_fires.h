#pragma once

// Fires of ST1 in unit 7 on July 3 and July 26 of 2001-2004, on a project
// whose weather runs July 1-20: the fires of July 26 are discarded.

#include "climatology/clim_fixture.h"

#include <QString>

namespace batchtest {

inline void AddJulyFires(climtest::Project& p)
{
    p.Insert("FireUnits", {{"UnitID", 7}, {"RegionID", 1}, {"Name", QStringLiteral("North Unit")}});
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"UnitID", 7}});
    for (int y = 2001; y <= 2004; ++y)
        for (int day : {3, 26})
            p.Insert("Fires", {{"FireNumber", QStringLiteral("F%1-%2").arg(y).arg(day)},
                               {"Discovery", QStringLiteral("%1-07-%2 13:00:00").arg(y).arg(day)},
                               {"TotalAcres", 12.0},
                               {"StatisticalCause", 1},
                               {"AgencyID", 1},
                               {"UnitID", 7}});
}

} // namespace batchtest
