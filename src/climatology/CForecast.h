#pragma once

#include "climatology/CForecastDays.h"
#include "platform/time/DateTime.h"

#include <QString>

#include <array>
#include <vector>

class CClimAnalysis;

// The projected days of an engine, mapped onto its analysis periods: what a
// statistics graph draws as its projected line.
class CForecast
{
public:
    virtual ~CForecast() = default;

    // Maps the projected days onto the engine's analysis periods: the first
    // period, the periods covered from it on (days of earlier periods, as
    // after the year end of a filter that does not wrap, count in none), the
    // mean of each requested variable per covered period, and whether the
    // day before the first lies in the first period.
    void BuildPeriodValues(const CClimAnalysis& engine);

    int m_bContinues = 0;   // the day before the first lies in its period
    int m_nFirstPeriod = -1; // period of the first projected day in one
    int m_nDays = 0;
    int m_nPeriods = 0;      // periods the projected days cover
    std::vector<DateTime> m_pDates;
    // By variable index; only graphed variables have values.
    std::array<std::vector<double>, 100> m_pDayValues;
    std::array<std::vector<double>, 100> m_pPeriodValues;

    // Every projected day as the window had it, rated or not, with the
    // reasons its blank days were left blank: what UnratedDaysNote reads.
    std::vector<ForecastWxRow> m_weather;
    std::vector<QString> m_blankReasons;
    bool m_bUse88 = false;
};
