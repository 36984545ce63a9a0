/*
 * Holds the options for the growing season index and live fuel moisture, with one column list
 * driving both the members and their exchange with the table. The list has three parallel groups,
 * unprefixed, Herb and Woody, each with its own averaging days and its own temperature, VPD, day
 * length and precipitation limits. The groups start with equal limits: day length runs from 36000
 * to 39600 seconds, which is 10 to 11 hours. Just the Herb and Woody groups add a moisture range,
 * 30 to 250 and 60 to 200 percent.
 */
#pragma once

#include "platform/db/Recordset.h"

// Growing season index and live fuel moisture options per SIG or station;
// "######" is the default row. Celsius, pascals, seconds, inches, percent.
#define CLFISET_COLUMNS(COL)                                 \
    COL(Text, m_SIG_Station, "SIG_Station", "######")        \
    COL(Long, m_LFIdaysAvg, "LFIdaysAvg", 21)                \
    COL(Double, m_TMinMin, "TMinMin", -2.0)                  \
    COL(Double, m_TMinMax, "TMinMax", 5.0)                   \
    COL(Double, m_VPDMin, "VPDMin", 900.0)                   \
    COL(Double, m_VPDMax, "VPDMax", 4100.0)                  \
    COL(Double, m_DaylenMin, "DaylenMin", 36000.0)           \
    COL(Double, m_DaylenMax, "DaylenMax", 39600.0)           \
    COL(Bool, m_UseVPDAvg, "UseVPDAvg", 1)                   \
    COL(Long, m_PcpDays, "PcpDays", 30)                      \
    COL(Double, m_PcpMin, "PcpMin", 0.5)                     \
    COL(Double, m_PcpMax, "PcpMax", 1.5)                     \
    COL(Bool, m_UseRTPrecip, "UseRTPrecip", 0)               \
    COL(Bool, m_HerbUseVPDAvg, "HerbUseVPDAvg", 1)           \
    COL(Long, m_HerbDaysAvg, "HerbDaysAvg", 21)              \
    COL(Double, m_HerbMaxGSI, "HerbMaxGSI", 1.0)             \
    COL(Double, m_HerbGreenup, "HerbGreenup", 0.5)           \
    COL(Double, m_HerbMax, "HerbMax", 250.0)                 \
    COL(Double, m_HerbMin, "HerbMin", 30.0)                  \
    COL(Double, m_HerbTMinMin, "HerbTMinMin", -2.0)          \
    COL(Double, m_HerbTMinMax, "HerbTMinMax", 5.0)           \
    COL(Double, m_HerbVPDMin, "HerbVPDMin", 900.0)           \
    COL(Double, m_HerbVPDMax, "HerbVPDMax", 4100.0)          \
    COL(Double, m_HerbDaylenMin, "HerbDaylenMin", 36000.0)   \
    COL(Double, m_HerbDaylenMax, "HerbDaylenMax", 39600.0)   \
    COL(Long, m_HerbPcpDays, "HerbPcpDays", 30)              \
    COL(Double, m_HerbPcpMin, "HerbPcpMin", 0.5)             \
    COL(Double, m_HerbPcpMax, "HerbPcpMax", 1.5)             \
    COL(Bool, m_UseHerbRTPrecip, "UseHerbRTPrecip", 0)       \
    COL(Long, m_WoodyDaysAvg, "WoodyDaysAvg", 21)            \
    COL(Bool, m_WoodyUseVPDAvg, "WoodyUseVPDAvg", 1)         \
    COL(Double, m_WoodyMax, "WoodyMax", 200.0)               \
    COL(Double, m_WoodyMin, "WoodyMin", 60.0)                \
    COL(Double, m_WoodyMaxGSI, "WoodyMaxGSI", 1.0)           \
    COL(Double, m_WoodyGreenup, "WoodyGreenup", 0.5)         \
    COL(Double, m_WoodyTMinMin, "WoodyTMinMin", -2.0)        \
    COL(Double, m_WoodyTMinMax, "WoodyTMinMax", 5.0)         \
    COL(Double, m_WoodyVPDMin, "WoodyVPDMin", 900.0)         \
    COL(Double, m_WoodyVPDMax, "WoodyVPDMax", 4100.0)        \
    COL(Double, m_WoodyDaylenMin, "WoodyDaylenMin", 36000.0) \
    COL(Double, m_WoodyDaylenMax, "WoodyDaylenMax", 39600.0) \
    COL(Long, m_WoodyPcpDays, "WoodyPcpDays", 30)            \
    COL(Double, m_WoodyPcpMin, "WoodyPcpMin", 0.5)           \
    COL(Double, m_WoodyPcpMax, "WoodyPcpMax", 1.5)           \
    COL(Bool, m_UseWoodyRTPrecip, "UseWoodyRTPrecip", 0)

// Column names follow no single prefix pattern, so copy them exactly: HerbUseVPDAvg puts the group
// first, but UseHerbRTPrecip puts it in the middle.
class CLFISet : public Recordset
{
public:
    explicit CLFISet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    // Works from the same list as the member declarations, so a column added there needs no second
    // edit here, but the table must have it too.
    void DoFieldExchange(FieldExchange& fx) override;

    // Declares one public member per list entry, which callers read and set directly.
    VTL_RECORDSET_FIELDS(CLFISET_COLUMNS)
};
