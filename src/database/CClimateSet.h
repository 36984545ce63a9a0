/*
 * Holds the climatology settings of each analysis variable. The column list is built from two
 * macros: the output switches and percentiles form a piece of their own, which is expanded in the
 * middle of the full list. A change to that piece therefore changes this recordset and whatever
 * else expands it.
 */
#pragma once

#include "platform/db/Recordset.h"

// The analysis variables, one row each, with their climatology options. A
// saved run keeps the OUTPUT piece under the same names
// (CRunClimateOptionsSet).
#define CCLIMATESET_OUTPUT_COLUMNS(COL)                                                            \
    COL(Bool, m_StatsTable, "Stats Table", 0)                                                      \
    COL(Bool, m_StatsGraph, "Stats Graph", 0)                                                      \
    COL(Bool, m_DailyFreqs, "Daily Freqs", 0)                                                      \
    COL(Bool, m_PeriodMins, "Period Mins", 0)                                                      \
    COL(Bool, m_PeriodMaxs, "Period Maxs", 0)                                                      \
    COL(Bool, m_DataCount, "Data Count", 0)                                                        \
    COL(Long, m_CriticalPercentile, "CriticalPercentile", 0)                                       \
    COL(Long, m_CriticalPercentile2, "CriticalPercentile2", 0)

// FilterValue: empty, or the -1 a new row starts with, filters nothing
// (FilterOf, ValueFilter.h).
#define CCLIMATESET_COLUMNS(COL)                                                                   \
    COL(Text, m_VariableName, "Variable Name", "")                                                 \
    COL(Text, m_ShortName, "ShortName", "")                                                        \
    COL(Byte, m_VarID, "VarID", 0)                                                                 \
    COL(Single, m_BinSize, "BinSize", 0.0)                                                         \
    COL(Long, m_OptionType, "OptionType", 0)                                                       \
    CCLIMATESET_OUTPUT_COLUMNS(COL)                                                                \
    COL(Long, m_DailyList, "Daily List", 0)                                                        \
    COL(Double, m_FilterValue, "FilterValue", -1.0)

// Fields start at 0 or empty text, except m_FilterValue, which starts at -1. Zero could not serve
// there, because it is a value one may want to filter on.
class CClimateSet : public Recordset
{
public:
    explicit CClimateSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // The quoted names must match the table's spelling, which is not uniform: m_StatsTable is
    // bound to "Stats Table" with a space, but m_ShortName to "ShortName" without one.
    VTL_RECORDSET_FIELDS(CCLIMATESET_COLUMNS)
};
