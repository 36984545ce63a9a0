#pragma once

#include "climatology/CFireDay.h"

#include <QString>

#include <array>
#include <vector>

class CClimateSet;
class CVantrelSet;

// The quick batch's raw daily data of one SIG or station: the daily values
// of every variable of the request list (every vtlClimateOptions row, in
// VarID order) by day index of the 366-day calendar, and each day's fire
// tallies. Read once per SIG or station; every change of the quick batch's
// options compiles a fresh engine from it.
class CRawClim
{
public:
    static constexpr int kDays = 366;
    static constexpr float kMissing = -9999.0f;
    using YearValues = std::array<float, kDays>;
    using YearFires = std::array<CFireDay, kDays>;

    // Room for the variables and years, every value missing, no fires.
    void Allocate(int variables, int firstYear, int years)
    {
        m_nFirstYear = firstYear;
        m_nYears = years;
        YearValues missing;
        missing.fill(kMissing);
        m_pValues.assign(static_cast<size_t>(variables),
                         std::vector<YearValues>(static_cast<size_t>(years), missing));
        m_pFireDays.assign(static_cast<size_t>(years), YearFires{});
    }

    QString m_strID;                                // a SIG when longer than six characters
    QString m_strName;                              // the station's or SIG's name
    std::vector<int> m_nVarIDs;                     // VarID of each request position
    std::vector<std::vector<YearValues>> m_pValues; // [request position][year - m_nFirstYear]
    int m_nYears = 0;
    int m_nFirstYear = 0;
    CVantrelSet* m_pWorkingSet = nullptr; // not owned
    CClimateSet* m_pClimateSet = nullptr; // not owned
    std::vector<YearFires> m_pFireDays;   // [year - m_nFirstYear]
    unsigned char m_bUseDailyExtremes = 0;
};
