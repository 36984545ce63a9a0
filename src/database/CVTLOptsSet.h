/*
 * Holds the program options as one row whose columns become members of a recordset. A single
 * column list supplies the kind, member, column name and starting value of each option, and the
 * definition uses the same list, so the two cannot drift apart. Settings of the three overlay
 * lines and four merge lines are flattened into numbered columns instead of separate rows.
 */
#pragma once

#include "platform/db/Recordset.h"

// The one-row program options table vtlOpts. Colours are Windows RGB values,
// styles pen style numbers (0 Solid .. 4 DashDotDot), widths pen widths.
#define CVTLOPTSSET_COLUMNS(COL)                                                                   \
    COL(Long, m_CP1, "CP1", 90)                                                                    \
    COL(Long, m_CP1Color, "CP1Color", 0)                                                           \
    COL(Long, m_CP2, "CP2", 80)                                                                    \
    COL(Long, m_CP2Color, "CP2Color", 0)                                                           \
    COL(Long, m_RunSaveOn, "RunSaveOn", 0)                                                         \
    COL(Long, m_PctWxVarID, "PctWxVarID", 1)                                                       \
    COL(Long, m_MaxMissWx, "MaxMissWx", 0)                                                         \
    COL(Long, m_LastGfxFmt, "LastGfxFmt", 0)                                                       \
    COL(Long, m_EventHours, "EventHours", 1)                                                       \
    COL(Long, m_EventDays, "EventDays", 1)                                                         \
    COL(Long, m_OverlayYear1, "OverlayYear1", 0)                                                   \
    COL(Long, m_OverlayYear2, "OverlayYear2", 0)                                                   \
    COL(Long, m_OverlayYear3, "OverlayYear3", 0)                                                   \
    COL(Long, m_OverlayColor1, "OverlayColor1", 0)                                                 \
    COL(Long, m_OverlayColor2, "OverlayColor2", 0)                                                 \
    COL(Long, m_OverlayColor3, "OverlayColor3", 0)                                                 \
    COL(Long, m_OverlayWidth1, "OverlayWidth1", 0)                                                 \
    COL(Long, m_OverlayWidth2, "OverlayWidth2", 0)                                                 \
    COL(Long, m_OverlayWidth3, "OverlayWidth3", 0)                                                 \
    COL(Long, m_OverlayStyle1, "OverlayStyle1", 0)                                                 \
    COL(Long, m_OverlayStyle2, "OverlayStyle2", 0)                                                 \
    COL(Long, m_OverlayStyle3, "OverlayStyle3", 0)                                                 \
    COL(Long, m_MergeColor1, "MergeColor1", 0)                                                     \
    COL(Long, m_MergeColor2, "MergeColor2", 0)                                                     \
    COL(Long, m_MergeColor3, "MergeColor3", 0)                                                     \
    COL(Long, m_MergeColor4, "MergeColor4", 0)                                                     \
    COL(Long, m_MergeStyle1, "MergeStyle1", 0)                                                     \
    COL(Long, m_MergeStyle2, "MergeStyle2", 0)                                                     \
    COL(Long, m_MergeStyle3, "MergeStyle3", 0)                                                     \
    COL(Long, m_MergeStyle4, "MergeStyle4", 0)                                                     \
    COL(Long, m_MergeWidth1, "MergeWidth1", 0)                                                     \
    COL(Long, m_MergeWidth2, "MergeWidth2", 0)                                                     \
    COL(Long, m_MergeWidth3, "MergeWidth3", 0)                                                     \
    COL(Long, m_MergeWidth4, "MergeWidth4", 0)                                                     \
    COL(Long, m_EnableFuture, "EnableFuture", 0)                                                   \
    COL(Long, m_VarSortOrder, "VarSortOrder", 0)                                                   \
    COL(Long, m_DL_Export, "DL_Export", 0)

// Every column is a Long, switches such as m_RunSaveOn included. A Windows RGB value keeps red in
// the low byte: pure red is 255, pure blue is 255 * 65536 = 16711680, and the starting value 0 is
// black.
class CVTLOptsSet : public Recordset
{
public:
    // The last argument of each list entry is the starting value: 90 and 80 for the two CP
    // numbers, 1 for event hours and days, 0 for every line width, colour and style. The width
    // columns of vtlMerges and vtlOverlays start at 1 instead.
    explicit CVTLOptsSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    // Columns are matched by the names in the list, so renaming or adding an entry needs the same
    // change in the table.
    void DoFieldExchange(FieldExchange& fx) override;

    VTL_RECORDSET_FIELDS(CVTLOPTSSET_COLUMNS)
};
