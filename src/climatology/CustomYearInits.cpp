/*
 * Reads a station's enabled custom starts from the database into a map by year, the form
 * ApplyYearStart searches.
 */
#include "climatology/CustomYearInits.h"

#include "database/CCustomInitSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "platform/db/SqlText.h"

namespace {

short S(long v)
{
    return static_cast<short>(v);
}

} // namespace

std::map<int, CustomInit> ReadCustomInits(Database* db, const QString& stationID)
{
    std::map<int, CustomInit> inits;
    CCustomInitSet init(db);
    init.m_strFilter = QStringLiteral("[SIG_Station]=") + SqlQuote(stationID) + QStringLiteral(" AND [Enabled] <> 0");
    init.Open();
    for (; !init.IsEOF(); init.MoveNext()) {
        // A row without a year has no key and is skipped, as is a second row for a year already in
        // the map.
        if (init.IsFieldNull(&init.m_Year) || inits.count(int(init.m_Year)))
            continue;
        CustomInit c;
        // A start is usable only when all its columns are filled. The values are copied
        // regardless, so readers must test nfdrs or canadian first.
        c.nfdrs = !init.IsFieldNull(&init.m_GreenJulian) && !init.IsFieldNull(&init.m_StartKBDI) &&
                  !init.IsFieldNull(&init.m_Start1000);
        c.greenDay = S(GetDayOfYear(init.m_GreenJulian));
        c.start1000 = init.m_Start1000;
        c.startKBDI = S(init.m_StartKBDI);
        c.canadian = !init.IsFieldNull(&init.m_FFMC) && !init.IsFieldNull(&init.m_DMC) &&
                     !init.IsFieldNull(&init.m_DC) && !init.IsFieldNull(&init.m_StartUpDay);
        c.startUpDay = GetDayOfYear(init.m_StartUpDay);
        c.ffmc = init.m_FFMC;
        c.dmc = init.m_DMC;
        c.dc = init.m_DC;
        inits.emplace(int(init.m_Year), c);
    }
    return inits;
}
