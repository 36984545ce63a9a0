#pragma once

#include "platform/db/Recordset.h"

// The station catalogue rows of a run's station or SIG members. Only these
// 30 columns are carried; StartGreenHerb and StartGreenShrub stay empty.
#define CRUNWXSTATIONSET_COLUMNS(COL)                                                              \
    COL(Long, m_runID, "runID", 0)                                                                 \
    COL(Text, m_StationID, "StationID", "")                                                        \
    COL(Text, m_Name, "Name", "")                                                                  \
    COL(Text, m_NFDRSFM, "NFDRSFM", "")                                                            \
    COL(Long, m_Use88, "Use88", 0)                                                                 \
    COL(Double, m_LatDegrees, "LatDegrees", 0.0)                                                   \
    COL(Double, m_LongDegrees, "LongDegrees", 0.0)                                                 \
    COL(Long, m_Elevation, "Elevation", 0)                                                         \
    COL(Long, m_ClimateCls, "ClimateCls", 0)                                                       \
    COL(Long, m_SlopeCls, "SlopeCls", 0)                                                           \
    COL(Long, m_HerbAnnual, "HerbAnnual", 0)                                                       \
    COL(Date, m_GreenJulian, "GreenJulian", 0.0)                                                   \
    COL(Date, m_FreezeJulian, "FreezeJulian", 0.0)                                                 \
    COL(Long, m_StartGreenHerb, "StartGreenHerb", 0)                                               \
    COL(Long, m_StartGreenShrub, "StartGreenShrub", 0)                                             \
    COL(Long, m_StartKBDI, "StartKBDI", 0)                                                         \
    COL(Long, m_Deciduous, "Deciduous", 0)                                                         \
    COL(Single, m_AvgPrecip, "AvgPrecip", 0.0)                                                     \
    COL(Single, m_Start1000, "Start1000", 0.0)                                                     \
    COL(Long, m_FM1Eq10, "FM1Eq10", 0)                                                             \
    COL(Text, m_Aspect, "Aspect", "")                                                              \
    COL(Text, m_PsnOnSlope, "PsnOnSlope", "")                                                      \
    COL(Long, m_StnType, "StnType", 0)                                                             \
    COL(Long, m_Site, "Site", 0)                                                                   \
    COL(Text, m_State, "State", "")                                                                \
    COL(Long, m_County, "County", 0)                                                               \
    COL(Long, m_ObsAgy, "ObsAgy", 0)                                                               \
    COL(Text, m_ObsUnit, "ObsUnit", "")                                                            \
    COL(Long, m_TolvaRegion, "TolvaRegion", 0)                                                     \
    COL(Text, m_WRCC_ID, "WRCC_ID", "")

class CRunWxStationSet : public Recordset
{
public:
    explicit CRunWxStationSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CRUNWXSTATIONSET_COLUMNS)
};
