#pragma once

// Fire analysis runs over station ST1 in June 2001.
#include "climatology/clim_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "database/CFireOptionsSet.h"
#include "database/CVantrelSet.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "fireanalysis/FireOptions.h"
#include "platform/db/Database.h"
#include "shell/ListingOptions.h"

#include <QFile>
#include <QString>

#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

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

// Fire, large-fire and multiple-fire days, as days of the month.
struct FireDayLists
{
    std::vector<int> fire, large, multiple;
    bool operator==(const FireDayLists&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FireDayLists& d)
{
    const auto list = [&out](const char* name, const std::vector<int>& days) {
        out << name << " {";
        for (int day : days)
            out << ' ' << day;
        out << " } ";
    };
    list("fire", d.fire);
    list("large", d.large);
    list("multiple", d.multiple);
    return out;
}

// The days of each kind from each day's count of fires and largest fire.
inline FireDayLists DaysOfTallies(const std::map<int, std::pair<int, double>>& days, double largeAcres,
                                  long multipleFires)
{
    FireDayLists out;
    for (const auto& [day, tally] : days) {
        if (tally.first < 1)
            continue;
        out.fire.push_back(day);
        if (tally.second >= largeAcres)
            out.large.push_back(day);
        if (tally.first >= multipleFires)
            out.multiple.push_back(day);
    }
    return out;
}

// The days of a run's statistics over June, its values 50 + day.
inline FireDayLists DaysOfStats(const CFireStats& s)
{
    const auto days = [](const std::vector<double>& values) {
        std::vector<int> out;
        for (double v : values)
            out.push_back(int(v) - 50);
        return out;
    };
    return {days(s.m_pFireDays), days(s.m_pLargeFireDays), days(s.m_pMultiFireDays)};
}

// What the June daily listing of a compiled engine lists for a cause
// filter, read back from the table it exports: its rows, its fires and the
// days of each kind.
struct ListedJune
{
    int rows = 0, fires = 0;
    FireDayLists days;
};

inline ListedJune ListJuneFires(Database& db, CClimAnalysis& engine, int causeFilter, long largeAcres,
                                long multipleFires)
{
    ListingOptions o;
    o.nFireCause = causeFilter;
    o.nLargeFireAcres = int(largeAcres);
    o.bFireCount = o.bLargeFireCount = 1;
    QFile::remove(engine.DailyListingReport(o, 0, 1));
    ListedJune out;
    out.rows = db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [DL_Output]"), {}).toInt();
    for (int id = 0; id < out.rows; ++id) {
        const auto value = [&](const char* column) {
            return db.QueryValue(
                QStringLiteral("SELECT [%1] FROM [DL_Output] WHERE [ID] = ?").arg(QLatin1String(column)), {id});
        };
        const int day = value("ObsDate").toString().mid(3, 2).toInt();
        const int fires = value("numFires").toInt();
        if (fires < 1)
            continue;
        out.fires += fires;
        out.days.fire.push_back(day);
        if (value("numLargeFires").toInt() > 0)
            out.days.large.push_back(day);
        if (fires >= multipleFires)
            out.days.multiple.push_back(day);
    }
    return out;
}

} // namespace firetest
