#pragma once

#include "platform/db/Recordset.h"

// Overlay lines of statistics graphs, one row per line; runID 0 holds the
// current settings, other runIDs those saved with a run.
#define CVTLOVERLAYSSET_LINE_COLUMNS(COL)                                                          \
    COL(Long, m_Year, "Year", 0)                                                                   \
    COL(Long, m_Color, "Color", 0)                                                                 \
    COL(Long, m_Width, "Width", 1)                                                                 \
    COL(Long, m_Style, "Style", 0)

#define CVTLOVERLAYSSET_COLUMNS(COL)                                                               \
    COL(Long, m_runID, "runID", 0)                                                                 \
    CVTLOVERLAYSSET_LINE_COLUMNS(COL)

class CVTLOverlaysSet : public Recordset
{
public:
    explicit CVTLOverlaysSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CVTLOVERLAYSSET_COLUMNS)
};
