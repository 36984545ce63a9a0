#pragma once

#include "climatology/FireRiskExport.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class CVantrelSet;
class CWxSet;

// The winds report's options, saved with the run under these names.
struct WindOptions
{
    std::array<int, 6> hours{1, 1, 1, 1, 1, 1}; // 4-hour periods 0-3 .. 20-23
    int split = 1;     // each selected period also gets its own table and rose
    int windsType = 0; // 0 ten-minute average, 1 gusts, 2 both

    static const char* const kNames[8];
    int Value(int i) const;
    void SetValue(int i, int value);
    bool AllHours() const;
    // The most recently saved options of the winds report, else the defaults.
    static WindOptions Saved(CVantrelSet* workingSet);
};

// One WXObs row's wind columns.
struct WindRow
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    int dayIndex = 0; // fixed 366-day calendar
    std::optional<int> ws, wdir, corct2, gustSpd, gustDir;

    static WindRow Read(const CWxSet& wx);
};

// Speed class of the 16-direction table: 0 calm (below 1) .. 9 (47 and up).
int WindSpeedClass(int mph);
// Speed class of the per-day table: 0 up to 3 .. 5 from 25.
int DailyWindSpeedClass(int mph);
// The 4-hour period of an hour: 0 for 0-3 .. 5 for 20-23.
inline int WindHourPeriod(int hour) { return hour / 4; }
// The 16-point sector (0 north, clockwise) of an 8-point code 1 NE .. 8 N.
inline int SectorOfCode(int code) { return (2 * code) % 16; }
// The 8-point code (1 NE .. 8 N) of an azimuth in degrees.
int CodeOfAzimuth(int degrees);

// The tables of one winds run.
class CWindTables
{
public:
    static constexpr int kAll = 6;   // the period index of all selected hours
    static constexpr int kDays = 366;

    explicit CWindTables(const WindOptions& options);

    // The row pass, one row at a time in date order; then Finish.
    void Enter(const WindRow& row);
    void Finish();

    // Derived values of a period (0..6): none for a period without
    // entries, whose hours are not calm.
    std::optional<double> Percent(int sector, int speedClass, int period) const;
    std::optional<double> DirectionTotal(int sector, int period) const;
    std::optional<double> MaxDirectionTotal(int period) const;
    std::optional<double> CalmPercent(int period) const;
    // The mean speed of a sector's entries (calm ones included), or of all
    // the period's entries for sector -1; none without entries.
    std::optional<double> AverageSpeed(int sector, int period) const;
    // Periods reported: each selected one with the split option, then 6.
    std::vector<int> ReportedPeriods() const;
    // Observations possible: days x 24, or x 48 for both wind types.
    int Possible() const { return m_nDays * (m_options.windsType == 2 ? 48 : 24); }

    WindOptions m_options;
    // [sector][class 0..9, 10 all][period 0..5, 6 all]
    std::array<std::array<std::array<int, 7>, 11>, 16> m_count{};
    std::array<std::array<double, 7>, 16> m_speedSum{};
    std::array<int, 7> m_entered{};
    // Per day: [day][row 1..8 codes, 9 calm, 10 total][class 0..5, 6 all]
    std::vector<std::array<std::array<int, 7>, 11>> m_dayCount;
    std::vector<std::array<double, 11>> m_daySpeed;
    long m_nDayEntries = 0;
    int m_nDays = 0;
    int m_nCompleteDays = 0;

private:
    void Pass(int dayIndex, int period, std::optional<int> sector, int code, int speed);

    int m_previousDay = -1;
    int m_dayFlag = 0;
};

// The N-day periods of the season: start and end month/day, each within one
// month of a 365-day year.
struct NDayPeriod
{
    int startMonth, startDay, endMonth, endDay;
};
std::vector<NDayPeriod> CutNDayPeriods(int startMonth, int startDay, int endMonth, int endDay, int length);

// The winds run's engine: reads the working set's rows into the tables.
// False after telling the user when a SIG has no member stations.
bool ReadWindRows(CVantrelSet& workingSet, CWindTables& tables);

// The two reports' texts (the common head given).
QString WindFrequencyReport(const CWindTables& t, const QString& title, const QString& head);
QString WindSpeedDirectionReport(const CWindTables& t, const QString& title, const QString& head,
                                 const std::vector<NDayPeriod>& periods, int length);
// The head both reports share: printed on, database, header blocks.
QString WindReportHead(CVantrelSet& workingSet);

// What the rose window of a period shows.
WindRoseData WindRoseDataFor(const CWindTables& t, int period, CVantrelSet& workingSet);

// What a winds run leaves for its windows: the two report files and the
// roses of the reported periods, in order.
struct WindsOutput
{
    QString speedPath, frequencyPath;
    QString title; // the run title
    std::vector<WindRoseData> roses;
};
// The whole winds run after the dialog: saves the run and its options when
// run saving is on, reads the rows and writes both reports. Nothing when a
// SIG has no members or a report file could not be written (the user was
// told).
std::optional<WindsOutput> RunWindsReport(CVantrelSet& workingSet, const WindOptions& options);
