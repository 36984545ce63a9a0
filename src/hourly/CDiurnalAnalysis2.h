#pragma once

#include "platform/time/DateTime.h"

#include <QString>

#include <array>
#include <vector>

class CVantrelSet;
class CSIGStationSet;
class CWxSet;
struct EventCriterion;

// The hourly event locator: the station's hourly values of the chosen
// variables in a cube by variable, data year, day of the 366-day calendar
// and hour, and the search for runs of hours that meet the criteria.
class CDiurnalAnalysis2
{
public:
    static constexpr int kVariables = 100;
    static constexpr int kDays = 366;
    static constexpr int kHoursPerYear = kDays * 24; // 8784
    // An hour without a value. A real value below 0 (a frost) is a value.
    static constexpr double kNoValue = -9999.9;

    CDiurnalAnalysis2();
    ~CDiurnalAnalysis2();

    // Reads and compiles the station's hourly values: 0 compiled, 1 no
    // weather rows (after telling the user), 2 the working set is a SIG (no
    // message). The indexes are the criteria rows' variables in row order.
    int QueryHourly(CVantrelSet* workingSet, std::vector<int> varIndexes);

    // Searches every window of hours hours and writes the report; it opens
    // in a "TextFile" window titled "<SIG/Station> - Hourly Events" that
    // owns the file. The rows' variable texts are trimmed. The report path
    // stays in m_strReportPath (empty when none was written).
    void EventLocatorReport(EventCriterion* rows, int rowCount, int hours, CVantrelSet* workingSet);

    // January 1 of the year at 00:00 plus the day index and hour.
    static DateTime DateFromYearDayHour(short year, int dayIndex, int hour);

    // The cube's value; kNoValue when there is none.
    double Value(int varIndex, int year, int dayIndex, int hour) const;

    QString m_strStamp;
    QString m_strModel;
    QString m_strTitle;
    // Per variable index: m_nYears * 8784 values (year, day, hour); empty
    // for a variable not chosen.
    std::array<std::vector<double>, kVariables> m_pValues;
    bool m_bCanadian = false;
    bool m_bNFDRS = false;
    bool m_bLiveFuel = false;
    int m_nRecords = 0;
    int m_nVars = 0;
    std::vector<int> m_pVarIndexes;
    int m_nYears = 0;
    int m_nFirstYear = 0;
    int m_nLastYear = 0;

    QString m_strReportPath;

private:
    int CompileHourly(CSIGStationSet& station, CWxSet& wx);
};
