/*
 * Maps one station's estimate limits to fields through a single column list, keyed by SIG_Station
 * as in CSowOptionsSet. The listed defaults are ordered: the PCNT values fall from 85 through 75
 * to 50, while the 1HR amounts rise from 0.05 through 0.1 to 0.25. The m_ prefix also makes names
 * such as 1HR_Rain valid C++ identifiers.
 */
#pragma once

#include "platform/db/Recordset.h"

// Per station, the thresholds of the state-of-weather and wet-flag estimate.
#define CSOWTHRESHOLDSSET_COLUMNS(COL)                       \
    COL(Text, m_SIG_Station, "SIG_Station", "")              \
    COL(Long, m_PCNT_Clear, "PCNT_Clear", 85)                \
    COL(Long, m_PCNT_Scattered, "PCNT_Scattered", 75)        \
    COL(Long, m_PCNT_Broken, "PCNT_Broken", 50)              \
    COL(Double, m_1HR_Drizzle, "1HR_Drizzle", 0.05)          \
    COL(Double, m_1HR_Rain, "1HR_Rain", 0.1)                 \
    COL(Double, m_1HR_Showers, "1HR_Showers", 0.25)          \
    COL(Long, m_3HR_DUR_WetFlag, "3HR_DUR_WetFlag", 3)       \
    COL(Double, m_3HR_AMT_WetFlag, "3HR_AMT_WetFlag", 0.5)   \
    COL(Long, m_24HR_DUR_WetFlag, "24HR_DUR_WetFlag", 12)    \
    COL(Double, m_24HR_AMT_WetFlag, "24HR_AMT_WetFlag", 1.0)

class CSowThresholdsSet : public Recordset
{
public:
    explicit CSowThresholdsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CSOWTHRESHOLDSSET_COLUMNS)
};
