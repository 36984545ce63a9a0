/*
 * Keeps the projection's add type, three Pct values that start at 90.0, and the look of one line.
 */
#pragma once

#include "platform/db/Recordset.h"

// The one row of fire danger projection options.
#define CVTLFXOPTSSET_COLUMNS(COL)          \
    COL(Long, m_AddType, "AddType", 0)      \
    COL(Double, m_TempPct, "TempPct", 90.0) \
    COL(Double, m_RHPct, "RHPct", 90.0)     \
    COL(Double, m_WindPct, "WindPct", 90.0) \
    COL(Long, m_LineColor, "LineColor", 0)  \
    COL(Long, m_LineWidth, "LineWidth", 1)  \
    COL(Long, m_LineStyle, "LineStyle", 1)

class CVTLfxOptsSet : public Recordset
{
public:
    explicit CVTLfxOptsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // The line style starts at 1, a dashed pen in Windows numbering, where overlay and merge lines
    // start at 0.
    VTL_RECORDSET_FIELDS(CVTLFXOPTSSET_COLUMNS)
};
