#pragma once

#include "platform/db/Recordset.h"

// The climatology variable options a run saved, one row per variable.
// BinSize is kept as a whole number.
#define CRUNCLIMATEOPTIONSSET_COLUMNS(COL)                                                         \
    COL(Long, m_runID, "runID", 0)                                                                 \
    COL(Text, m_VariableName, "Variable Name", "")                                                 \
    COL(Text, m_ShortName, "ShortName", "")                                                        \
    COL(Byte, m_VarID, "VarID", 0)                                                                 \
    COL(Long, m_BinSize, "BinSize", 0)                                                             \
    COL(Long, m_OptionType, "OptionType", 0)                                                       \
    COL(Bool, m_StatsTable, "Stats Table", 0)                                                      \
    COL(Bool, m_StatsGraph, "Stats Graph", 0)                                                      \
    COL(Bool, m_DailyFreqs, "Daily Freqs", 0)                                                      \
    COL(Bool, m_PeriodMins, "Period Mins", 0)                                                      \
    COL(Bool, m_PeriodMaxs, "Period Maxs", 0)                                                      \
    COL(Bool, m_DataCount, "Data Count", 0)                                                        \
    COL(Long, m_CriticalPercentile, "CriticalPercentile", 0)                                       \
    COL(Long, m_CriticalPercentile2, "CriticalPercentile2", 0)                                     \
    COL(Long, m_DailyList, "Daily list", 0)                                                        \
    COL(Double, m_FilterValue, "FilterValue", -999.0)

class CRunClimateOptionsSet : public Recordset
{
public:
    explicit CRunClimateOptionsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CRUNCLIMATEOPTIONSSET_COLUMNS)
};
