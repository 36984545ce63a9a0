#pragma once

#include "database/CSowOptionsSet.h"
#include "platform/db/Recordset.h"

#include <array>
#include <memory>
#include <unordered_map>

class CSowThresholdsSet;

// Weather observations: hourly readings and daily observations of every
// station, with the per-station choice between observed and estimated state
// of weather and wet flag.
#define CWXSET_COLUMNS(COL)                                 \
    COL(Text, m_StationID, "StationID", "")                 \
    COL(Date, m_ObsDate, "ObsDate", 0.0)                    \
    COL(Text, m_ObsType, "ObsType", "")                     \
    COL(Long, m_UserWX, "UserWX", 0)                        \
    COL(Long, m_SOW, "SOW", 0)                              \
    COL(Long, m_Temp, "Temp", 0)                            \
    COL(Long, m_RH, "RH", 1)                                \
    COL(Long, m_WDir, "WDir", 0)                            \
    COL(Long, m_WS, "WS", 0)                                \
    COL(Single, m_OMC10, "OMC10", 0.0)                      \
    COL(Single, m_OMCWood, "OMCWood", 0.0)                  \
    COL(Date, m_OMCWoodDate, "OMCWoodDate", 0.0)            \
    COL(Long, m_TmpMax, "TmpMax", 0)                        \
    COL(Long, m_TmpMin, "TmpMin", 0)                        \
    COL(Long, m_RHMax, "RHMax", 0)                          \
    COL(Long, m_RHMin, "RHMin", 1)                          \
    COL(Long, m_PPTDUR, "PPTDUR", 0)                        \
    COL(Single, m_PPTAMT, "PPTAMT", 0.0)                    \
    COL(Long, m_Season, "Season", 0)                        \
    COL(Long, m_GreenHerb, "GreenHerb", 0)                  \
    COL(Long, m_GreenShrub, "GreenShrub", 0)                \
    COL(Single, m_MC1, "MC1", 0.0)                          \
    COL(Single, m_MC10, "MC10", 0.0)                        \
    COL(Single, m_MC100, "MC100", 0.0)                      \
    COL(Single, m_MC1000, "MC1000", 0.0)                    \
    COL(Single, m_X1000, "X1000", 0.0)                      \
    COL(Single, m_MCHerb, "MCHerb", 0.0)                    \
    COL(Single, m_MCWood, "MCWood", 0.0)                    \
    COL(Long, m_GREN, "GREN", 0)                            \
    COL(Long, m_HStage, "HStage", 0)                        \
    COL(Single, m_ROS, "ROS", 0.0)                          \
    COL(Single, m_ERC, "ERC", 0.0)                          \
    COL(Long, m_BI, "BI", 0)                                \
    COL(Long, m_FIL, "FIL", 0)                              \
    COL(Long, m_CORCT2, "CORCT2", 0)                        \
    COL(Long, m_SolarRadiation, "SolarRadiation", 0)        \
    COL(Long, m_WetFlag, "WetFlag", 0)                      \
    COL(Long, m_GustDir, "GustDir", 0)                      \
    COL(Long, m_GustSpd, "GustSpd", 0)                      \
    COL(Single, m_HourlyPrecip, "HourlyPrecip", 0.0)        \
    COL(Long, m_SR_SOW, "SR_SOW", 0)                        \
    COL(Long, m_SR_WetFlag, "SR_WetFlag", 0)                \
    COL(Long, m_SnowFlag, "SnowFlag", 0)                    \
    COL(Long, m_Hour, "Hour", 0)                            \
    COL(Long, m_DailyObs, "DailyObs", 0)                    \
    COL(Double, m_FM_1, "FM_1", -1.0)                       \
    COL(Double, m_FM_10, "FM_10", -1.0)                     \
    COL(Double, m_FM_100, "FM_100", -1.0)                   \
    COL(Double, m_FM_1000, "FM_1000", -1.0)                 \
    COL(Double, m_FuelTemperature, "FuelTemperature", -1.0)

// What a precipitation pass would write, kept in memory by rowid: for a
// caller that walks the rows once more and then drops them.
struct PrecipChanges
{
    struct Row
    {
        unsigned mask; // 1: first column, 2: second
        long duration; // PPTDUR
        float amount;  // PPTAMT, or HourlyPrecip
    };
    bool bHourly = false; // HourlyPrecip; else PPTDUR and PPTAMT
    std::unordered_map<qint64, Row> rows;
};

class CWxSet : public Recordset
{
public:
    explicit CWxSet(Database* pDatabase);
    ~CWxSet() override;

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // On a row: leaves m_pSowOptions open on the vtlSowOptions row of the
    // row's station, adding that row (both usages 0) when it is missing. The
    // options set is kept while the station stays the same.
    void EnsureSowOptions();
    // The same row for a station before any weather row is read, so that a
    // report header written first states the usages its run will take.
    static void EnsureSowOptionsRow(Database* pDatabase, const QString& stationID);

    // The row's state of weather and wet flag by the station's usage code:
    // 1 the estimate, 2 the observation, else the observation where it is not
    // null, then the estimate; a null choice gives 0. Without options the
    // usage is 0.
    long ChooseSOW() const;
    long ChooseWetFlag() const;

    // Columns derived from other columns of one station's rows. Each expects
    // the set open on that station's rows in ascending ObsDate order and runs
    // its writes in one transaction.

    // SR_SOW and SR_WetFlag of the daily observations, estimated from solar
    // radiation and precipitation with the station's thresholds (a thresholds
    // row by climate class is added when missing). Returns the rows written;
    // leaves the set at its end.
    long ComputeSrSowWetFlag();
    // PPTAMT and PPTDUR of the 24 hours ending at each row from the hourly
    // amounts. 0 done, -1 not open or no rows; ends requeried.
    // With pKeep the changes go there instead of to the table.
    int Compute24HrPrecip(const QString& stationID, PrecipChanges* pKeep = nullptr);
    // HourlyPrecip from the 24-hour amounts. 0 done, -1 not open or no rows;
    // ends requeried.
    int ComputeHourlyPrecip(const QString& stationID, PrecipChanges* pKeep = nullptr);
    // The kept changes of the current row onto its members.
    void ApplyPrecipChanges(const PrecipChanges& changes);
    // HourlyPrecip from the 24-hour amounts, starting at the first row whose
    // PPTAMT is 0, whose date goes to pAnchorDate. Returns the number of rows
    // before that row, -1 when not open, empty or without such a row; leaves
    // the set at its end.
    int ComputeHourlyPrecipAnchored(DateTime* pAnchorDate);
    // DailyObs: 1 on the one row per day that is the day's daily observation
    // ("O" rows, "R" rows at obsHour), 0 elsewhere. Leaves the set at its end.
    void SetDailyObsFlags(int obsHour);

    // The hourly amounts of the 24 hours before firstDate, oldest first; 0
    // for an hour without a reading.
    std::array<double, 24> LoadPrevHourlyPrecip(const QString& stationID,
                                                const DateTime& firstDate);
    // On the flagged rows of one day: clears DailyObs on all but one, the
    // first "O" row (a later one at obsHour or with a SOW wins), else the
    // last other row at obsHour or with a SOW, else the first row.
    void KeepOneDailyObs(int obsHour);

    // The ten values of a new thresholds row (PCNT 85, 75, 50 and the
    // amounts and durations of the station's climate class), set on the row
    // being added.
    static void SetNewSowThresholds(CSowThresholdsSet& rs, long climateCls);

    // Top-of-atmosphere radiation on a horizontal surface, W/m2, at local
    // solar time; negative with the sun below the horizon.
    static double ClearSkyRadiation(const DateTime& date, int hour, int minute, double latitude,
                                    double lonOffset);

    // Options of the current station; null until EnsureSowOptions first runs.
    std::unique_ptr<CSowOptionsSet> m_pSowOptions;

    VTL_RECORDSET_FIELDS(CWXSET_COLUMNS)

private:
    int WalkPrecipWindow(const QString& stationID, bool bHourlyFromTotals, PrecipChanges* pKeep);
};

// Whole hours from prev to cur as the precipitation pass counts them, above
// 23 counting as 24.
int WxHoursBetween(const DateTime& prev, const DateTime& cur);
// A daily observation (type O) more than 20 hours after its station's row
// before it keeps the 24-hour figures its file gave it; the pass makes
// those of any other row from the hours before it.
bool WxKeepsItsOwnValues(int gap, const QString& obsType);
