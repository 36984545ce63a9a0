#pragma once

#include "database/CClimateSet.h"
#include "platform/db/Recordset.h"

// The climatology variable options a run saved, one row per variable.
// BinSize is kept as a whole number; [Daily list] is spelt so here, and
// FilterValue starts at -999.
#define CRUNCLIMATEOPTIONSSET_COLUMNS(COL)                                                         \
    COL(Long, m_runID, "runID", 0)                                                                 \
    COL(Text, m_VariableName, "Variable Name", "")                                                 \
    COL(Text, m_ShortName, "ShortName", "")                                                        \
    COL(Byte, m_VarID, "VarID", 0)                                                                 \
    COL(Long, m_BinSize, "BinSize", 0)                                                             \
    COL(Long, m_OptionType, "OptionType", 0)                                                       \
    CCLIMATESET_OUTPUT_COLUMNS(COL)                                                                \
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
