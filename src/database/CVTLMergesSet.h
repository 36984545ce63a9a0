/*
 * Holds the look of merged graph lines as rows of colour, width and style under a run id.
 */
#pragma once

#include "platform/db/Recordset.h"

// Lines of a merged graph, one row per line, keyed by run like vtlOverlays.
#define CVTLMERGESSET_COLUMNS(COL)                                                                 \
    COL(Long, m_runID, "runID", 0)                                                                 \
    COL(Long, m_Color, "Color", 0)                                                                 \
    COL(Long, m_Width, "Width", 1)                                                                 \
    COL(Long, m_Style, "Style", 0)

class CVTLMergesSet : public Recordset
{
public:
    explicit CVTLMergesSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // No column numbers the lines, so the row itself carries nothing that tells which line of its
    // run it is.
    VTL_RECORDSET_FIELDS(CVTLMERGESSET_COLUMNS)
};
