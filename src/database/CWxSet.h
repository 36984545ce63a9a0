#pragma once

#include "database/CSowOptionsSet.h"
#include "platform/db/Recordset.h"

#include <memory>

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

    // The row's state of weather and wet flag by the station's usage code:
    // 1 the estimate, 2 the observation, else the observation where it is not
    // null, then the estimate; a null choice gives 0. Without options the
    // usage is 0.
    long ChooseSOW() const;
    long ChooseWetFlag() const;

    // Options of the current station; null until EnsureSowOptions first runs.
    std::unique_ptr<CSowOptionsSet> m_pSowOptions;

    VTL_RECORDSET_FIELDS(CWXSET_COLUMNS)
};
