#pragma once

#include "database/FireCauses.h"
#include "database/ValueFilter.h"
#include "platform/time/DateTime.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// What the cumulative fire-day graphs draw: the analysis settings and the
// ascending value lists of all days, fire days, large-fire days and
// multiple-fire days. The fire analysis statistics extend it.
struct FireDayData
{
    int m_nVarID = 0;
    double m_dBinSize = 0.0;
    QString m_strVarName;
    QString m_strSite;
    double m_dFilterValue = -999.0;
    int m_bReversed = 0;
    int m_nCauseType = 0;
    int m_nCauseMask = 0;
    DateTime m_startDate;
    DateTime m_endDate;
    int m_nMFDFires = 0;
    int m_nLFAcres = 0;
    std::vector<double> m_pAllDays;
    std::vector<double> m_pFireDays;
    std::vector<double> m_pLargeFireDays;
    std::vector<double> m_pMultiFireDays;
    QString m_strModel;
    DateTime m_runTime;
    // All-days values the bar graph left out: at or below the filter value,
    // or at or above it when reversed.
    int m_nFilteredCount = 0;

    // The run's cause as its report and every graph of it name it.
    QString CauseText() const;
    // The filter the bar graph applies.
    ValueFilter Filter() const { return {m_dFilterValue, m_bReversed != 0}; }
    // The filter left out every all-days value there was.
    bool EveryValueFilteredOut() const { return !m_pAllDays.empty() && m_nFilteredCount >= int(m_pAllDays.size()); }
};

// "Cause = All" (0), "Cause = Lightning" (1), else "Cause = Human" for
// every human cause, or the words of the human causes chosen (bit 1
// "Equipment" to bit 8 "Misc", above that "Other", said once), joined by
// commas so that each reads as a cause of its own.
inline QString FireCauseText(int causeType, int causeMask)
{
    if (causeType == 0)
        return QStringLiteral("Cause = All");
    if (causeType == 1)
        return QStringLiteral("Cause = Lightning");
    if ((causeMask & ((1 << 20) - 2)) == 0 || FireCauseChoice::Human(std::uint32_t(causeMask)).EveryHumanCause())
        return QStringLiteral("Cause = Human");
    static const char* const words[] = {"Equipment", "Smoking", "Campfire", "Burning",
                                        "Railroad",  "Arson",   "Children", "Misc"};
    QStringList chosen;
    for (int bit = 1; bit <= 8; ++bit) {
        if (causeMask & (1 << bit))
            chosen << QLatin1String(words[bit - 1]);
    }
    if (causeMask & (((1 << 20) - 1) & ~((1 << 9) - 1)))
        chosen << QStringLiteral("Other");
    return QStringLiteral("Cause = ") + chosen.join(QStringLiteral(", "));
}

inline QString FireDayData::CauseText() const
{
    return FireCauseText(m_nCauseType, m_nCauseMask);
}
