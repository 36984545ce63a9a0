#pragma once

// Fire analysis runs over station ST1 in June 2001.
#include "climatology/clim_fixture.h"

#include "database/CFireOptionsSet.h"
#include "database/CVantrelSet.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "fireanalysis/FireOptions.h"

#include <QString>

#include <initializer_list>
#include <memory>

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

// The working set of a station as stored, so the run's own store keeps it,
// with one-day periods.
inline void StoreWorkingSet(climtest::Project& p, const QString& id, int firstYear, int lastYear,
                            const char* startMonth, int startDay, const char* endMonth, int endDay)
{
    CVantrelSet& ws = *p.ws;
    ws.Edit();
    ws.m_SIGStation = id;
    ws.m_StartYear = firstYear;
    ws.m_EndYear = lastYear;
    ws.m_StartMonth = QLatin1String(startMonth);
    ws.m_StartDay = startDay;
    ws.m_EndMonth = QLatin1String(endMonth);
    ws.m_EndDay = endDay;
    ws.m_PeriodLength = QStringLiteral("1");
    ws.Update();
}

// ST1, June 1 to 30 of 2001.
inline void StoreJuneWorkingSet(climtest::Project& p)
{
    StoreWorkingSet(p, QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 30);
}

// The station's fire options row with the cause choice (0 all, 1 lightning,
// 2 human), the stored human causes and the fire definitions; variable 1,
// not conditional.
inline std::unique_ptr<CFireOptionsSet> StoreFireOptions(climtest::Project& p, const QString& id, int causeType,
                                                         long causeFlags, long largeAcres, long multipleFires)
{
    auto o = OpenFireOptions(p.db(), id);
    o->Edit();
    o->m_Lightning = causeType == 1;
    o->m_Human = causeType == 2;
    o->m_All = causeType == 0;
    o->m_LFAcres = largeAcres;
    o->m_MFDFires = multipleFires;
    o->m_CauseFlag = causeFlags;
    o->m_VarID = 1;
    o->m_Conditional = 0;
    o->Update();
    return o;
}

// Runs the analysis of the stored working set on the project's climatology,
// for the causes of the options row, without conditional or cumulative parts.
inline bool RunJuneAnalysis(climtest::Project& p, CFireOptionsSet& options, FireAnalysisResult& result)
{
    FireAnalysisRequest request;
    request.workingSet = p.ws.get();
    request.options = &options;
    request.conditional = false;
    request.cumulative = false;
    auto series = MakeClimatologySeries(p.db());
    return RunFireAnalysis(request, *series, result);
}

} // namespace firetest
