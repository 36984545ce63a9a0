/*
 * Holds the graph settings as one typed field per column, and gives the name of the image type to
 * save. The single column list supplies the fields here, and their defaults and database exchange
 * in the source file. GetAutoSaveFileType works from m_AutoSaveFileType alone, so its answer
 * reflects whatever row or value that field last received.
 */
#pragma once

#include "platform/db/Recordset.h"

// The one row of graph display defaults, and the automatic image saving of
// batch graphs.
#define CGRAPHSET_COLUMNS(COL)                                    \
    COL(Bool, m_HorizontalLines, "Horizontal Lines", 0)           \
    COL(Bool, m_VerticalLines, "Vertical Lines", 0)               \
    COL(Bool, m_RangeTics, "Range Tics", 0)                       \
    COL(Bool, m_CPTics, "CP Tics", 0)                             \
    COL(Long, m_LineWidth, "Line Width", 0)                       \
    COL(Text, m_HorizontalLineStyle, "Horizontal Line Style", "") \
    COL(Text, m_VerticalLineStyle, "Vertical Line Style", "")     \
    COL(Long, m_LineColor, "LineColor", 0)                        \
    COL(Bool, m_InitBargraph, "InitBargraph", 0)                  \
    COL(Bool, m_Mins, "Mins", 0)                                  \
    COL(Long, m_MinsColor, "MinsColor", 0)                        \
    COL(Long, m_MinsWidth, "MinsWidth", 0)                        \
    COL(Bool, m_Maxs, "Maxs", 0)                                  \
    COL(Long, m_MaxsColor, "MaxsColor", 0)                        \
    COL(Long, m_MaxsWidth, "MaxsWidth", 0)                        \
    COL(Bool, m_CP1, "CP1", 0)                                    \
    COL(Long, m_CP1Color, "CP1Color", 0)                          \
    COL(Long, m_CP1Width, "CP1Width", 0)                          \
    COL(Bool, m_CP2, "CP2", 0)                                    \
    COL(Long, m_CP2Color, "CP2Color", 0)                          \
    COL(Long, m_CP2Width, "CP2Width", 0)                          \
    COL(Long, m_Cause, "Cause", 0)                                \
    COL(Bool, m_FD, "FD", 0)                                      \
    COL(Bool, m_LFD, "LFD", 0)                                    \
    COL(Bool, m_MFD, "MFD", 0)                                    \
    COL(Long, m_LFDAcres, "LFDAcres", 0)                          \
    COL(Long, m_MFDFires, "MFDFires", 0)                          \
    COL(Bool, m_AutoSave, "AutoSave", 0)                          \
    COL(Long, m_AutoSaveWidth, "AutoSaveWidth", 0)                \
    COL(Long, m_AutoSaveHeight, "AutoSaveHeight", 0)              \
    COL(Long, m_AutoSaveFileType, "AutoSaveFileType", 3)          \
    COL(Text, m_AutoSaveLocation, "AutoSaveLocation", "")

// Mins, Maxs, CP1 and CP2 take three columns each: a Bool switch, then a colour and a width as
// Long. With the switch kept apart, one of them can be turned off without losing its colour and
// width.
class CGraphSet : public Recordset
{
public:
    // Fields start at 0 or empty text, except m_AutoSaveFileType, which starts at 3, so an object
    // with no row loaded already answers "PNG".
    explicit CGraphSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // File type of automatically saved graph images: "BMP" 0, "GIF" 1,
    // "JPG" 2, "PNG" 3 and any other value.
    QString GetAutoSaveFileType() const;

    // Some column names contain spaces and some do not: m_LineWidth is bound to "Line Width", but
    // m_LineColor to "LineColor".
    VTL_RECORDSET_FIELDS(CGRAPHSET_COLUMNS)
};
