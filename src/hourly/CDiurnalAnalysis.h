#pragma once

#include "climatology/CStatBucket.h"
#include "platform/time/DateTime.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class CSIGStationSet;
class CVantrelSet;
class CWxSet;
struct ListingOptions;

// One calendar day of the diurnal analysis: a bucket per hour of day.
class Day
{
public:
    // Adds the value to the hour of the date rounded to the nearest hour
    // (minute 30 and later go up; 24 becomes 0 of the same day).
    void AccumulateHourly(const DateTime& date, double value);

    std::array<CStatBucket, 24> m_hours;
};

// The diurnal analysis of one station (values by day of year and hour of
// day, pooled over the data years) and the hourly listing. Variable
// indexes are VarID - 1.
class CDiurnalAnalysis
{
public:
    static constexpr int kVariables = 100;
    static constexpr int kDays = 366;
    static constexpr int kFebruary29 = 59; // day index on the fixed calendar
    using DayArray = std::array<Day, kDays>;

    CDiurnalAnalysis();
    ~CDiurnalAnalysis();

    // The diurnal run over the working set: 0 compiled, 1 no weather rows
    // (after telling the user), 2 the working set is a SIG (no message).
    int Run(CVantrelSet* workingSet, std::vector<int> varIndexes);

    // The hourly listing of the working set's station into a "TextFile"
    // window, and into HL_Output when exportToTable. 0 the window opened;
    // 1 a SIG (after telling the user) or no window; 2 no weather rows
    // (after telling the user; no file is left).
    int HourlyListing(CVantrelSet* workingSet, std::vector<int> varIndexes,
                      const ListingOptions& options, bool exportToTable);

    // "VT+5.0 build <build id> <now as %m/%d/%Y-%H:%M>".
    static QString GetReportStamp();
    // HL_Output can be opened.
    static bool HourlyListingTableExists(CVantrelSet* workingSet);

    // The day array of a variable index; null when not chosen.
    const DayArray* Days(int varIndex) const;

    QString m_strStamp;
    QString m_strModel;
    QString m_strTitle;
    std::array<std::unique_ptr<DayArray>, kVariables> m_pDays;
    bool m_bCanadian = false;
    bool m_bNFDRS = false;
    bool m_bLiveFuel = false;
    int m_nRecords = 0;
    int m_nVars = 0;
    std::vector<int> m_pVarIndexes;

    // After a listing: the report file and the title of its window.
    QString m_strReportPath;
    QString m_strReportTitle;

private:
    // Walks the station's rows into the day arrays and finalises them.
    int CompileHourly(CSIGStationSet& station, CWxSet& wx);
    void SetNeeds();
};

// Whether a month and day lie in the working set's annual window; a window
// whose start comes after its end wraps over the new year. Years are not
// tested.
bool InAnnualWindow(const CVantrelSet& workingSet, int month, int day);
