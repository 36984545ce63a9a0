#pragma once

// Fire analysis runs over station ST1 in June 2001.
#include "climatology/clim_fixture.h"

#include "database/CFireOptionsSet.h"
#include "database/CVantrelSet.h"
#include "fireanalysis/FireAnalysisRun.h"

#include <QString>

#include <initializer_list>

namespace firetest {

// A fire of agency 1 discovered at 14:00 on a day of June 2001.
struct JuneFire
{
    int day;
    double acres;
    int cause;
};

// The fires, numbered from 1 in order, and agency 1 tied to ST1.
inline void InsertJuneFires(climtest::Project& p, std::initializer_list<JuneFire> fires)
{
    int n = 0;
    for (const JuneFire& f : fires)
        p.Insert("Fires", {{"FireNumber", QString::number(++n)},
                           {"Discovery", QString::asprintf("2001-06-%02d 14:00:00", f.day)},
                           {"TotalAcres", f.acres},
                           {"StatisticalCause", f.cause},
                           {"AgencyID", 1},
                           {"RegionID", 1},
                           {"UnitID", 1},
                           {"SubunitID", 1}});
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"AgencyID", 1}});
}

// The working set as stored, so the run's own store keeps it: ST1, June 1
// to 30 of 2001, one-day periods.
inline void StoreJuneWorkingSet(climtest::Project& p)
{
    CVantrelSet& ws = *p.ws;
    ws.Edit();
    ws.m_SIGStation = QStringLiteral("ST1");
    ws.m_StartYear = 2001;
    ws.m_EndYear = 2001;
    ws.m_StartMonth = QStringLiteral("June");
    ws.m_StartDay = 1;
    ws.m_EndMonth = QStringLiteral("June");
    ws.m_EndDay = 30;
    ws.m_PeriodLength = QStringLiteral("1");
    ws.Update();
}

// Runs the analysis of the stored working set on the project's climatology,
// without conditional or cumulative parts.
inline bool RunJuneAnalysis(climtest::Project& p, CFireOptionsSet& options, int causeType, int causeMask,
                            FireAnalysisResult& result)
{
    FireAnalysisRequest request;
    request.workingSet = p.ws.get();
    request.options = &options;
    request.causeType = causeType;
    request.causeMask = causeMask;
    request.conditional = false;
    request.cumulative = false;
    auto series = MakeClimatologySeries(p.db());
    return RunFireAnalysis(request, *series, result);
}

} // namespace firetest
