/*
 * Maps a state's reference row to fields through a single column list. Each of the four bounds is
 * split over three whole-number fields, so a caller that needs decimal degrees has to combine
 * them: 45, 30 and 0 give 45 + 30/60 + 0/3600 = 45.5. The bounds follow the order north, south,
 * east, west, and the defaults leave them all at zero.
 */
#pragma once

#include "platform/db/Recordset.h"

// States: codes, elevation range, latitude (N, S) and longitude (E, W) bounds
// in degrees, minutes and seconds, and land survey system.
#define CSTATESET_COLUMNS(COL)              \
    COL(Text, m_State, "State", "")         \
    COL(Text, m_StateName, "StateName", "") \
    COL(Long, m_StateCode, "StateCode", 0)  \
    COL(Long, m_AFFState, "AFFState", 0)    \
    COL(Long, m_MinElev, "MinElev", 0)      \
    COL(Long, m_MaxElev, "MaxElev", 0)      \
    COL(Long, m_LatDDN, "LatDDN", 0)        \
    COL(Long, m_LatMMN, "LatMMN", 0)        \
    COL(Long, m_LatSSN, "LatSSN", 0)        \
    COL(Long, m_LatDDS, "LatDDS", 0)        \
    COL(Long, m_LatMMS, "LatMMS", 0)        \
    COL(Long, m_LatSSS, "LatSSS", 0)        \
    COL(Long, m_LonDDE, "LonDDE", 0)        \
    COL(Long, m_LonMME, "LonMME", 0)        \
    COL(Long, m_LonSSE, "LonSSE", 0)        \
    COL(Long, m_LonDDW, "LonDDW", 0)        \
    COL(Long, m_LonMMW, "LonMMW", 0)        \
    COL(Long, m_LonSSW, "LonSSW", 0)        \
    COL(Text, m_PLSS, "PLSS", "")

class CStateSet : public Recordset
{
public:
    explicit CStateSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CSTATESET_COLUMNS)
};
