#pragma once

#include "platform/time/DateTime.h"

#include <QString>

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
};
